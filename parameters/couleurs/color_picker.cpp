/*
 * Lets the user choose a colour with the mouse and keeps it in two forms: an RGB value, and hue,
 * lightness and saturation as fractions of their ranges. PickerWidget turns Qt events into calls
 * to ColorPicker, where a click or drag changes the fractions, rebuilds the RGB value from them
 * and notifies the parent. Painting refills only those images whose flag has been cleared, then
 * puts the markers on top. Mouse input has no effect until a paint has drawn the square.
 */
#include "parameters/couleurs/color_picker.h"

#include "analysis/image/espaces_couleur.h"
#include "platform/core/numeric.h"
#include "platform/ui/painter_dc.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Takes degrees and percents, while the members of ColorPicker hold fractions, hence the factors
// 360 and 100 at the calls.
COLORREF tsl_vers_rgb(float teinte, float luminosite, float saturation)
{
    CComposantes_couleur hsl;
    hsl[0] = teinte;
    hsl[1] = luminosite;
    hsl[2] = saturation;
    return hsl_vers_rgb(hsl);
}

QRgb vers_qt(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

class PickerWidget final : public QWidget {
public:
    PickerWidget(ColorPicker* picker, QWidget* parent) : QWidget(parent), m_picker(picker)
    {
        // OnPaint fills the whole client area itself, so Qt need not erase it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        CPaintDC dc(this);
        m_picker->OnPaint(dc);
    }
    void resizeEvent(QResizeEvent*) override { m_picker->redimensionne(width(), height()); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPoint p = e->position().toPoint();
        m_picker->bouton_enfonce(p.x(), p.y(), e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        const QPoint p = e->position().toPoint();
        m_picker->deplacement(p.x(), p.y(), e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_picker->bouton_relache(); }

private:
    ColorPicker* m_picker;
};

ColorPicker::ColorPicker() = default;

ColorPicker::~ColorPicker()
{
    if (QWidget* w = widget()) {
        Attach(nullptr);
        delete w;
    }
}

bool ColorPicker::Create(const CRect& rect, CWnd* parent)
{
    m_parent = parent;
    auto* w = new PickerWidget(this, parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(k_id));
    w->setWindowTitle(QStringLiteral("Picker"));
    Attach(w);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    redimensionne(rect.Width(), rect.Height());
    w->show();
    return true;
}

// Sets the colour without notifying the parent. The marker is placed in pixels of the current
// square: with a square 170 wide and 200 high, saturation 50 % and hue 90 degrees give (85, 50).
void ColorPicker::definit_couleur(COLORREF couleur)
{
    m_couleur = couleur;
    CComposantes_couleur hsl;
    rgb_vers_hsl(couleur, hsl);
    m_teinte = hsl[0] / 360;
    m_luminosite = hsl[1] / 100;
    m_saturation = hsl[2] / 100;
    m_marque = CPoint(to_int_trunc(m_largeur_carre * static_cast<double>(m_saturation)),
                      to_int_trunc(m_hauteur_carre * static_cast<double>(m_teinte)));
    // The bar's shades depend on hue and saturation; the square is painted at a fixed lightness of
    // 50 and stays valid.
    m_barre_dessinee = false;
    if (IsWindow())
        Invalidate();
}

void ColorPicker::donne_tsl(float& teinte, float& luminosite, float& saturation) const
{
    teinte = m_teinte * 360;
    luminosite = m_luminosite * 100;
    saturation = m_saturation * 100;
}

void ColorPicker::redimensionne(int largeur, int hauteur)
{
    m_largeur_carre = largeur - k_largeur_barre - k_ecart;
    m_hauteur_carre = hauteur;
    m_hauteur_barre = hauteur;
    // Images of the old size are dropped, since prepare_images allocates only when an image is
    // null.
    m_carre = QImage();
    m_barre = QImage();
    m_carre_dessine = false;
    m_barre_dessinee = false;
}

void ColorPicker::couleur_des_fractions()
{
    m_couleur = tsl_vers_rgb(m_teinte * 360, m_luminosite * 100, m_saturation * 100);
}

void ColorPicker::notifie()
{
    if (m_parent)
        m_parent->OnCmdMsg(k_id, k_notification, nullptr);
}

void ColorPicker::clic_barre(int y)
{
    // The mouse handlers pass only y below the height, so the fraction stays under 1: y = 50 on a
    // bar of 200 gives 0.25.
    m_luminosite = static_cast<float>(y) / static_cast<float>(m_hauteur_barre);
    couleur_des_fractions();
    notifie();
}

void ColorPicker::clic_carre(int x, int y, bool ctrl, bool shift)
{
    // Ctrl keeps the marker's column and so the saturation; Shift keeps its row and so the hue.
    if (ctrl)
        x = m_marque.x;
    if (shift)
        y = m_marque.y;
    m_saturation = static_cast<float>(x) / static_cast<float>(m_largeur_carre);
    m_teinte = static_cast<float>(y) / static_cast<float>(m_hauteur_carre);
    couleur_des_fractions();
    notifie();
    // Set after the notification: if the parent answers with definit_couleur, which places the
    // marker from the rounded RGB value, the marker still ends where the mouse put it.
    m_marque = CPoint(x, y);
    m_barre_dessinee = false;
}

void ColorPicker::bouton_enfonce(int x, int y, bool ctrl, bool shift)
{
    if (!m_carre_dessine)
        return;
    if (y < 0 || y >= m_hauteur_carre)
        return;
    // Both limits are exclusive: with a square 170 wide the bar takes x from 181 to 199. A press
    // in the gap changes neither colour nor mode.
    if (x > m_largeur_carre + k_ecart && x < m_largeur_carre + k_ecart + k_largeur_barre) {
        m_mode = glisse_barre;
        clic_barre(y);
    } else if (x >= 0 && x < m_largeur_carre) {
        m_mode = glisse_carre;
        clic_carre(x, y, ctrl, shift);
    }
    Invalidate();
}

void ColorPicker::deplacement(int x, int y, bool ctrl, bool shift)
{
    if (!m_carre_dessine)
        return;
    // Qt keeps sending moves while the button is held outside the window:
    // only positions on the square or the bar count.
    const bool dans_hauteur = y >= 0 && y < m_hauteur_carre;
    // A drag stays with the part where it began: sliding from the square onto the bar leaves the
    // lightness alone.
    if (m_mode == glisse_barre && dans_hauteur && x > m_largeur_carre + k_ecart &&
        x < m_largeur_carre + k_ecart + k_largeur_barre)
        clic_barre(y);
    else if (m_mode == glisse_carre && dans_hauteur && x >= 0 && x < m_largeur_carre)
        clic_carre(x, y, ctrl, shift);
    Invalidate();
}

// The flags tell whether the content is valid, the null tests whether an image exists. A new hue
// thus refills the existing bar image, and a flag is set only after its loop has finished.
void ColorPicker::prepare_images()
{
    if (!m_carre_dessine) {
        if (m_carre.isNull() && m_largeur_carre > 0 && m_hauteur_carre > 0)
            m_carre = QImage(m_largeur_carre, m_hauteur_carre, QImage::Format_RGB32);
        if (m_carre.isNull())
            throw 1;
        for (int j = 0; j < m_hauteur_carre; ++j) {
            auto* ligne = reinterpret_cast<QRgb*>(m_carre.scanLine(j));
            const float t = static_cast<float>(j) / static_cast<float>(m_hauteur_carre) * 360;
            for (int i = 0; i < m_largeur_carre; ++i)
                ligne[i] = vers_qt(tsl_vers_rgb(t, 50, static_cast<float>(i) / static_cast<float>(m_largeur_carre) * 100));
        }
        m_carre_dessine = true;
    }
    if (!m_barre_dessinee) {
        if (m_barre.isNull() && m_hauteur_barre > 0)
            m_barre = QImage(k_largeur_barre, m_hauteur_barre, QImage::Format_RGB32);
        if (m_barre.isNull())
            throw 1;
        for (int i = 0; i < m_hauteur_barre; ++i) {
            const float l = static_cast<float>(i) / static_cast<float>(m_hauteur_barre) * 100;
            const QRgb c = vers_qt(tsl_vers_rgb(m_teinte * 360, l, m_saturation * 100));
            auto* ligne = reinterpret_cast<QRgb*>(m_barre.scanLine(i));
            for (int x = 0; x < k_largeur_barre; ++x)
                ligne[x] = c;
        }
        m_barre_dessinee = true;
    }
}

void ColorPicker::OnPaint(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    auto* p = dynamic_cast<PainterDC*>(&dc);
    if (p && p->painter() && widget())
        p->painter()->fillRect(QRect(0, 0, client.Width(), client.Height()), widget()->palette().color(QPalette::Window));
    try {
        prepare_images();
        if (p && p->painter()) {
            p->painter()->drawImage(0, 0, m_carre);
            p->painter()->drawImage(m_largeur_carre + k_ecart, 0, m_barre);
        }
    } catch (int) {
        // No images this time; the markers are still drawn and the next paint
        // tries again.
    }
    CComposantes_couleur hsl;
    rgb_vers_hsl(m_couleur, hsl);
    dessine_marque(CPoint(m_largeur_carre + k_ecart + k_largeur_barre / 2,
                          to_int_trunc(hsl[1] / 100 * static_cast<double>(m_hauteur_barre))),
                   &dc, CSize(20, 6));
    // The clip is narrowed only after the bar marker is drawn; from here on the square's marker
    // cannot spill into the gap or the bar.
    dc.IntersectClipRect(0, 0, client.Width() - (k_largeur_barre + k_ecart), client.Height());
    dessine_marque(m_marque, &dc, CSize(10, 10));
}

void ColorPicker::dessine_marque(CPoint centre, CDC* dc, CSize taille)
{
    // Right and bottom are derived from left and top plus the size, so odd sizes keep their full
    // extent: width 5 around 10 gives 8 to 13.
    const CRect r(centre.x - taille.cx / 2, centre.y - taille.cy / 2, centre.x - taille.cx / 2 + taille.cx,
                  centre.y - taille.cy / 2 + taille.cy);
    // A bump edge: a raised outer frame around a sunken inner one.
    const auto cadre = [dc](const CRect& q, COLORREF haut_gauche, COLORREF bas_droite) {
        dc->SelectObject(CPen(PS_SOLID, 1, haut_gauche));
        dc->MoveTo(q.left, q.bottom - 1);
        dc->LineTo(q.left, q.top);
        dc->LineTo(q.right - 1, q.top);
        dc->SelectObject(CPen(PS_SOLID, 1, bas_droite));
        dc->LineTo(q.right - 1, q.bottom - 1);
        dc->LineTo(q.left - 1, q.bottom - 1);
    };
    const CPen ancien = dc->GetCurrentPen();
    cadre(r, RGB(227, 227, 227), RGB(105, 105, 105));
    cadre(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), RGB(160, 160, 160), RGB(255, 255, 255));
    dc->SelectObject(ancien);
}
