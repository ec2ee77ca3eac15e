/*
 * Turns one size value into the place of each element over the plate image, and mouse actions into
 * calls on the instrument link or commands to the parent. A place method computes x, y and taille,
 * then moves the child window where there is one; Create applies a place that was stored before
 * it. Pictures are stretched by dessine_image into the caller's context, not by the child windows,
 * so a new picture or place shows when the canvas next paints. Instrument buttons act on their
 * link directly, while the push and zoom controls report through commande.
 */
#include "controls/controles_sur_image.h"

#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "platform/ui/painter_dc.h"
#include "resource_ids.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

namespace {

// "int" of the placement formulas: toward zero.
int entier(double v) { return to_int_trunc(v); }

// The child window: no painting of its own, its mouse to the element.
class FenetreSurImage final : public QWidget {
public:
    FenetreSurImage(ControleSurImage* controle, QWidget* parent) : QWidget(parent), m_controle(controle)
    {
        // With no background fill, what the canvas painted under this window stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
        // Moves must arrive with no button held too: the zoom control changes its cursor as the
        // mouse passes over it.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_controle->OnLButtonDown(point(e));
    }
    // Qt replaces the second press of a quick pair with this event. OnLButtonDblClk falls back to
    // OnLButtonDown, so fast clicking still counts every press.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_controle->OnLButtonDblClk(point(e));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_controle->OnLButtonUp(point(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_controle->OnMouseMove(point(e)); }

private:
    static CPoint point(QMouseEvent* e) { return {e->position().toPoint().x(), e->position().toPoint().y()}; }
    ControleSurImage* m_controle;
};

} // namespace

// ---- pictures ----

void ElementSurImage::charge_image(int id)
{
    // A missing resource or undecodable data leaves a null picture, which dessine_image skips.
    const std::vector<unsigned char> octets = resources().picture(id);
    m_image = octets.empty() ? QImage()
                             : QImage::fromData(octets.data(), static_cast<int>(octets.size()), "PNG");
}

void ElementSurImage::dessine_image(CDC& dc, int px, int py) const
{
    // Only a PainterDC gives access to a QPainter; with another kind of context nothing is drawn.
    auto* surface = dynamic_cast<PainterDC*>(&dc);
    if (!surface || !surface->painter() || m_image.isNull() || taille <= 0)
        return;
    QPainter* p = surface->painter();
    // save and restore keep the smoothing hint from leaking into the canvas's later drawing.
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(QRect(px, py, taille, taille), m_image);
    p->restore();
}

// ---- child windows ----

ControleSurImage::~ControleSurImage()
{
    // The window keeps a raw pointer to this object and calls it on mouse events, so it must not
    // outlive it.
    if (QWidget* w = widget())
        delete w;
}

bool ControleSurImage::Create(CWnd* parent, UINT id)
{
    m_parent = parent;
    auto* w = new FenetreSurImage(this, parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(id));
    Attach(w);
    // The call is virtual, so the zoom control gets its narrower window here. It comes before show
    // so that the window appears in place.
    deplace_fenetre();
    w->show();
    return true;
}

void ControleSurImage::deplace_fenetre()
{
    if (QWidget* w = widget())
        w->setGeometry(x, y, taille, taille);
}

void ControleSurImage::commande(UINT id, int code)
{
    if (m_parent)
        m_parent->OnCmdMsg(id, code, nullptr);
}

// ---- instrument buttons ----

BoutonInstrument::BoutonInstrument(Images images, double facteur_y) : m_images(images), m_facteur_y(facteur_y)
{
    m_image_id = images.eteint_actif;
    charge_image(m_image_id);
}

void BoutonInstrument::place(int w)
{
    taille = w * 45 / 1000;
    x = entier(w - taille * 1.4);
    y = entier(w - taille * m_facteur_y);
    deplace_fenetre();
}

