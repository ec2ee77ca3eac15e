/*
 * Draws a plate picture with its discs, rings and texts on a square canvas, and turns mouse, wheel
 * and key input into zooming, panning and edits. A private Qt widget forwards its events to the
 * canvas. The view is held as a source square in the picture, a scale and an offset, and painting,
 * hit tests and drags all convert through them. A left press picks a state, moves change the local
 * disc at once, and the release reports the result through the environment's callbacks; Escape
 * puts the saved values back. The owner decides what is kept and hands the discs back.
 */
#include "antibio/image_antibio_wnd.h"

#include "antibio/canevas_fiche.h"

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/antibio/numerotation.h"
#include "analysis/image/simple_image_dib.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/placement_libelles.h"
#include "model/echelle.h"
#include "antibio/textes_canevas.h"
#include "model/liens/com_zent.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "platform/ui/painter_dc.h"
#include "resource_ids.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Callers that want the nearest integer add 0.5 first, which works for values of zero and above:
// 3.6 + 0.5 gives 4.
int entier(double v) { return to_int_trunc(v); }

// The lights and background of the instrument through its link.
class EclairageLiaison final : public EclairageInstrument {
public:
    explicit EclairageLiaison(std::function<CCom_Zent*()> lien) : m_lien(std::move(lien)) {}
    bool etat_fond() override
    {
        // The call wants somewhere to put the movement flag; it is not used here.
        bool mouvement = false;
        CCom_Zent* l = lien();
        return l && l->etat_fond(mouvement);
    }
    void met_fond_noir() override { if (CCom_Zent* l = lien()) l->met_fond_noir(); }
    void met_fond_blanc() override { if (CCom_Zent* l = lien()) l->met_fond_blanc(); }
    bool etat_lumiere_basse() override { CCom_Zent* l = lien(); return l && l->etat_lumiere_basse(); }
    void allume_lumiere_basse() override { if (CCom_Zent* l = lien()) l->allume_lumiere_basse(); }
    void eteint_lumiere_basse() override { if (CCom_Zent* l = lien()) l->eteint_lumiere_basse(); }
    bool etat_lumiere_haute() override { CCom_Zent* l = lien(); return l && l->etat_lumiere_haute(); }
    void allume_lumiere_haute() override { if (CCom_Zent* l = lien()) l->allume_lumiere_haute(); }
    void eteint_lumiere_haute() override { if (CCom_Zent* l = lien()) l->eteint_lumiere_haute(); }

private:
    // Asked again at each call, so a link that appears or goes away is followed. Without one, the
    // states read as off and the orders do nothing.
    CCom_Zent* lien() const { return m_lien ? m_lien() : nullptr; }
    std::function<CCom_Zent*()> m_lien;
};

