// The counter canvas: its window, what its owner gives it, its layout and
// its painting. Editing: image_wnd_edition.cpp; geometry: geometrie_canvas.cpp.

#include "counter/image_wnd.h"
#include "counter/canevas_fiche_compteur.h"
#include "model/compteur/marque_concentration.h"
#include "platform/core/number_text.h"
#include "platform/ui/screen.h"

#include "analysis/image/espaces_couleur.h"
#include "analysis/image/simple_image_dib.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"
#include "model/parametre.h"
#include "platform/core/cursor_ids.h"
#include "platform/core/message_format.h"
#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Drops the fraction of Qt's position: 10.9 becomes 10.
CPoint point_de(const QPointF& p) { return {static_cast<int>(p.x()), static_cast<int>(p.y())}; }

} // namespace

// ---- the window ----

// The canvas's widget: paints through the canvas, passes the input on.
class FenetreCanvas final : public QWidget {
public:
    FenetreCanvas(CImageWnd* canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas)
    {
        // Moves must arrive with no button held too; by default Qt sends them only during a drag.
        setMouseTracking(true);
        // Without a focus policy the widget would get no key events, and Escape would not reach
        // the canvas.
        setFocusPolicy(Qt::StrongFocus);
        // paintEvent() covers the whole widget, so Qt need not erase it first, which would
        // flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Cuts the link before the widget is destroyed: the event handlers test m_canvas, so a late
    // event cannot reach a canvas already being torn down.
    void detache() { m_canvas = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_canvas)
            return;
        // The canvas draws a square on the longer side: a widget of 400 x 480 gets a 480 square,
        // cut at its right edge.
        const int cote = std::max(1, std::max(width(), height()));
        // The picture is drawn off screen, then copied; a failed surface
        // leaves this paint undone.
        CMemoryDC memoire(cote, cote, RGB(255, 255, 255));
        if (memoire.image()->isNull())
            return;
        m_canvas->dessine(memoire, cote, !m_canvas->vue_normale(), false);
        QPainter p(this);
        p.drawImage(0, 0, memoire.picture());
    }
    void resizeEvent(QResizeEvent* e) override
    {
        if (m_canvas)
            m_canvas->OnSize(e->size().width(), e->size().height());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!m_canvas)
            return;
        if (e->button() == Qt::LeftButton)
            m_canvas->OnLButtonDown(point_de(e->position()));
        else if (e->button() == Qt::RightButton)
            m_canvas->OnRButtonDown(point_de(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_canvas && e->button() == Qt::LeftButton)
            m_canvas->OnLButtonUp(point_de(e->position()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (m_canvas && e->button() == Qt::LeftButton)
            m_canvas->OnLButtonDblClk(point_de(e->position()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Reads the buttons held, because button() is empty for a move event in Qt.
        if (m_canvas)
            m_canvas->OnMouseMove((e->buttons() & Qt::LeftButton) != 0, point_de(e->position()));
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (m_canvas)
            m_canvas->zoom_molette(e->angleDelta().y(), point_de(e->position()));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Other keys go to the base class, which lets Qt offer them to the parent widget.
        if (m_canvas && e->key() == Qt::Key_Escape)
            m_canvas->OnChar(0x1B);
        else
            QWidget::keyPressEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // A drag that is not accepted here brings no drop event later.
        if (m_canvas && m_canvas->accepte_fichiers() && e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        if (!m_canvas || !m_canvas->accepte_fichiers())
            return;
        std::vector<CString> fichiers;
        for (const QUrl& url : e->mimeData()->urls())
            if (url.isLocalFile())
                fichiers.push_back(from_qt(url.toLocalFile()));
        e->acceptProposedAction();
        m_canvas->OnDropFiles(fichiers);
    }

private:
    CImageWnd* m_canvas;
};

CImageWnd::CImageWnd()
{
    m_visibles.fill(false);
    // Gives the geometry a picture side before there is a picture; the first real one resets it in
    // definit_image().
    m_geo.reinitialise(480);
    // The on-image push controls answer when released.
    on_notify(ID_BASCULE_TRAVAIL, CControlSurImage::code_relache, [this] { bascule_image(); });
    on_notify(ID_DESSINE_EXCLUSION, CControlSurImage::code_relache, [this] { commence_exclusion(); });
    on_notify(ID_SUPPRIME_EXCLUSION, CControlSurImage::code_relache, [this] { supprime_exclusion(); });
    // The zoom control reports which half was pressed through the low 16 bits of the zone value,
    // used here as the notification code.
    on_notify(CControlZoom::k_commande, CControlZoom::zone_haute & 0xFFFF, [this] { zoom_controle(true); });
    on_notify(CControlZoom::k_commande, CControlZoom::zone_basse & 0xFFFF, [this] { zoom_controle(false); });
}

CImageWnd::~CImageWnd()
{
    // Null when Create() never ran, and then there is nothing to delete.
    if (auto* w = dynamic_cast<FenetreCanvas*>(widget())) {
        w->detache();
        // The controls' windows go with it.
        delete w;
    }
}

bool CImageWnd::Create(CWnd* parent, UINT id, const CRect& rect)
{
    // Set first, because accepte_fichiers() below looks at the parent's type to decide on drops.
    m_parent = parent;
    m_id = id;
    auto* w = new FenetreCanvas(this, parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(id));
    set_widget(w);
    w->setAcceptDrops(accepte_fichiers());
    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        m_ecran = CSize(ecran->geometry().width(), ecran->geometry().height());
    m_zoom.Create(this, CControlZoom::k_commande);
    m_bascule.Create(this, ID_BASCULE_TRAVAIL);
    m_dessine.Create(this, ID_DESSINE_EXCLUSION);
    m_supprime.Create(this, ID_SUPPRIME_EXCLUSION);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Called by hand after the controls exist: a hidden widget gets its resize event only when
    // shown, and the controls need their places and visibility before that.
    OnSize(rect.Width(), rect.Height());
    w->show();
    return true;
}

CControlSurImage& CImageWnd::controle(int id)
{
    // An identifier other than the two exclusion ones gives the working-picture toggle.
    return id == ID_DESSINE_EXCLUSION ? m_dessine : id == ID_SUPPRIME_EXCLUSION ? m_supprime : m_bascule;
}

// Drops are taken only when the parent is the main counter view; a canvas hosted elsewhere refuses
// them.
bool CImageWnd::accepte_fichiers() const { return dynamic_cast<CImageCompteurView*>(m_parent) != nullptr; }

int CImageWnd::tolerance_affichage()
{
    // Half the platform's cursor width; Qt does not say it, 32 is the
    // usual cursor.
    return 16;
}

// Keeps the grab distance constant on screen whatever the zoom: at scale 0.5, 16 display pixels
// are 32 picture pixels.
double CImageWnd::tolerance_image() const { return tolerance_affichage() / static_cast<double>(m_geo.echelle()); }

// Text height grows with the side, 20 pixels for 480. On screen the screen height caps it: a side
// of 960 would give 40, but a 1080 screen limits it to 28. A bitmap has no such cap, so its labels
// keep their proportion.
int CImageWnd::hauteur_texte(int cote, bool ecran) const
{
    int t = cote * 20 / 480;
    if (ecran)
        t = std::min(t, primary_screen_height() * 20 / 768);
    return std::max(1, t);
}

// ---- what the owner gives ----

void CImageWnd::definit_image(CSimple_image_DIB* image, float largeur_mm, bool resultat, bool camera,
                              bool vue_normale, CSimple_image_DIB* image_a, CSimple_image_DIB* image_b)
{
    // Read before the members are overwritten, since the reset test further down needs the former
    // state.
    const bool avait_image = m_image_presente;
    const int hauteur = image ? image->hauteur() : 0;
    // The three pictures are borrowed, and each paint reads them again: the owner must keep them
    // alive or call this again before freeing them.
    m_image = image;
    m_image_a = image_a;
    m_image_b = image_b;
    m_largeur_mm = largeur_mm;
    m_resultat = resultat;
    m_camera = camera;
    // The working view exists only for a counted result. Entering it from here starts at the first
    // working picture; any other picture forces the normal view.
    if (resultat) {
        m_vue_normale = vue_normale;
        if (!vue_normale)
            m_image_travail = 1;
    } else {
        m_vue_normale = true;
    }
    m_image_presente = image && !image->est_vide();
    // Zoom and origin survive a new picture of the same height, so a recount does not move the
    // user's view. A first picture or another height starts again unzoomed. A null picture counts
    // as height 0 and resets too.
    if (!avait_image || hauteur != m_geo.cote_image) {
        m_geo.reinitialise(hauteur);
        rescale_mire();
    }
    m_zoom.EnableWindow(m_image_presente);
    actualise_controles_image();
    Invalidate();
}

void CImageWnd::definit_mire(const CMire& mire)
{
    m_mire.copie(mire);
    // Both are needed: the flag alone does not show an outline that has no type.
    m_mire_affichee = mire.m_drapeau && mire.m_type != MIRE_AUCUNE;
    rescale_mire();
    Invalidate();
}

// Derives the display outline from the picture outline. It must run after each change of scale,
// origin or m_mire, otherwise the drawn outline and the one measured drift apart.
void CImageWnd::rescale_mire()
{
    const CPoint o = m_geo.origine_affichage();
    m_mire_ecran.copie_echelle(m_mire, m_geo.echelle(), -o.x, -o.y);
    m_mire_ecran.m_drapeau = m_mire.m_drapeau;
}

// The reverse of rescale_mire(), for an outline edited on screen. At scale 0.5 with a display
// origin of 50, screen 100 becomes (100 + 50) / 0.5 = 300. Positions take the origin into account,
// a radius takes only the scale.
void CImageWnd::mire_vers_image()
{
    const double e = m_geo.echelle();
    const CPoint o = m_geo.origine_affichage();
    auto x_image = [&](int v, int d) { return to_int_round((v + d) / e); };
    if (m_mire_ecran.est_cercle()) {
        m_mire.m_centre = {x_image(m_mire_ecran.m_centre.x, o.x), x_image(m_mire_ecran.m_centre.y, o.y)};
        // The other circular types keep their picture radius; only their centre follows the
        // screen.
        if (m_mire.m_type == MIRE_CERCLE)
            m_mire.m_rayon = to_int_round(m_mire_ecran.m_rayon / e);
    } else if (m_mire_ecran.m_type == MIRE_RECTANGLE) {
        const CRect& r = m_mire_ecran.m_rectangle;
        m_mire.m_rectangle = CRect(x_image(r.left, o.x), x_image(r.top, o.y), x_image(r.right, o.x),
                                   x_image(r.bottom, o.y));
    }
}

void CImageWnd::definit_categories(int nombre, const CClasse_couleur* classes, bool style, const COLORREF paire[2])
{
    m_style = style;
    m_paire[0] = paire[0];
    m_paire[1] = paire[1];
    // Slot 0 is reserved for the general pair; the classes start at slot 1.
    m_contrastees[0] = paire[0];
    m_affichees[0] = paire[1];
    int n = 1;
    for (int i = 0; i < nombre && n < k_categories; ++i) {
        // Absent classes take no slot, so a slot is not a class index: with classes (present,
        // absent, present), the third one lands in slot 2 and n ends at 3. Classes beyond
        // k_categories are dropped.
        if (!classes[i].m_presente)
            continue;
        m_contrastees[static_cast<size_t>(n)] = couleur_contrastee(classes[i].m_couleur);
        m_affichees[static_cast<size_t>(n)] = couleur_vive(classes[i].m_couleur);
        ++n;
    }
    m_nombre_categories = n;
    m_visibles.fill(false);
    // New categories all start visible, which discards earlier calls to affiche_categorie().
    std::fill(m_visibles.begin(), m_visibles.begin() + n, true);
    m_nombre_visibles = n;
    Invalidate();
}

void CImageWnd::definit_categories_couleurs(int nombre, const COLORREF (*paires)[2], bool style,
                                            const COLORREF paire[2])
{
    m_style = style;
    m_paire[0] = paire[0];
    m_paire[1] = paire[1];
    m_contrastees[0] = paire[0];
    m_affichees[0] = paire[1];
    // Here each pair takes a slot with no gaps, pair i - 1 in slot i. The first colour of a pair
    // is the highlight, the second the normal mark.
    const int n = std::min(nombre + 1, k_categories);
    for (int i = 1; i < n; ++i) {
        m_contrastees[static_cast<size_t>(i)] = paires[i - 1][0];
        m_affichees[static_cast<size_t>(i)] = paires[i - 1][1];
    }
    m_nombre_categories = n;
    m_visibles.fill(false);
    std::fill(m_visibles.begin(), m_visibles.begin() + n, true);
    m_nombre_visibles = n;
    Invalidate();
}

void CImageWnd::definit_noms_categories(int nombre, const CString* noms)
{
    // Cleared first, so a shorter list leaves no old name behind.
    for (auto& nom : m_noms)
        nom = CString();
    // Shifted by one to match the colour slots; slot 0 stays unnamed.
    for (int i = 0; i < nombre && i + 1 < k_categories; ++i)
        m_noms[static_cast<size_t>(i + 1)] = noms[i];
}

void CImageWnd::affiche_categorie(int indice, bool visible)
{
    if (indice < 0 || indice >= k_categories)
        return;
    m_visibles[static_cast<size_t>(indice)] = visible;
    // Counts only the slots in use; a flag set beyond them is kept but not counted.
    m_nombre_visibles = static_cast<int>(std::count(m_visibles.begin(), m_visibles.begin() + m_nombre_categories, true));
    Invalidate();
}

void CImageWnd::definit_totaux(int total, float concentration)
{
    m_total = total;
    m_concentration = concentration;
    Invalidate();
}

// Keeps pointers to the owner's lists, which must outlive their use here. Each may be null, and no
// repaint is asked for.
void CImageWnd::definit_listes(CListe_colonies* detectees, CListe_colonies* ajoutees, CListe_colonies* supprimees)
{
    m_detectees = detectees;
    m_ajoutees = ajoutees;
    m_supprimees = supprimees;
}

// ---- layout ----

void CImageWnd::OnSize(int cx, int cy)
{
    const int s = std::max(1, std::max(cx, cy));
    m_geo.cote_affichage = s;
    // A resize always returns to the unzoomed view. Without a picture the last side is kept, so
    // the scale still has a meaning.
    m_geo.reinitialise(m_image ? m_image->hauteur() : m_geo.cote_image);
    // Needs both the new side and the reset geometry set just above.
    rescale_mire();
    m_zoom.place(s, false);
    m_bascule.place(s, false, 0.059, 2.6, 3.6, 1.15);
    m_dessine.place(s, 0.055, 2.75, 16.95);
    m_supprime.place(s, 0.055, 1.75, 16.95);
    m_sablier.place(s);
    actualise_controles_image();
}

void CImageWnd::actualise_controles_image()
{
    const bool avec_image = m_image_presente;
    m_zoom.ShowWindow(avec_image ? SW_SHOW : SW_HIDE);
    m_bascule.ShowWindow(m_image_a && !m_image_a->est_vide() ? SW_SHOW : SW_HIDE);
    // The exclusion controls need a picture in normal view, no polygon being drawn and no label in
    // the same corner. The painting at the end of dessine() tests the same conditions; change both
    // together.
    const bool exclusions = avec_image && !m_dessin_exclusion && m_mode_libelle == 0 && m_vue_normale;
    m_dessine.ShowWindow(exclusions ? SW_SHOW : SW_HIDE);
    m_supprime.ShowWindow(exclusions ? SW_SHOW : SW_HIDE);
}

// ---- painting ----

void CImageWnd::dessine_libelle(CDC& dc, const CString& texte, int x, int y, int t, COLORREF couleur, bool droite,
                                bool translucide, CRect* boite)
{
    CFont police;
    police.CreateFont(t, FW_BOLD, false, false, u"Arial");
    const CFont ancienne = dc.SelectObject(police);
    const CSize taille = dc.GetTextExtent(texte);
    // For a right-aligned label, x is the right edge of the text.
    if (droite)
        x -= taille.cx;
    CRect r(x, y, x + taille.cx, y + taille.cy);
    // The background exceeds the text by t / 2 at the sides and t / 6 above and below: 10 and 3
    // pixels for a height of 20.
    r.InflateRect(t / 2, t / 6);
    // Only a surface with a Qt painter gets the rounded background; any other shows the text
    // alone.
    if (auto* surface = dynamic_cast<PainterDC*>(&dc); surface && surface->painter()) {
        QPainter* p = surface->painter();
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(255, 255, 255, translucide ? 128 : 255));
        p->drawRoundedRect(QRect(r.left, r.top, r.Width(), r.Height()), t, t);
        p->restore();
    }
    const int ancien_fond = dc.SetBkMode(TRANSPARENT);
    const COLORREF ancienne_couleur = dc.SetTextColor(couleur);
    dc.TextOut(x, y, texte);
    // The caller's colour, background mode and font are put back, since one dc serves the whole
    // picture.
    dc.SetTextColor(ancienne_couleur);
    dc.SetBkMode(ancien_fond);
    dc.SelectObject(ancienne);
    if (boite)
        *boite = r;
}

// Paints in layers: the picture, the colony marks with the totals, the outline, the exclusion
// polygons, then the controls. mode_bitmap gives the export form: the whole picture unzoomed,
// without controls or hints.
void CImageWnd::dessine(CDC& dc, int cote, bool vue_travail, bool mode_bitmap)
{
    dc.SetStretchBltMode(HALFTONE);
    // A copy, so that drawing a bitmap leaves the user's zoom and origin untouched.
    GeometrieCanvas geo = m_geo;
    if (mode_bitmap) {
        geo.cote_affichage = cote;
        geo.niveau = 0;
        geo.facteur = 1.0f;
        geo.origine_x = geo.origine_y = 0;
    }
    const float e = geo.echelle();
    const CPoint o = geo.origine_affichage();
    const int h = geo.cote_image;

    // The source: the picture or the working picture shown instead.
    CSimple_image_DIB melange;
    const CSimple_image_DIB* source = m_image;
    if (vue_travail) {
        const bool a = m_image_a && !m_image_a->est_vide();
        const bool b = m_image_b && !m_image_b->est_vide();
        if (mode_bitmap) {
            // A bitmap can show only one image, so two working pictures of equal size are blended
            // into a local copy; the document's picture stays as it was. With different sizes only
            // the first is used. On screen, m_image_travail picks one of the two instead.
            if (a && b && m_image_b->largeur() == m_image_a->largeur() && m_image_b->hauteur() == m_image_a->hauteur()) {
                melange = *m_image_a;
                melange.melange(*m_image_b, 50);
                source = &melange;
            } else if (a) {
                source = m_image_a;
            }
        } else if (m_image_travail == 2 && b) {
            // When the working picture asked for is empty, source falls back to the first one,
            // then to the main picture.
            source = m_image_b;
        } else if (a) {
            source = m_image_a;
        }
    }
    if (source && !source->est_vide()) {
        BitmapBits bits;
        bits.width = source->largeur();
        bits.height = source->hauteur();
        bits.bits_per_pixel = source->bits();
        bits.stride = source->largeur() * source->octets_par_pixel();
        // A positive height in a DIB header means the rows are stored from the bottom up.
        bits.bottom_up = source->entete().biHeight > 0;
        bits.data = source->pixels();
        // Side of the visible part in picture pixels: 960 at factor 2 shows 480 of them.
        const double fenetre = h / static_cast<double>(geo.facteur);
        dc.StretchDIBits(0, 0, cote, cote, to_int_round(geo.origine_x), to_int_round(geo.origine_y),
                         to_int_round(fenetre), to_int_round(fenetre), bits);
    } else {
        dc.FillSolidRect(CRect(0, 0, cote, cote), RGB(245, 253, 255));
    }

    const int t = hauteur_texte(cote, !mode_bitmap);
    const bool normale = !vue_travail;
    if (normale) {
        if (m_resultat && m_image_presente) {
            CDessin_colonies marques;
            // Colours are pushed in slot order because the visibility flags passed below follow
            // the same index.
            for (int i = 0; i < m_nombre_categories; ++i) {
                marques.m_couleurs.push_back(m_affichees[static_cast<size_t>(i)]);
                marques.m_couleurs_surbrillance.push_back(m_contrastees[static_cast<size_t>(i)]);
            }
            marques.m_taille_reference = cote;
            marques.m_zoom = e;
            marques.m_decalage_x = o.x;
            marques.m_decalage_y = o.y;
            marques.m_style = m_style ? 1 : 0;
            marques.m_hauteur_ecran = primary_screen_height();
            if (m_detectees)
                marques.dessine(*m_detectees, m_visibles.data(), true, dc);
            // Added colonies come after the detected ones, so they stay on top where marks
            // overlap.
            if (m_ajoutees)
                marques.dessine(*m_ajoutees, m_visibles.data(), true, dc);
            const COLORREF vert = RGB(22, 61, 26);
            dessine_libelle(dc, load_string(IDS_COLONNE_UFC_ML) + u" : " + texte_concentration(m_concentration, current_locale()),
                            cote * 3 / 100, cote * 2 / 100, t, vert, false, true);
            dessine_libelle(dc, CString::Formatted(u"%s : %d", load_string(IDS_UFC), m_total), cote * 3 / 100,
                            cote * 8 / 100, t, vert, false, true);
            if (m_supprimees && !m_supprimees->IsEmpty())
                dessine_libelle(dc, format_message(load_string(IDS_COLONIES_SUPPRIMEES), {m_supprimees->GetCount()}),
                                cote * 3 / 100, cote * 94 / 100, t, RGB(0, 0, 0), false, true);
        }
    }

    // The dish outline and its size.
    if (m_mire_affichee && m_image_presente) {
        if (mode_bitmap) {
            CMire mire;
            // m_mire_ecran follows the screen's zoom, so a bitmap scales its own outline from the
            // picture's coordinates, with no offset.
            mire.copie_echelle(m_mire, e, 0, 0);
            mire.dessine(dc);
        } else {
            m_mire_ecran.dessine(dc);
        }
        if (m_mode_libelle == 1 || (mode_bitmap && m_resultat)) {
            const COLORREF violet = RGB(128, 0, 128);
            const CString mm = load_string(IDS_MM);
            // Millimetres per picture pixel: a 90 mm field over 900 pixels gives 0.1, and a radius
            // of 300 is labelled 60.0.
            const double par_pixel = m_largeur_mm / static_cast<double>(std::max(1, h));
            if (m_mire.est_cercle()) {
                dessine_libelle(dc, u"\u00D8 " + show_number(u"%.1f", 2.0 * m_mire.m_rayon * par_pixel) + u" " + mm,
                                cote * 95 / 100, cote * 2 / 100, t, violet, true, true);
            } else if (m_mire.m_type == MIRE_RECTANGLE) {
                CRect b1, b2;
                // The leading blanks leave room for the arrow drawn below, and b1 and b2 return
                // the boxes that place it.
                dessine_libelle(dc, u"      " + show_number(u"%.1f", m_mire.m_rectangle.Width() * par_pixel) + u" " + mm,
                                cote * 95 / 100, cote * 2 / 100, t, violet, true, true, &b1);
                dessine_libelle(dc, u"   " + show_number(u"%.1f", m_mire.m_rectangle.Height() * par_pixel) + u" " + mm,
                                cote * 95 / 100, cote * 7 / 100, t, violet, true, true, &b2);
                // The arrows in the labels' leading blanks.
                const CPen ancien = dc.SelectObject(CPen(PS_SOLID, std::max(1, t / 8), violet));
                const int y1 = (b1.top + b1.bottom) / 2, x1 = b1.left + t / 2;
                dc.MoveTo(x1, y1);
                dc.LineTo(x1 + t, y1);
                dc.MoveTo(x1 + t / 2 + t / 4, b2.top + t / 4);
                dc.LineTo(x1 + t / 2 + t / 4, b2.bottom - t / 4);
                dc.SelectObject(ancien);
            }
        }
    }
    if (m_mode_libelle == 2 && !mode_bitmap)
        dessine_libelle(dc, u"Zoom x " + show_number(u"%.2f", double(geo.facteur)), cote * 95 / 100, cote * 2 / 100,
                        t, RGB(128, 0, 128), true, true);

    // The exclusion polygons, in units of the picture's side.
    if (m_exclusions) {
        // e * h is the picture's side in display pixels, so the polygons scale with the picture
        // whatever its pixel count.
        const float unites = static_cast<float>(e * h / UNITES_EXCLUSION);
        m_exclusions->polygones().dessine(dc, m_souris, unites, -o.x, -o.y, m_exclusion_selectionnee != 0,
                              m_exclusion_selectionnee, 0, m_ecran);
    }
    // Each paint refreshes m_zone_annulation with the label's box, so the zone always matches what
    // is on screen.
    if (m_dessin_exclusion && !mode_bitmap)
        dessine_libelle(dc, load_string(IDS_ANNULER_EXCLUSION), cote * 80 / 100, cote * 2 / 100, t, RGB(0, 0, 0),
                        false, true, &m_zone_annulation);

    // A bitmap ends here: the controls belong to the screen only.
    if (mode_bitmap || !m_image_presente)
        return;
    m_zoom.dessine(dc);
    if (m_mode_libelle == 0 && !m_dessin_exclusion && m_vue_normale) {
        dessine_libelle(dc, load_string(IDS_ZONES_EXCLUSION), cote * 97 / 100, cote * 2 / 100, t, RGB(0, 0, 0), true,
                        true);
        m_dessine.dessine(dc);
        m_supprime.dessine(dc);
    }
    if (m_image_a && !m_image_a->est_vide())
        m_bascule.dessine(dc);
}

QImage CImageWnd::dessine_bitmap(bool marques, int cote)
{
    CMemoryDC memoire(cote, cote, RGB(255, 255, 255));
    if (memoire.image()->isNull())
        return {};
    dessine(memoire, cote, !marques, true);
    // The copy gives the caller pixels of its own, as the memory surface is destroyed on return.
    return memoire.picture().copy();
}

// ---- notifications ----

void CImageWnd::notifie(int code)
{
    if (m_parent)
        m_parent->OnCmdMsg(m_id, code, nullptr);
}

void CImageWnd::notifie_colonie(int code, const CMarque_colonie& marque)
{
    // Handed over during the call, destroyed after it.
    auto notif = std::make_unique<CNotif_colonie>();
    notif->window = this;
    notif->id = m_id;
    notif->code = code;
    notif->categorie = marque.classe;
    notif->compte = marque.compte;
    // A parent that does not implement the receiver interface simply gets no colony notification.
    // One that does must not keep the pointer after the call.
    if (auto* recepteur = dynamic_cast<RecepteurNotifColonie*>(m_parent))
        recepteur->OnNotifColonie(*notif);
}

void CImageWnd::met_curseur(int curseur)
{
    QWidget* w = widget();
    if (!w)
        return;
    Qt::CursorShape forme = Qt::ArrowCursor;
    switch (curseur) {
    case IDC_CROSS: forme = Qt::CrossCursor; break;
    case IDC_SIZEWE: forme = Qt::SizeHorCursor; break;
    case IDC_SIZENS: forme = Qt::SizeVerCursor; break;
    case IDC_SIZENWSE: forme = Qt::SizeFDiagCursor; break;
    case IDC_SIZENESW: forme = Qt::SizeBDiagCursor; break;
    case IDC_SIZEALL: forme = Qt::SizeAllCursor; break;
    case IDC_HAND: forme = Qt::PointingHandCursor; break;
    case ID_CURSEUR_ZOOM: forme = Qt::OpenHandCursor; break;
    case ID_CURSEUR_MAIN: forme = Qt::ClosedHandCursor; break;
    // An unlisted cursor falls back to the arrow.
    default: break;
    }
    w->setCursor(forme);
}


// Lets callers obtain a canvas through the CanevasColonies interface, without depending on
// CImageWnd; the caller owns the result.
std::unique_ptr<CanevasColonies> cree_canevas_colonies() { return std::make_unique<CImageWnd>(); }