// Picks one of four pictures from the two flags and reloads it on each call. The cursor is set
// only if the window exists, so a call before Create leaves it unset.
void BoutonInstrument::set_etat(bool allume, bool actif)
{
    EnableWindow(actif);
    m_image_id = allume ? (actif ? m_images.allume_actif : m_images.allume_inactif)
                        : (actif ? m_images.eteint_actif : m_images.eteint_inactif);
    charge_image(m_image_id);
    if (QWidget* w = widget())
        w->setCursor(actif ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void BoutonInstrument::OnLButtonDown(CPoint)
{
    // The picture changes when the link reports the new state.
    if (m_liaison)
        bascule(*m_liaison);
}

CControleCapotFondButton::CControleCapotFondButton() : BoutonInstrument({IDB_FOND_BLANC_ACTIF, IDB_FOND_BLANC_INACTIF, IDB_FOND_NOIR_ACTIF, IDB_FOND_NOIR_INACTIF}, 2.45) {}

// The state is asked of the link at the moment of the click, not deduced from the picture, which
// may lag behind.
void CControleCapotFondButton::bascule(EclairageInstrument& l)
{
    if (l.etat_fond())
        l.met_fond_noir();
    else
        l.met_fond_blanc();
}

CControleLumBasButton::CControleLumBasButton() : BoutonInstrument({IDB_LUMIERE_BASSE_ALLUMEE_ACTIF, IDB_LUMIERE_BASSE_ALLUMEE_INACTIF,
                        IDB_LUMIERE_BASSE_ETEINTE_ACTIF, IDB_LUMIERE_BASSE_ETEINTE_INACTIF},
                       1.3) {}

void CControleLumBasButton::bascule(EclairageInstrument& l)
{
    if (l.etat_lumiere_basse())
        l.eteint_lumiere_basse();
    else
        l.allume_lumiere_basse();
}

CControleLumHautButton::CControleLumHautButton() : BoutonInstrument({IDB_LUMIERE_HAUTE_ALLUMEE_ACTIF, IDB_LUMIERE_HAUTE_ALLUMEE_INACTIF,
                        IDB_LUMIERE_HAUTE_ETEINTE_ACTIF, IDB_LUMIERE_HAUTE_ETEINTE_INACTIF},
                       3.6) {}

void CControleLumHautButton::bascule(EclairageInstrument& l)
{
    if (l.etat_lumiere_haute())
        l.eteint_lumiere_haute();
    else
        l.allume_lumiere_haute();
}

// ---- push control ----

CControlSurImage::CControlSurImage(int image_id) : m_image_id(image_id) { charge_image(image_id); }

// Adding 0.5 before truncation rounds to the nearest pixel as long as the value is not negative.
// With w = 820 and s = 0.05, taille is 41.
void CControlSurImage::place(int w, bool alternatif, double s, double a, double b, double c)
{
    taille = entier(w * s + 0.5);
    x = entier(w - taille * (alternatif ? b : a) + 0.5);
    y = entier(w - taille * c + 0.5);
    deplace_fenetre();
    if (QWidget* fenetre = widget())
        fenetre->setCursor(Qt::PointingHandCursor);
}

void CControlSurImage::OnLButtonDown(CPoint)
{
    // The grab lets OnMouseMove see the pointer leave the window. The flag is set before the
    // command, so a handler that asks presse() gets true.
    m_presse = true;
    if (QWidget* w = widget())
        w->grabMouse();
    commande(static_cast<UINT>(m_image_id), code_appui);
}

void CControlSurImage::OnLButtonUp(CPoint)
{
    // Leaving the window already ends the press, so the real button release that follows is
    // ignored and each press sends one release code.
    if (!m_presse)
        return;
    m_presse = false;
    if (QWidget* w = widget())
        w->releaseMouse();
    commande(static_cast<UINT>(m_image_id), code_relache);
}

void CControlSurImage::OnMouseMove(CPoint p)
{
    CRect client;
    GetClientRect(&client);
    if (m_presse && !client.PtInRect(p))
        OnLButtonUp(p);
}

// ---- zoom ----

CControlZoom::CControlZoom() { charge_image(IDB_ZOOM); }

// With w = 820 and no alternative flag, taille is 127 and x is 718, so the picture runs past w to
// 845. The narrower window covers 758 to 805 and stays inside.
void CControlZoom::place(int w, bool alternatif)
{
    taille = w * 156 / 1000;
    x = entier(w - taille * (alternatif ? 1.2 : 0.8));
    y = entier(w - taille * 1.05);
    deplace_fenetre();
}

int CControlZoom::largeur_fenetre() const { return MulDiv(taille, 47, 128); }

void CControlZoom::deplace_fenetre()
{
    if (QWidget* w = widget())
        w->setGeometry(gauche_fenetre(), y, largeur_fenetre(), taille);
}

// Leaves a dead band around the middle. For taille 127 the half is 63 and the margin 5: y up to 58
// is the upper zone, 68 and beyond the lower, 59 to 67 neither.
int CControlZoom::zone_touchee(int py) const
{
    const int s = taille;
    if (py <= s / 2 - s * 6 / 128)
        return zone_haute;
    if (py >= s * 6 / 128 + s / 2)
        return zone_basse;
    return aucune;
}

// From 700 the periods run 200, 175, 150, 125, 100 and then stay at 100.
int CControlZoom::periode_suivante(int periode) { return periode == 700 ? 200 : std::max(100, periode - 25); }

// One hundredth of the screen height, squared to spare a square root: a height of 1080 gives 10
// pixels, hence 100. Without a screen, 768 is assumed.
int CControlZoom::seuil_deplacement()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const int cote = (ecran ? ecran->geometry().height() : 768) / 100;
    return cote * cote;
}

void CControlZoom::OnLButtonDown(CPoint p)
{
    const int zone = zone_touchee(p.y);
    if (zone == aucune)
        return;
    m_direction = zone;
    m_appui = p;
    // The mask turns -1 into 0xFFFF and -2 into 0xFFFE. The first step is sent at once; the timer
    // only adds the repeats.
    commande(k_commande, zone & 0xFFFF);
    m_periode = 700;
    SetTimer(1, static_cast<UINT>(m_periode));
}

void CControlZoom::OnTimer(UINT_PTR id)
{
    // A tick that arrives after arrete finds no direction and sends nothing.
    if (id != 1 || m_direction == aucune)
        return;
    commande(k_commande, m_direction & 0xFFFF);
    m_periode = periode_suivante(m_periode);
    // The timer is set again on each tick because the period shortens as the button stays down.
    SetTimer(1, static_cast<UINT>(m_periode));
}

void CControlZoom::arrete()
{
    KillTimer(1);
    m_direction = aucune;
}

void CControlZoom::OnLButtonUp(CPoint) { arrete(); }

void CControlZoom::OnMouseMove(CPoint p)
{
    // The distance is measured from the point of the press, not from the last move, so slow drift
    // also ends the repeat.
    if (m_direction != aucune) {
        const int dx = p.x - m_appui.x, dy = p.y - m_appui.y;
        if (dx * dx + dy * dy > seuil_deplacement())
            arrete();
    }
    if (QWidget* w = widget())
        w->setCursor(zone_touchee(p.y) == aucune ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// ---- overlays ----

CMarque_premier_disque::CMarque_premier_disque() { charge_image(IDB_PREMIER_DISQUE); }

void CMarque_premier_disque::place(int w)
{
    taille = entier(w * 0.2);
    x = entier(w * 0.52);
    y = entier(w * 0.16);
}

// The place suits plates of 6, 7, 8 and 12 discs; for 16 it shifts left and slightly up. With w =
// 820, (426, 131) becomes (127, 117). Other types get no badge.
void CMarque_premier_disque::dessine(CDC& dc, int type_boite) const
{
    if (taille == 0)
        return;
    if (type_boite == 6 || type_boite == 7 || type_boite == 8 || type_boite == 12)
        dessine_image(dc, x, y);
    else if (type_boite == 16)
        dessine_image(dc, entier(x * 0.3), entier(y * 0.9));
}

namespace {
// The order matters twice: m_images is loaded in it, and image_du_type uses types 1 to 4 as
// indexes into it.
constexpr int k_fleches[5] = {IDB_ORDRE_DISQUES_6, IDB_ORDRE_DISQUES_7, IDB_ORDRE_DISQUES_8, IDB_ORDRE_DISQUES_12,
                               IDB_ORDRE_DISQUES_16};
}

CIndicateur_ordre_disques::CIndicateur_ordre_disques()
{
    for (int k = 0; k < 5; ++k)
        m_images[k].charge_image(k_fleches[k]);
}

void CIndicateur_ordre_disques::place(int w)
{
    taille = w * 80 / 820;
    x = entier(w - taille * 1.5);
    demi_taille = w * 80 / 1640;
    y = demi_taille;
    for (ElementSurImage& e : m_images) {
        // dessine_image scales by the element's own taille, so the size must be copied to each
        // picture or it would draw nothing.
        e.taille = taille;
        e.x = x;
        e.y = y;
    }
}

// Accepts either a number of discs or an index from 0 to 4. Type 3 and type 12 both give the
// 12-disc picture.
int CIndicateur_ordre_disques::image_du_type(int type)
{
    switch (type) {
    case 0:
    case 6: return IDB_ORDRE_DISQUES_6;
    case 7: return IDB_ORDRE_DISQUES_7;
    case 8: return IDB_ORDRE_DISQUES_8;
    case 12: return IDB_ORDRE_DISQUES_12;
    case 16: return IDB_ORDRE_DISQUES_16;
    case 1:
    case 2:
    case 3:
    case 4: return k_fleches[type];
    default: return 0;
    }
}

void CIndicateur_ordre_disques::dessine(CDC& dc, int type) const
{
    const int id = image_du_type(type);
    for (int k = 0; k < 5; ++k)
        if (k_fleches[k] == id)
            m_images[k].dessine_image(dc, x, y);
}

CSablier::CSablier() { charge_image(IDB_SABLIER); }

void CSablier::place(int w)
{
    // For w = 820 the side is 220 and the corner (315, 315), which puts the picture near the
    // middle.
    taille = w * 220 / 820;
    x = entier(w / 2.6);
    y = entier(w / 2.6);
}