// The canvas's window: paints through the canvas, passes on its size, wheel
// and dropped files.
class FenetreCanevas final : public QWidget {
public:
    FenetreCanevas(CImageAntibioWnd* canevas, QWidget* parent) : QWidget(parent), m_canevas(canevas)
    {
        // OnPaint covers the whole widget from its memory picture, so Qt need not clear the
        // background first, which avoids flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, Qt sends moves only while a button is held, and the cursor could not
        // change on hovering.
        setMouseTracking(true);
        // A click has to bring the keyboard here, or Escape would not reach keyPressEvent during a
        // drag.
        setFocusPolicy(Qt::ClickFocus);
    }
    void accepte_depots() { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        CPaintDC dc(this);
        m_canevas->OnPaint(dc, width());
    }
    void resizeEvent(QResizeEvent*) override { m_canevas->OnSize(width(), height()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        setFocus();
        if (e->button() == Qt::LeftButton)
            m_canevas->OnLButtonDown(point(e));
        else if (e->button() == Qt::RightButton)
            m_canevas->OnRButtonDown(point(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        m_canevas->OnMouseMove(e->buttons() & Qt::LeftButton, point(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_canevas->OnLButtonUp(point(e));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_canevas->OnLButtonDblClk(point(e));
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // OnChar expects the character code of Escape, 27; other keys keep Qt's usual handling.
        if (e->key() == Qt::Key_Escape)
            m_canevas->OnChar(27);
        else
            QWidget::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        m_canevas->zoom_molette(e->angleDelta().y(), CPoint{p.x(), p.y()});
        e->accept();
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        // The presence of a URL is enough to let the drag in; dropEvent decides whether it can be
        // used.
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent* e) override
    {
        const QList<QUrl> urls = e->mimeData()->urls();
        // Only the first item dropped counts, and only if it is a local file.
        if (urls.isEmpty() || !urls.front().isLocalFile())
            return;
        e->acceptProposedAction();
        m_canevas->sur_depot(CString::FromUtf8(urls.front().toLocalFile().toStdString()));
    }

private:
    static CPoint point(QMouseEvent* e) { return {e->position().toPoint().x(), e->position().toPoint().y()}; }
    CImageAntibioWnd* m_canevas;
};

// An unset callback counts as false, so a canvas whose environment was left empty has no editing
// right and no special mode.
bool appelle(const std::function<bool()>& f) { return f && f(); }

} // namespace

// Read through the C_ indices, so the order of the entries must follow them.
const COLORREF CImageAntibioWnd::PALETTE[NOMBRE_COULEURS] = {
    RGB(0, 220, 0),     RGB(255, 255, 0),   RGB(255, 55, 55),   RGB(255, 106, 233),
    RGB(255, 127, 39),  RGB(197, 184, 222), RGB(130, 0, 130),   RGB(185, 122, 87),
    RGB(255, 255, 255), RGB(0, 162, 232),   RGB(153, 217, 234),
};

CImageAntibioWnd::CImageAntibioWnd()
{
    // The environment is filled after construction, so the buttons are given an object that asks
    // for the link when needed. The canvas keeps ownership of it; the buttons get a plain pointer.
    m_eclairage = std::make_unique<EclairageLiaison>([this] { return lien(); });
    m_bouton_fond.set_liaison(m_eclairage.get());
    m_bouton_lumiere_basse.set_liaison(m_eclairage.get());
    m_bouton_lumiere_haute.set_liaison(m_eclairage.get());
}

CImageAntibioWnd::~CImageAntibioWnd()
{
    // The timer is stopped while its window still exists, then the widget made by Create is
    // deleted.
    if (m_timer)
        KillTimer(m_timer);
    if (QWidget* w = widget())
        delete w;
}

bool CImageAntibioWnd::Create(CWnd* parent, const CRect& rect, UINT id)
{
    m_parent = parent;
    m_id = id;
    auto* w = new FenetreCanevas(this, parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(id));
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Must precede cree_controles, which measures the client area through the attached widget.
    Attach(w);
    // Pictures dropped on the canvas of an image view are imported.
    if (m_environnement.depot)
        w->accepte_depots();
    m_taille_affichage = rect.Height();
    cree_controles();
    w->show();
    return true;
}

CCom_Zent* CImageAntibioWnd::lien() const
{
    return m_environnement.lien_instrument ? m_environnement.lien_instrument() : nullptr;
}

int CImageAntibioWnd::resolution_verticale() const
{
    // Falls back from the widget's screen to the primary one, then to 768, the height the text
    // limits are scaled from; with that last value they apply unscaled.
    const QScreen* ecran = widget() && widget()->screen() ? widget()->screen() : QGuiApplication::primaryScreen();
    return ecran ? ecran->geometry().height() : 768;
}

// ---- setters

void CImageAntibioWnd::definit_image(const CSimple_image_DIB* image, float champ_mm, bool analyse, bool direct)
{
    // A missing and an empty picture both count as height 0, the value the zoom functions test
    // before dividing.
    const int hauteur = image && !image->est_vide() ? image->hauteur() : 0;
    // The zoom survives a picture of the same height, such as the next live frame, and starts
    // afresh otherwise. The former picture is still read here, so it must remain alive until this
    // call has replaced it.
    const bool reinitialise = !m_image || m_image->est_vide() || hauteur != m_hauteur_image;
    m_image = image;
    m_hauteur_image = hauteur;
    m_champ = champ_mm;
    m_analyse = analyse;
    m_direct = direct;
    if (!analyse) {
        // A plain picture: nothing of a past review (its discs, its hand
        // corrections) stays to be drawn over it.
        std::fill(std::begin(m_disques), std::end(m_disques), CDisque_antibiotique{});
        m_ajouts_manuels = m_suppressions_manuelles = 0;
    }
    initialise_zoom(reinitialise);
    if (CCom_Zent* l = lien())
        l->type_liaison();
    m_zoom.EnableWindow(hauteur > 0);
    actualise_boutons_instrument();
    m_bouton_surimpressions.EnableWindow(analyse);
    actualise_controles_image();
    Invalidate(false);
}

// Copies whole disc records. Places from nombre on keep what they had, and the number of places
// drawn is not touched: it has its own setter.
void CImageAntibioWnd::definit_disques(const CDisque_antibiotique* disques, int rayon_disque, int nombre)
{
    m_rayon_disque = rayon_disque;
    const int n = std::clamp(nombre, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i)
        m_disques[i] = disques[i];
}

// Takes over the interpretation flag alone, leaving positions, rings and the other flags as the
// canvas has them.
void CImageAntibioWnd::copie_indicateurs_disques(const CDisque_antibiotique* disques, int nombre)
{
    const int n = std::clamp(nombre, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i)
        m_disques[i].drapeaux[DISQUE_INTERPRETE] = disques[i].drapeaux[DISQUE_INTERPRETE];
}

// Only stores the values. The place's category changes when reclasse_zone next runs or the owner
// sets it.
void CImageAntibioWnd::definit_textes_zone(int zone, const CString& code, int seuil_r, int seuil_s, int bas, int haut,
                                           const CString& sans_interpretation, const CString& marque)
{
    if (zone < 0 || zone >= NOMBRE_ANTIBIOTIQUES_MAX)
        return;
    m_codes[zone] = code;
    m_seuils_r[zone] = seuil_r;
    m_seuils_s[zone] = seuil_s;
    m_bas[zone] = bas;
    m_haut[zone] = haut;
    m_sans_interpretation[zone] = sans_interpretation;
    m_marques[zone] = marque;
}

void CImageAntibioWnd::definit_nombre_antibiotiques(int nombre)
{
    // The drawing and editing loops run up to this number, so the clamp keeps them inside the
    // arrays.
    m_nombre_antibiotiques = std::clamp(nombre, 0, NOMBRE_ANTIBIOTIQUES_MAX);
}

void CImageAntibioWnd::definit_categorie_disque(int zone, int categorie)
{
    if (zone >= 0 && zone < NOMBRE_ANTIBIOTIQUES_MAX)
        m_disques[zone].categorie = categorie;
}

// ---- zoom

void CImageAntibioWnd::initialise_zoom(bool reinitialise)
{
    // Switched back on at every call, including when the zoom itself is kept.
    m_surimpressions = true;
    const int H = m_hauteur_image;
    if (reinitialise) {
        m_facteur_zoom = 1;
        m_pas_zoom = 0;
        m_zoome = false;
        m_decalage = {0, 0};
        // The picture is shown as a square of its height, taken from the top left corner.
        m_source = CRect(0, 0, H, H);
        // c is the largest magnification allowed, and depends on the picture's height: 7.46 at
        // 480, about 31.8 at 1024 and 70 at 2048.
        double c = 0;
        if (H <= 480)
            c = H * 7.46 / 480;
        else if (H <= 1028)
            c = 2.0 * H * 7.46 / 480;
        else
            c = H * 70.0 / 2048;
        // Counts the whole steps of 1.25 that fit in c: 9, 15 and 19 for those three heights. The
        // test keeps the logarithm away from the 0 of a missing picture.
        m_pas_max = c > 1 ? entier(std::log(c) / std::log(1.25)) : 0;
    }
    // Before Create there is nothing to measure, and the side keeps its former value.
    if (widget()) {
        CRect client;
        GetClientRect(&client);
        m_taille_affichage = client.Height();
    }
    // Display pixels per picture pixel, zoom included: a 960-pixel picture in a 480-pixel window
    // has 0.5, then 0.625 after one step. It is 1 without a picture.
    m_echelle = H > 0 ? static_cast<float>(m_taille_affichage) * m_facteur_zoom / static_cast<float>(H) : 1.0f;
}

void CImageAntibioWnd::montre_libelle_zoom()
{
    m_libelle_zoom = true;
    // Restarting the timer lets the label stay its full time after the last of several quick
    // steps.
    if (m_timer)
        KillTimer(m_timer);
    m_timer = SetTimer(ID_TIMER_LIBELLE, DUREE_LIBELLE_MS);
    Invalidate(false);
}

void CImageAntibioWnd::zoom_avant(CPoint point)
{
    const int H = m_hauteur_image;
    if (H <= 0 || m_pas_zoom >= m_pas_max)
        return;
    ++m_pas_zoom;
    m_zoome = true;
    m_facteur_zoom *= 1.25f;
    // Zooms about the pointer, using the scale from before the step, so m_echelle is updated only
    // afterwards. For a 960-pixel picture in a 480-pixel window, a pointer at 240 is 480 into the
    // source, whose left edge moves from 0 to 480 - 384 = 96.
    const int px = entier(point.x / m_echelle + 0.5);
    const int py = entier(point.y / m_echelle + 0.5);
    const int gauche = entier(m_source.left + px - px / 1.25 + 0.5);
    const int haut = entier(m_source.top + py - py / 1.25 + 0.5);
    // The side becomes 960 / 1.25 = 768 in that example. Apart from rounding, the new square lies
    // inside the old one when the pointer does, so no clamp is needed here.
    const int cote = entier(H / m_facteur_zoom + 0.5);
    m_source = CRect(gauche, haut, gauche + cote, haut + cote);
    m_echelle = static_cast<float>(m_taille_affichage) * m_facteur_zoom / static_cast<float>(H);
    m_decalage = {entier(m_source.left * m_echelle + 0.5), entier(m_source.top * m_echelle + 0.5)};
    montre_libelle_zoom();
}

void CImageAntibioWnd::zoom_arriere(CPoint point)
{
    const int H = m_hauteur_image;
    if (H <= 0 || m_pas_zoom <= 0)
        return;
    --m_pas_zoom;
    // The last step back resets the view instead of dividing once more, so no rounding remains
    // from the earlier steps.
    if (m_pas_zoom == 0) {
        const int pas_max = m_pas_max;
        initialise_zoom(true);
        m_pas_max = pas_max;
    } else {
        m_facteur_zoom /= 1.25f;
        const int px = entier(point.x / m_echelle + 0.5);
        const int py = entier(point.y / m_echelle + 0.5);
        const int cote = entier(H / m_facteur_zoom + 0.5);
        // Zooming out near an edge can leave the picture. A source starting at 10 with the pointer
        // 200 picture pixels into it would start near 10 + 200 - 250 = -40, and is put at 0.
        int gauche = entier(m_source.left + px - px * 1.25 + 0.5);
        int haut = entier(m_source.top + py - py * 1.25 + 0.5);
        // Shifted back inside the picture.
        gauche = std::clamp(gauche, 0, std::max(0, H - cote));
        haut = std::clamp(haut, 0, std::max(0, H - cote));
        m_source = CRect(gauche, haut, gauche + cote, haut + cote);
        m_echelle = static_cast<float>(m_taille_affichage) * m_facteur_zoom / static_cast<float>(H);
        m_decalage = {entier(m_source.left * m_echelle + 0.5), entier(m_source.top * m_echelle + 0.5)};
    }
    montre_libelle_zoom();
}

void CImageAntibioWnd::zoom_molette(int delta, CPoint point)
{
    CRect client(0, 0, m_taille_affichage, m_taille_affichage);
    if (widget())
        GetClientRect(&client);
    // A wheel turn outside the client area is ignored; without a widget, the display square serves
    // as the area.
    if (point.x < client.left || point.y < client.top || point.x >= client.right || point.y >= client.bottom)
        return;
    // A usual wheel notch is 120 in Qt: 240 zooms in twice and -120 zooms out once. A delta
    // smaller than a notch divides to 0 and does nothing, and such deltas are not added up.
    const int n = delta / 120;
    for (int k = 0; k < n; ++k)
        zoom_avant(point);
    for (int k = 0; k < -n; ++k)
        zoom_arriere(point);
}

// The point passed on is in display pixels: a source 768 wide at a scale of 0.625 gives 240, the
// middle of a 480-pixel window.
void CImageAntibioWnd::zoom_controle(bool avant)
{
    // About the centre of the part shown.
    const int centre = entier(m_source.Width() * m_echelle / 2);
    if (avant)
        zoom_avant({centre, centre});
    else
        zoom_arriere({centre, centre});
    // Sent even when the zoom was already at its limit, so that the focus moves on after each use
    // of the control; the wheel does not send it.
    commande(CMD_FIN_ACTION);
}

// ---- controls

void CImageAntibioWnd::place_elements()
{
    // The elements placed here depend on the display side alone. The zoom and overlay buttons also
    // depend on the link and live mode, so actualise_controles_image places them.
    const int w = m_taille_affichage;
    m_bouton_fond.place(w);
    m_bouton_lumiere_basse.place(w);
    m_bouton_lumiere_haute.place(w);
    m_sablier.place(w);
    m_marque_premier.place(w);
    m_indicateur_ordre.place(w);
    actualise_controles_image();
}

void CImageAntibioWnd::cree_controles()
{
    // Comes first because it measures the side by which the controls are placed.
    initialise_zoom(true);
    m_zoom.Create(this, CControlZoom::k_commande);
    m_bouton_surimpressions.Create(this, ID_SURIMPRESSIONS);
    m_bouton_fond.Create(this, ID_BOUTON_FOND);
    m_bouton_lumiere_basse.Create(this, ID_BOUTON_LUMIERE_BASSE);
    m_bouton_lumiere_haute.Create(this, ID_BOUTON_LUMIERE_HAUTE);
    place_elements();
    m_zoom.ShowWindow(SW_SHOW);
    m_bouton_surimpressions.ShowWindow(SW_SHOW);
    // definit_image may have run before the window existed, as it does from the image view, so the
    // enabled states are taken again from the stored picture and flag.
    m_zoom.EnableWindow(m_image && !m_image->est_vide());
    m_bouton_surimpressions.EnableWindow(m_analyse);
    actualise_boutons_instrument();
}

void CImageAntibioWnd::actualise_controles_image()
{
    CCom_Zent* l = lien();
    // True in the very case where actualise_boutons_instrument shows the light buttons: live
    // picture over a USB link. The zoom and overlay buttons then take their other position.
    const bool alternatif = l && l->type_liaison() == LIAISON_USB && m_direct;
    m_zoom.place(m_taille_affichage, alternatif);
    m_bouton_surimpressions.place(m_taille_affichage, alternatif, 0.059, 2.6, 3.6, 1.15);
}

void CImageAntibioWnd::actualise_boutons_instrument()
{
    CCom_Zent* l = lien();
    const bool montre = m_direct && l && l->type_liaison() == LIAISON_USB;
    BoutonInstrument* boutons[] = {&m_bouton_fond, &m_bouton_lumiere_basse, &m_bouton_lumiere_haute};
    for (BoutonInstrument* b : boutons) {
        b->ShowWindow(montre ? SW_SHOW : SW_HIDE);
        if (!montre)
            b->EnableWindow(false);
    }
    // Past this point montre guarantees a link, so l is used without a test.
    if (!montre)
        return;
    // Shared by the two lights: this mode's editor closed and the lighting right held. The
    // background button follows a condition of its own, on the instrument's model and the
    // counter's editor.
    const bool e = !appelle(m_environnement.editeur_antibio_ouvert) && appelle(m_environnement.droit_eclairage);
    m_bouton_lumiere_haute.set_etat(l->etat_lumiere_haute(), e);
    m_bouton_lumiere_basse.set_etat(l->etat_lumiere_basse(), e);
    bool mouvement = false;
    m_bouton_fond.set_etat(l->etat_fond(mouvement),
                           appelle(m_environnement.modele_k40) && !appelle(m_environnement.editeur_compteur_ouvert));
}

// ---- window messages

void CImageAntibioWnd::OnSize(int, int cy)
{
    // The height alone sets the side of the square; the width only decides how much of it is seen.
    m_taille_affichage = cy;
    const int H = m_hauteur_image;
    if (H > 0) {
        // The part of the picture shown stays the same on resizing; only its scale and the offset
        // derived from it follow.
        m_echelle = static_cast<float>(cy) * m_facteur_zoom / static_cast<float>(H);
        if (m_zoome)
            m_decalage = {entier(m_source.left * m_echelle + 0.5), entier(m_source.top * m_echelle + 0.5)};
    }
    place_elements();
}

void CImageAntibioWnd::OnTimer(UINT_PTR id)
{
    if (id != ID_TIMER_LIBELLE)
        return;
    // The timer would go on firing, so the first tick stops it. A zero m_timer tells
    // montre_libelle_zoom and the destructor that nothing is left to stop.
    KillTimer(id);
    m_timer = 0;
    m_libelle_zoom = false;
    Invalidate(false);
}

bool CImageAntibioWnd::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (!ui && id == CControlZoom::k_commande) {
        const int c = static_cast<short>(code & 0xFFFF);
        if (c == CControlZoom::zone_haute)
            zoom_controle(true);
        else if (c == CControlZoom::zone_basse)
            zoom_controle(false);
        // Claimed whatever the code, so a notification that asks for no zoom goes no further
        // either.
        return true;
    }
    if (!ui && id == ID_SURIMPRESSIONS) {
        // The code travels in the low 16 bits and is read back as signed: 0xFFFE is -2, the one
        // value that flips the overlays.
        if (static_cast<short>(code & 0xFFFF) == -2) {
            m_surimpressions = !m_surimpressions;
            Invalidate(false);
        }
        return true;
    }
    return CWnd::OnCmdMsg(id, code, ui);
}

void CImageAntibioWnd::sur_depot(const CString& chemin)
{
    if (m_environnement.depot)
        m_environnement.depot(chemin);
}

void CImageAntibioWnd::OnPaint(CDC& dc, int largeur)
{
    // Into a memory picture first, then onto the screen.
    if (largeur <= 0)
        return;
    // The marks are placed at the display scale, which follows the window's
    // height: the picture is drawn on that square too, whatever the width (a
    // narrower pane shows its left part), and the texts stay in what the
    // pane shows.
    const int cote = m_taille_affichage > 0 ? m_taille_affichage : largeur;
    // A pane 700 wide and 500 high gets a memory picture 700 square: the plate fills 500 of it,
    // and the strip at its right keeps the background colour.
    const int cote_memoire = std::max(largeur, cote);
    QRect visible(0, 0, largeur, cote);
    if (QWidget* w = widget()) {
        visible.setHeight(std::min(cote, w->height()));
        // Leaves out what the parents clip or other widgets cover. An empty region keeps the plain
        // rectangle.
        const QRect montre = w->visibleRegion().boundingRect();
        if (!montre.isEmpty())
            visible = visible.intersected(montre);
    }
    // Stored before dessine runs, because textes_disques reads it to keep the texts in view. Built
    // from width and height, as QRect's right() and bottom() lie one pixel short of the edge that
    // CRect expects.
    m_partie_visible = CRect(visible.left(), visible.top(), visible.left() + visible.width(), visible.top() + visible.height());
    CMemoryDC memoire(cote_memoire, cote_memoire, RGB(245, 253, 255));
    dessine(memoire, cote, !m_surimpressions, false);
    dc.BitBlt(0, 0, cote_memoire, cote_memoire, &memoire, 0, 0, SRCCOPY);
}

// Renders the report picture at a fixed size, whatever the window's zoom, pan or size. With
// complet false only the bare picture is drawn.
QImage CImageAntibioWnd::dessine_bitmap(bool complet)
{
    CMemoryDC memoire(COTE_BITMAP, COTE_BITMAP, RGB(245, 253, 255));
    dessine(memoire, COTE_BITMAP, !complet, true);
    // A deep copy, since the memory surface ends with this function.
    return memoire.picture().copy();
}

// ---- drawing

COLORREF CImageAntibioWnd::couleur_categorie(int categorie, double rayon_zone)
{
    // A radius of 0 means no zone around the disc. It is shown as R whatever the category, except
    // category 4, which keeps its own colour.
    if (rayon_zone == 0)
        return PALETTE[categorie == 4 ? C_NS : C_R];
    // Values without a case, such as 3 or the -1 of a disc just added, get the colour C_AUTRE.
    switch (categorie) {
    case 0: return PALETTE[C_R];
    case 1: return PALETTE[C_I];
    case 2: return PALETTE[C_S];
    case 4: return PALETTE[C_NS];
    case 5: return PALETTE[C_NOI];
    case 6: return PALETTE[C_SDD];
    case 7: return PALETTE[C_NC];
    default: return PALETTE[C_AUTRE];
    }
}

void CImageAntibioWnd::dessine_cercle(CDC& dc, const CDisque_antibiotique& d, double rayon, bool pointille,
                                      COLORREF couleur, float s, CPoint pan) const
{
    // On a surface backed by a Qt painter the circle is drawn there in fractions of a pixel; other
    // surfaces get the rounded arc further down.
    if (auto* qdc = dynamic_cast<PainterDC*>(&dc); qdc && qdc->painter()) {
        // The ring's pen straddles the very circle a drag measures (client
        // point + pan, over the scale): a ring grabbed on its drawn edge and
        // put back is where it was. Dashes of 12 and gaps of 12 pixels on a
        // 2-pixel pen, which the surface's own styled pens (one pixel wide)
        // cannot give.
        QPainter& p = *qdc->painter();
        p.save();
        // The centre and radius are already in device pixels, so a transform left on the painter
        // would apply a second time.
        p.resetTransform();
        QPen stylo(QColor(GetRValue(couleur), GetGValue(couleur), GetBValue(couleur)), 2);
        // Qt counts dash lengths in pen widths, so 6 on a pen of 2 makes 12 pixels.
        if (pointille)
            stylo.setDashPattern({6, 6});
        p.setPen(stylo);
        p.setBrush(Qt::NoBrush);
        const QPointF centre(d.x * double(s) - pan.x, d.y * double(s) - pan.y);
        p.drawEllipse(centre, rayon * s, rayon * s);
        p.restore();
        return;
    }
    const int r = entier(rayon * s + 0.5);
    const int cx = entier(d.x * s - pan.x + 0.5);
    const int cy = entier(d.y * s - pan.y + 0.5);
    const CPen ancien = dc.SelectObject(CPen(pointille ? PS_DASH : PS_SOLID, 2, couleur));
    const CBrush ancienne = dc.SelectObject(CBrush::Null());
    // Equal start and end points make Arc draw the complete circle.
    dc.Arc(CRect(cx - r, cy - r, cx + r, cy + r), CPoint{cx + r, cy}, CPoint{cx + r, cy});
    dc.SelectObject(ancienne);
    dc.SelectObject(ancien);
}

void CImageAntibioWnd::dessine_legende(CDC& dc, int S, bool rapport)
{
    // The letters grow with the side, 24 for a side of 960, but on screen they are capped by its
    // height: 14 * 1080 / 768 gives 19. A report has no screen to fit, so it keeps 24.
    int h = 12 * S / 480;
    if (!rapport)
        h = std::min(h, 14 * resolution_verticale() / 768);
    const int x = S / 100;
    // centiemes is the line's top in hundredths of the side: 4 on a side of 500 is 20 pixels down.
    const auto ligne = [&](int centiemes, const CString& texte, int couleur) {
        dessine_texte_cadre(dc, texte, {x, centiemes * S / 100}, true, h, PALETTE[couleur], 255);
    };
    // The lines at 1, 7 and 10 appear for every norm. The one at 4 needs a norm from 1 to 5, with
    // its own wording for norm 1.
    ligne(1, load_string(IDS_CATEGORIE_R), C_R);
    if (m_norme == 1)
        ligne(4, load_string(IDS_CATEGORIE_SFP), C_I);
    else if (m_norme >= 2 && m_norme <= 5)
        ligne(4, load_string(IDS_CATEGORIE_I), C_I);
    ligne(7, load_string(IDS_CATEGORIE_S), C_S);
    ligne(10, load_string(IDS_CATEGORIE_UND), C_AUTRE);
    // Norm 3 adds nothing below the line at 10; norm 5 adds the most, down to 19.
    switch (m_norme) {
    case 1:
    case 2: ligne(13, load_string(IDS_CATEGORIE_NC), C_NC); break;
    case 4:
        ligne(13, load_string(IDS_CATEGORIE_NOI), C_NOI);
        ligne(16, load_string(IDS_CATEGORIE_NC), C_NC);
        break;
    case 5:
        ligne(13, load_string(IDS_CATEGORIE_NS), C_NS);
        ligne(16, load_string(IDS_CATEGORIE_SDD), C_SDD);
        ligne(19, load_string(IDS_CATEGORIE_NC), C_NC);
        break;
    default: break;
    }
}

// Draws one frame on a square of side S, for the screen and the report alike. image_seule leaves
// out the overlays, though on screen the controls still follow. rapport shows the whole picture
// and leaves out the controls and the zoom label.
void CImageAntibioWnd::dessine(CDC& dc, int S, bool image_seule, bool rapport)
{
    dc.SetStretchBltMode(HALFTONE);
    const int H = m_hauteur_image;
    const bool pixels = m_image && !m_image->est_vide() && H > 0;
    CRect source = m_source;
    float s = m_echelle;
    CPoint pan = m_decalage;
    // The window's zoom and pan are set aside: the source is the whole square and the scale comes
    // from S alone, 0.5 for a side of 1000 and a picture of 2000.
    if (rapport) {
        source = CRect(0, 0, H, H);
        s = H > 0 ? static_cast<float>(S) / static_cast<float>(H) : 1.0f;
        pan = {0, 0};
    }
    const auto dessine_image = [&] {
        BitmapBits bits;
        bits.width = m_image->largeur();
        bits.height = m_image->hauteur();
        bits.bits_per_pixel = m_image->bits();
        // Rows are taken as packed, without padding: 2048 pixels of 3 bytes make 6144. The bits
        // point into the picture itself, with no copy.
        bits.stride = m_image->largeur() * m_image->octets_par_pixel();
        bits.data = m_image->pixels();
        dc.StretchDIBits(0, 0, S, S, source.left, source.top, source.Width(), source.Height(), bits);
    };
    if (image_seule) {
        if (pixels)
            dessine_image();
        else
            dc.FillSolidRect(CRect(0, 0, S, S), RGB(245, 253, 255));
        // On screen the drawing goes on to the controls, since the overlay button must stay in
        // view to bring the overlays back.
        if (rapport)
            return;
    } else if (pixels) {
        dessine_image();
        // The centres are in picture pixels and symmetric about 1024, so they fit a picture of
        // 2048 by 2048. They go through the same scale and offset as the discs and follow the
        // zoom.
        if (appelle(m_environnement.etalon_carre)) {
            // The five reference wells of the square control plate.
            const int centres[5][2] = {{1024, 1024}, {210, 210}, {1838, 210}, {210, 1838}, {1838, 1838}};
            const CPen ancien = dc.SelectObject(CPen(PS_SOLID, 2, PALETTE[C_I]));
            const CBrush ancienne = dc.SelectObject(CBrush::Null());
            for (const auto& c : centres) {
                CDisque_antibiotique d;
                d.x = c[0];
                d.y = c[1];
                dessine_cercle(dc, d, 128, false, PALETTE[C_I], s, pan);
            }
            dc.SelectObject(ancienne);
            dc.SelectObject(ancien);
        }
        if (m_analyse) {
            dessine_legende(dc, S, rapport);
            for (int i = 0; i < m_nombre_antibiotiques; ++i) {
                const CDisque_antibiotique& d = m_disques[i];
                // An x of 0 marks a place without a disc; the texts, the hit tests and the hover
                // cursor use the same test.
                if (d.x == 0)
                    continue;
                dessine_cercle(dc, d, m_rayon_disque, d.drapeaux[DISQUE_DEPLACE] != 0, PALETTE[C_DISQUE], s, pan);
                // A disc without a zone gets its ring on its own edge. The hit tests use the same
                // radius, so that ring can be grabbed and pulled out.
                const double rayon = d.rayon_zone == 0 ? m_rayon_disque : d.rayon_zone;
                const bool edite = d.drapeaux[DISQUE_ZONE_EDITEE] != 0;
                // The category counts only where the place is interpreted; elsewhere the ring
                // keeps the neutral colour, even with a category set.
                const COLORREF anneau =
                    d.drapeaux[DISQUE_INTERPRETE] ? couleur_categorie(d.categorie, d.rayon_zone) : PALETTE[C_AUTRE];
                dessine_cercle(dc, d, rayon, edite, anneau, s, pan);
                // A cross over the full width of the disc marks one added by hand.
                if (d.drapeaux[DISQUE_AJOUTE]) {
                    const CPen ancien = dc.SelectObject(CPen(PS_SOLID, 2, PALETTE[C_DISQUE]));
                    const int cx = entier(d.x * s - pan.x + 0.5), cy = entier(d.y * s - pan.y + 0.5);
                    const int r = entier(m_rayon_disque * s);
                    dc.MoveTo(cx - r, cy);
                    dc.LineTo(cx + r, cy);
                    dc.MoveTo(cx, cy - r);
                    dc.LineTo(cx, cy + r);
                    dc.SelectObject(ancien);
                }
            }
            // The texts beside every ring in view, none over another.
            const double taille_police = taille_police_textes(s, rapport);
            // Drawn after the rings so that letters lie on top. A text given no width has no place
            // and is left out.
            for (const TexteDisque& t : textes_disques(s, pan, S, rapport)) {
                if (t.place_libelle.largeur > 0)
                    dessine_texte_contour(dc, t.libelle, entier(t.place_libelle.gauche), entier(t.place_libelle.haut),
                                          taille_police, PALETTE[C_DISQUE], PALETTE[C_CONTOUR]);
                if (t.place_diametre.largeur > 0)
                    dessine_texte_contour(dc, t.diametre, entier(t.place_diametre.gauche),
                                          entier(t.place_diametre.haut), taille_police, PALETTE[C_NS], PALETTE[C_SDD]);
            }
        }
        // Counted over the flags of the whole array without looking at x, because a removal is
        // marked on the place that became empty.
        int ajouts = 0, suppressions = 0;
        for (const CDisque_antibiotique& d : m_disques) {
            ajouts += d.drapeaux[DISQUE_AJOUTE] ? 1 : 0;
            suppressions += d.drapeaux[DISQUE_SUPPRIME] ? 1 : 0;
        }
        m_ajouts_manuels = ajouts;
        m_suppressions_manuelles = suppressions;
        const int h = 12 * S / 480;
        if (ajouts > 0)
            dessine_texte_cadre(dc, format_message(load_string(IDS_AJOUTS_MANUELS), {ajouts}),
                                {S / 100, 91 * S / 100}, true, h, PALETTE[C_COMPTES], 127);
        if (suppressions > 0)
            dessine_texte_cadre(dc,
                                format_message(load_string(IDS_SUPPRESSIONS_MANUELLES),
                                               {suppressions}),
                                {S / 100, 95 * S / 100}, true, h, PALETTE[C_COMPTES], 127);
        if (m_libelle_zoom && !rapport) {
            // The smaller of two sizes: a side of 960 asks for 40, and a screen 1080 high allows
            // 28.
            const int hz = std::min(MulDiv(S, 20, 480), MulDiv(resolution_verticale(), 20, 768));
            dessine_texte_cadre(dc, u"Zoom x " + show_number(u"%.2f", static_cast<double>(m_facteur_zoom)),
                                {95 * S / 100, 2 * S / 100}, false, hz, PALETTE[C_CONTOUR], 127);
        }
    } else {
        dc.FillSolidRect(CRect(0, 0, S, S), RGB(245, 253, 255));
    }
    if (rapport || !pixels)
        return;
    m_zoom.dessine(dc);
    CCom_Zent* l = lien();
    if (l && l->type_liaison() == LIAISON_USB && appelle(m_environnement.editeur_antibio_ouvert) && m_direct) {
        m_bouton_fond.dessine(dc);
        m_bouton_lumiere_basse.dessine(dc);
        m_bouton_lumiere_haute.dessine(dc);
    }
    if (m_analyse) {
        m_bouton_surimpressions.dessine(dc);
    } else if (m_pas_zoom == 0) {
        // These marks are placed by the display side and do not follow a zoom, so they show only
        // on the unzoomed picture.
        m_marque_premier.dessine(dc, m_nombre_antibiotiques);
        m_indicateur_ordre.dessine(dc, m_nombre_antibiotiques);
        if (m_direct && appelle(m_environnement.attente_camera))
            m_sablier.dessine(dc);
    }
}

// Lists the controls the texts must avoid. Its conditions have to match those at the end of
// dessine, or texts would cover a control or shun an empty spot. The order marks and the hourglass
// are missing because they show only without an analysis, when no disc text is drawn.
std::vector<RectangleTexte> CImageAntibioWnd::controles_dessines() const
{
    const auto carre = [](const ElementSurImage& e) {
        return RectangleTexte{double(e.x), double(e.y), double(e.taille), double(e.taille)};
    };
    std::vector<RectangleTexte> controles{carre(m_zoom)};
    if (m_analyse)
        controles.push_back(carre(m_bouton_surimpressions));
    CCom_Zent* l = lien();
    if (l && l->type_liaison() == LIAISON_USB && appelle(m_environnement.editeur_antibio_ouvert) && m_direct)
        for (const ElementSurImage* b : {static_cast<const ElementSurImage*>(&m_bouton_fond),
                                         static_cast<const ElementSurImage*>(&m_bouton_lumiere_basse),
                                         static_cast<const ElementSurImage*>(&m_bouton_lumiere_haute)})
            controles.push_back(carre(*b));
    return controles;
}

namespace {

// The scale of the whole plate on the screen: a zoom spreads the rings, not
// the letters.
double echelle_plaque(float s, float facteur_zoom, bool rapport)
{
    // s contains the zoom factor, so dividing takes it out: 0.625 / 1.25 gives 0.5 again. The
    // scale of a report contains no zoom and is used as it is.
    return rapport || facteur_zoom <= 0 ? s : s / double(facteur_zoom);
}

} // namespace

double CImageAntibioWnd::taille_police_textes(float s, bool rapport) const
{
    // The picture's height cancels out: unzoomed, the size is the display side over 24, so 20 in a
    // 480-pixel window for a picture of 960 or of 2048.
    return 40.0 * m_hauteur_image / 960 * echelle_plaque(s, m_facteur_zoom, rapport);
}

// Works out the text and position of each disc's code and diameter. It collects the preferred
// places beside the discs, then lets place_textes_disques move them clear of discs, rings,
// controls and each other. dessine draws what comes back.
std::vector<CImageAntibioWnd::TexteDisque> CImageAntibioWnd::textes_disques(float s, CPoint pan, int cote,
                                                                           bool rapport) const
{
    const double f = m_hauteur_image;
    const double taille_police = taille_police_textes(s, rapport);
    // The texts' offsets that follow their letters rather than the picture.
    const double plaque = echelle_plaque(s, m_facteur_zoom, rapport);
    EspaceTextes espace;
    espace.cadre = {0, 0, double(cote), double(cote)};
    // On screen the frame shrinks to the part of the pane really visible, as OnPaint left it; a
    // report uses the full square.
    if (!rapport && !m_partie_visible.IsRectEmpty()) {
        const CRect& v = m_partie_visible;
        const double gauche = std::max(0, int(v.left)), haut = std::max(0, int(v.top));
        espace.cadre = {gauche, haut, std::min(double(cote), double(v.right)) - gauche,
                        std::min(double(cote), double(v.bottom)) - haut};
    }
    // textes and the two lists in preferes grow together, so one index serves them all. The lists
    // of discs and rings are longer when some discs are out of view.
    std::vector<TexteDisque> textes;
    TextesDisques preferes;
    for (int i = 0; i < m_nombre_antibiotiques; ++i) {
        const CDisque_antibiotique& d = m_disques[i];
        if (d.x == 0)
            continue;
        const double cx = d.x * double(s) - pan.x, cy = d.y * double(s) - pan.y;
        // Every disc and ring as drawn now (a ring just dragged included),
        // those of discs out of view too: their rings may reach into it.
        espace.disques.push_back({cx, cy, m_rayon_disque * double(s)});
        const double anneau = d.rayon_zone == 0 ? m_rayon_disque : d.rayon_zone;
        espace.anneaux.push_back({cx, cy, anneau * double(s)});
        // A disc out of the part shown has no text: none is pulled into
        // view beside another disc's ring.
        if (cx < espace.cadre.gauche || cy < espace.cadre.haut || cx >= espace.cadre.gauche + espace.cadre.largeur ||
            cy >= espace.cadre.haut + espace.cadre.hauteur)
            continue;
        TexteDisque t;
        t.disque = i;
        // A place without an interpretation shows its number, counted from 1, in place of a code.
        t.libelle = d.drapeaux[DISQUE_INTERPRETE] ? m_codes[i] : CString::Formatted(u"%d", i + 1);
        const double mm = 2 * pixels_en_mm(d.rayon_zone, m_champ, m_hauteur_image);
        t.diametre = show_number(appelle(m_environnement.etalon_carre) ? u"%.2f" : u"%.1f", mm) + u" mm";
        // The code just above the disc, the diameter just below it (both
        // clear of the disc at every zoom), from just left of its centre.
        const double gauche = entier(cx - 18 * f / 960 * plaque);
        // This distance follows the picture and the letters' share follows the plate. On a
        // 960-pixel picture at 0.5, bord is 22.5 and the code's top lies another 20 higher; one
        // zoom step makes bord about 28 while the 20 stays.
        const double bord = 45 * f / 960 * s;
        const CSize l = taille_texte_contour(t.libelle, taille_police);
        const CSize m = taille_texte_contour(t.diametre, taille_police);
        preferes.libelles.push_back(
            {gauche, double(entier(cy - bord - 40 * f / 960 * plaque)), double(l.cx), double(l.cy)});
        preferes.diametres.push_back({gauche, double(entier(cy + bord)), double(m.cx), double(m.cy)});
        textes.push_back(t);
    }
    // A quarter of the letter size and at least one pixel, so 5 for letters of 20. It serves as
    // the search step and as the margin around the texts.
    const double pas = std::max(1.0, taille_police / 4);
    espace.marge = pas;
    // A report shows no controls, so nothing has to be avoided there.
    if (!rapport)
        espace.obstacles = controles_dessines();
    const TextesDisques places = place_textes_disques(preferes, pas, 12, espace);
    for (size_t k = 0; k < textes.size(); ++k) {
        textes[k].place_libelle = places.libelles[k];
        textes[k].place_diametre = places.diametres[k];
    }
    return textes;
}

// ---- editing

namespace {

double distance(CPoint a, int x, int y) { return std::hypot(double(a.x - x), double(a.y - y)); }

// t is the angle from the disc's centre to the pointer, with y counted upwards. The circle is cut
// into eight sectors centred on the axes and diagonals, and opposite sectors share a cursor: an
// eighth of a turn gives the rising diagonal.
Qt::CursorShape curseur_direction(double t)
{
    const double p = 3.14159265358979323846 / 8;
    if (std::fabs(t) > 7 * p || (t >= -p && t < p))
        return Qt::SizeHorCursor;
    if ((t >= -7 * p && t < -5 * p) || (t >= p && t < 3 * p))
        return Qt::SizeBDiagCursor;
    if ((t >= -5 * p && t < -3 * p) || (t >= 3 * p && t < 5 * p))
        return Qt::SizeVerCursor;
    return Qt::SizeFDiagCursor;
}

} // namespace

bool CImageAntibioWnd::edition_possible() const
{
    // The overlays must be showing, or a press could move a disc that is not seen.
    return appelle(m_environnement.droit_edition) && m_analyse && m_surimpressions;
}

CPoint CImageAntibioWnd::point_image(CPoint c) const
{
    // The offset is in display pixels and is added before dividing: at a scale of 0.625 with an
    // offset of 60, client 240 is picture pixel 480. Rounded to whole pixels, which is enough for
    // hit tests.
    return {entier((c.x + m_decalage.x) / m_echelle + 0.5), entier((c.y + m_decalage.y) / m_echelle + 0.5)};
}

double CImageAntibioWnd::distance_image(CPoint c, const CDisque_antibiotique& d) const
{
    // Unrounded: the pointer's place on the picture, as the drawing maps it.
    const double x = (c.x + m_decalage.x) / double(m_echelle);
    const double y = (c.y + m_decalage.y) / double(m_echelle);
    return std::hypot(x - d.x, y - d.y);
}

void CImageAntibioWnd::commande(int code)
{
    if (m_parent)
        m_parent->OnCmdMsg(m_id, code, nullptr);
}

// Common end of a release and of Escape: frees the mouse grabbed at the press, redraws, and tells
// the parent that the action is over.
void CImageAntibioWnd::fin_action()
{
    if (QWidget* w = widget()) {
        w->releaseMouse();
        w->unsetCursor();
    }
    Invalidate(false);
    commande(CMD_FIN_ACTION);
}

// Recomputes the category from the place's stored thresholds. It runs at each move of a ring drag,
// so the colour follows the pointer before the document hears of the change.
void CImageAntibioWnd::reclasse_zone(int i)
{
    if (i < 0 || i >= NOMBRE_ANTIBIOTIQUES_MAX)
        return;
    SeuilsZone z;
    z.seuil_r = m_seuils_r[i];
    z.seuil_s = m_seuils_s[i];
    z.bas = m_bas[i];
    z.haut = m_haut[i];
    z.marque = m_marques[i];
    z.sans_interpretation = m_sans_interpretation[i];
    // The thresholds meet an integer diameter, while the text beside the ring shows decimals.
    const int d = diametre_entier(m_disques[i].rayon_zone, m_champ, m_hauteur_image);
    m_disques[i].categorie = interprete_zone(d, z, m_norme, VarianteInterpretation::canevas).code;
}

void CImageAntibioWnd::curseur_survol(CPoint point)
{
    QWidget* w = widget();
    if (!w)
        return;
    std::optional<Qt::CursorShape> forme;
    if (m_analyse && m_surimpressions) {
        const CPoint p = point_image(point);
        for (int i = 0; i < m_nombre_antibiotiques; ++i) {
            const CDisque_antibiotique& d = m_disques[i];
            if (d.x == 0)
                continue;
            const double anneau = d.rayon_zone == 0 ? m_rayon_disque : d.rayon_zone;
            const double r = distance(p, d.x, d.y);
            // The same distances and the same order as in OnLButtonDown, ring before disc. The y
            // difference is reversed because picture rows count downwards.
            if (std::fabs(r - anneau) <= 8)
                forme = curseur_direction(std::atan2(double(d.y - p.y), double(p.x - d.x)));
            else if (r <= m_rayon_disque)
                forme = Qt::SizeAllCursor;
        }
    }
    // The hand shows only where neither a disc nor a ring claims the point.
    if (!forme && m_zoome)
        forme = Qt::OpenHandCursor;
    w->setCursor(forme.value_or(Qt::ArrowCursor));
}

// Chooses what the drag will do: a ring first, then a disc, then panning if the picture is zoomed.
// It saves the starting values, which OnMouseMove measures from and OnChar puts back.
void CImageAntibioWnd::OnLButtonDown(CPoint point)
{
    if (!edition_possible() && !m_zoome)
        return;
    const CPoint p = point_image(point);
    m_dernier_point = point;
    if (edition_possible()) {
        for (int i = 0; i < m_nombre_antibiotiques; ++i) {
            CDisque_antibiotique& d = m_disques[i];
            if (d.x == 0)
                continue;
            const double anneau = d.rayon_zone == 0 ? m_rayon_disque : d.rayon_zone;
            const double r = distance(p, d.x, d.y);
            // A ring is caught within 8 picture pixels either way, so one of 100 from 92 to 108.
            // Being tested first, it wins at the edge of a disc without a zone, and the disc
            // itself is taken further in.
            if (std::fabs(r - anneau) <= 8) {
                m_etat = ETAT_ZONE;
                m_deplace_zone = true;
                m_index_glisse = i;
                // Two radii are kept: the recorded one, possibly 0, for undoing, and the one
                // drawn, never below it, from which the drag is measured.
                m_rayon_sauve = d.rayon_zone;
                // Set at the press, so that a release without any move reports the radius
                // unchanged.
                m_nouveau_rayon = d.rayon_zone;
                m_point_saisi = point;
                m_anneau_saisi = anneau;
                m_distance_saisie = distance_image(point, d);
                if (QWidget* w = widget()) {
                    w->grabMouse(QCursor(curseur_direction(std::atan2(double(d.y - p.y), double(p.x - d.x)))));
                }
                return;
            }
            if (r <= m_rayon_disque) {
                m_etat = ETAT_DISQUE;
                m_deplace_disque = true;
                m_index_glisse = i;
                m_centre_sauve = {d.x, d.y};
                m_nouveau_centre = m_centre_sauve;
                m_point_saisi = point;
                // The disc stays inside the view: the drag point is clamped.
                CRect client(0, 0, m_taille_affichage, m_taille_affichage);
                const int marge = entier(m_rayon_disque * m_echelle);
                // Shrinking by the disc's radius leaves the room for its centre. For a disc larger
                // than the view the bounds cross, which is why OnMouseMove raises the upper one to
                // the lower before clamping.
                client.DeflateRect(marge, marge);
                const int dx = point.x - entier(d.x * m_echelle - m_decalage.x);
                const int dy = point.y - entier(d.y * m_echelle - m_decalage.y);
                // Shifted by where on the disc it was grabbed, so the limits apply to the pointer.
                // With a side of 480, a radius of 20 on screen and a grab 5 right of the centre,
                // the pointer may go from 25 to 465.
                client.OffsetRect(dx, dy);
                m_limite = client;
                if (QWidget* w = widget())
                    w->grabMouse(QCursor(Qt::SizeAllCursor));
                return;
            }
        }
    }
    // Reached when no ring or disc was taken, or when editing is not possible.
    if (m_zoome) {
        m_etat = ETAT_DEPLACEMENT;
        m_limite = CRect(0, 0, m_taille_affichage, m_taille_affichage);
        if (QWidget* w = widget())
            w->grabMouse(QCursor(Qt::ClosedHandCursor));
    }
}

void CImageAntibioWnd::OnMouseMove(bool bouton_gauche, CPoint point)
{
    // A held button counts only if OnLButtonDown took the press; otherwise the move is treated as
    // hovering.
    if (!bouton_gauche || m_etat == ETAT_AUCUN) {
        curseur_survol(point);
        return;
    }
    if (m_etat == ETAT_ZONE) {
        // The ring moves by what the pointer moved away from or towards the
        // centre since the press, not to where the pointer is: a pointer
        // back at its distance gives the ring it had, to the last digit.
        CDisque_antibiotique& d = m_disques[m_index_glisse];
        // A ring of 100 pressed at a distance of 103 and dragged to 110 becomes 107. With no
        // difference the recorded radius is used, which keeps a disc without a zone at 0 and not
        // at the disc's own radius.
        const double ecart = distance_image(point, d) - m_distance_saisie;
        double r = ecart == 0 ? m_rayon_sauve : m_anneau_saisi + ecart;
        // A ring pulled inside its disc means no zone, recorded as 0.
        if (r < m_rayon_disque)
            r = 0;
        d.rayon_zone = r;
        m_nouveau_rayon = r;
        reclasse_zone(m_index_glisse);
    } else if (m_etat == ETAT_DISQUE) {
        // The disc moves by the pointer's own move, wherever on it it was
        // grabbed.
        const CPoint c(std::clamp(point.x, m_limite.left, std::max(m_limite.left, m_limite.right)),
                       std::clamp(point.y, m_limite.top, std::max(m_limite.top, m_limite.bottom)));
        // lround treats both directions alike: at a scale of 2, moves of 3 and -3 display pixels
        // give 2 and -2.
        const auto pixels = [this](int ecran) { return static_cast<int>(std::lround(ecran / double(m_echelle))); };
        // Counted from the centre saved at the press and not from the last move, so rounding does
        // not add up during the drag.
        m_nouveau_centre = {m_centre_sauve.x + pixels(c.x - m_point_saisi.x),
                            m_centre_sauve.y + pixels(c.y - m_point_saisi.y)};
        m_disques[m_index_glisse].x = m_nouveau_centre.x;
        m_disques[m_index_glisse].y = m_nouveau_centre.y;
    } else if (m_etat == ETAT_DEPLACEMENT) {
        const int H = m_hauteur_image;
        const int cote = m_source.Width();
        // The image moves with the mouse, never past its edges.
        const double dx = (m_dernier_point.x - point.x) / m_echelle;
        const double dy = (m_dernier_point.y - point.y) / m_echelle;
        // At a scale of 0.625 a move of 10 pixels to the right takes 16 from the left edge, from
        // 96 to 80. With a source of 768 in a picture of 960, the edge stays between 0 and 192.
        const int gauche = std::clamp(entier(m_source.left + dx), 0, std::max(0, H - cote));
        const int haut = std::clamp(entier(m_source.top + dy), 0, std::max(0, H - cote));
        m_source = CRect(gauche, haut, gauche + cote, haut + cote);
        // Derived from the rounded corner, so the marks stay on the picture instead of drifting by
        // fractions.
        m_decalage = {entier(gauche * m_echelle + 0.5), entier(haut * m_echelle + 0.5)};
        m_dernier_point = point;
    }
    Invalidate(false);
}

void CImageAntibioWnd::OnLButtonUp(CPoint)
{
    // The state is cleared before the callback, so code called from there finds no drag in
    // progress.
    const int etat = m_etat;
    m_etat = ETAT_AUCUN;
    m_deplace_zone = m_deplace_disque = false;
    if (etat == ETAT_ZONE || etat == ETAT_DISQUE) {
        const CDisque_antibiotique& d = m_disques[m_index_glisse];
        CNotif_zone n;
        n.id = m_id;
        n.code = etat == ETAT_ZONE ? NOTIF_ZONE_DIAMETRE : NOTIF_DISQUE_DEPLACE;
        n.index = m_index_glisse;
        // Only a ring drag carries a radius; for a moved disc the field is 0 and the position is
        // what counts.
        n.rayon = etat == ETAT_ZONE ? m_nouveau_rayon : 0;
        n.x = d.x;
        n.y = d.y;
        if (m_environnement.sur_zone)
            m_environnement.sur_zone(n);
    }
    // Comes after the callback, so the redraw shows the discs as the owner left them. A plain
    // click ends here too, without a notification of an edit.
    fin_action();
}

void CImageAntibioWnd::OnChar(int caractere)
{
    if (caractere != 27 || m_etat == ETAT_AUCUN)
        return;
    // Only discs and rings are put back, the ring with its category. A pan interrupted by Escape
    // just ends where it is.
    if (m_etat == ETAT_ZONE) {
        m_disques[m_index_glisse].rayon_zone = m_rayon_sauve;
        reclasse_zone(m_index_glisse);
    } else if (m_etat == ETAT_DISQUE) {
        m_disques[m_index_glisse].x = m_centre_sauve.x;
        m_disques[m_index_glisse].y = m_centre_sauve.y;
    }
    m_etat = ETAT_AUCUN;
    m_deplace_zone = m_deplace_disque = false;
    fin_action();
}

void CImageAntibioWnd::OnLButtonDblClk(CPoint point)
{
    // Qt sends the double click in place of the second press. The release that follows finds no
    // state, so it reports no edit and only ends the action.
    m_etat = ETAT_AUCUN;
    m_deplace_zone = m_deplace_disque = false;
    if (QWidget* w = widget())
        w->releaseMouse();
    // Stored in picture pixels before the command goes out, so that the receiver can ask which
    // spot was meant.
    m_point_double_clic = point_image(point);
    commande(CMD_DOUBLE_CLIC_ZONES);
}

void CImageAntibioWnd::OnRButtonDown(CPoint point)
{
    if (!edition_possible() || m_etat == ETAT_ZONE)
        return;
    const int n = m_nombre_antibiotiques;
    int c = 0;
    // Discs fill the front of the array without gaps, so c is both their number and the index of
    // the first free place.
    for (int i = 0; i < n; ++i)
        c += m_disques[i].x != 0 ? 1 : 0;
    const CPoint P = point_image(point);
    m_point_clic_droit = P;
    m_ajout = m_suppression = false;
    CNotif_disques notif;
    notif.id = m_id;
    const double r2 = double(m_rayon_disque) * m_rayon_disque;
    for (int i = 0; i < c; ++i) {
        const double dx = m_disques[i].x - P.x, dy = m_disques[i].y - P.y;
        if (dx * dx + dy * dy < r2) {
            // Copied before the shift overwrites it. From A, B, C, D, a click on B leaves A, C, D
            // and an empty fourth place.
            const CDisque_antibiotique retire = m_disques[i];
            for (int k = i; k < c - 1; ++k)
                m_disques[k] = m_disques[k + 1];
            CDisque_antibiotique& vide = m_disques[c - 1];
            // Taking away a disc that was added by hand cancels the addition and is not counted as
            // a removal, unless it already carried the removal mark. Taking away another disc is
            // counted.
            const bool marque = !retire.drapeaux[DISQUE_AJOUTE] || retire.drapeaux[DISQUE_SUPPRIME];
            vide = CDisque_antibiotique();
            vide.angle = -1;
            vide.categorie = -1;
            vide.drapeaux[DISQUE_INTERPRETE] = 1;
            vide.drapeaux[DISQUE_SUPPRIME] = marque ? 1 : 0;
            m_suppression = true;
            notif.changement = 1;
            notif.index = i;
            m_index_modifie = i;
            --c;
            break;
        }
    }
    // A click beside the discs adds one, provided a place is still free.
    if (!m_suppression && c < n) {
        CDisque_antibiotique& e = m_disques[c];
        // A removal mark waiting on this place is carried over to the new disc, so the count of
        // removals does not drop when a disc is added.
        const std::uint8_t supprime = e.drapeaux[DISQUE_SUPPRIME];
        e = CDisque_antibiotique();
        e.x = P.x;
        e.y = P.y;
        e.categorie = -1;
        e.drapeaux[DISQUE_AJOUTE] = 1;
        e.drapeaux[DISQUE_ZONE_EDITEE] = 1;
        e.drapeaux[DISQUE_SUPPRIME] = supprime;
        m_ajout = true;
        notif.changement = 0;
        ++c;
    }
    // With every place taken and no disc hit, nothing has changed and nothing is reported.
    if (!m_ajout && !m_suppression)
        return;
    // The order decides which antibiotic each disc stands for, as codes and thresholds belong to
    // places. Sixteen places are ordered by rows, using the angle and centre of the detected
    // plate, and other numbers by angle.
    if (n == 16) {
        const BoiteDetectee b = m_environnement.boite ? m_environnement.boite() : BoiteDetectee{};
        ordonne_disques_lignes(m_hauteur_image, m_disques, c, b.angle, b.centre_x, b.centre_y);
    } else {
        ordonne_disques_angle(m_image ? m_image->largeur() : m_hauteur_image, m_hauteur_image, m_disques, n, c);
    }
    // The ordering may have moved the new disc to another place, so it is found again by its
    // coordinates. For a removal the index stays the place the disc had.
    if (m_ajout)
        for (int i = 0; i < c; ++i)
            if (m_disques[i].x == P.x && m_disques[i].y == P.y)
                notif.index = m_index_modifie = i;
    // After the reordering a place may hold a different disc, so the flag and the category are
    // renewed for each place from its own code and thresholds, and the whole list is reported.
    for (int i = 0; i < n; ++i) {
        m_disques[i].drapeaux[DISQUE_INTERPRETE] = !m_codes[i].IsEmpty();
        reclasse_zone(i);
        notif.disques[i] = m_disques[i];
    }
    Invalidate(false);
    if (m_environnement.sur_disques)
        m_environnement.sur_disques(notif);
}

// Cancels a drag of a ring or disc as Escape would and tells whether there was one. Panning sets
// neither flag, so it goes on and the answer is false.
bool CImageAntibioWnd::abandonne_deplacement()
{
    if (!m_deplace_zone && !m_deplace_disque)
        return false;
    OnChar(27);
    return true;
}

// Gives the canvas through its CanevasZones interface; it has no window until Create is called.
std::unique_ptr<CanevasZones> cree_canevas_zones() { return std::make_unique<CImageAntibioWnd>(); }
