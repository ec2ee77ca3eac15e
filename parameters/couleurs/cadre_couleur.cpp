/*
 * Draws a colour swatch, a shaded disc framed by a vivid border, either into a window or into an
 * image. dessine_cadre_couleur does the drawing for both: CCadrecolore calls it when painting an
 * enabled control, cree_bitmap_couleur on a memory surface. The control keeps its colour as three
 * bytes, repaints when they change and reports clicks to its parent.
 */
#include "parameters/couleurs/cadre_couleur.h"

#include "analysis/image/espaces_couleur.h"
#include "platform/core/numeric.h"
#include "platform/ui/painter_dc.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

bool contour_gris_necessaire(COLORREF couleur)
{
    CComposantes_couleur hsl;
    rgb_vers_hsl(couleur, hsl);
    // Component 1 is the lightness, as the ring code below uses it. A colour this light would
    // hardly stand out from a white background without the grey outline.
    return hsl[1] > 87;
}

void dessine_cadre_couleur(CDC* dc, const CRect& r, COLORREF couleur)
{
    // The rings reach as far as the corners and so overrun the sides of r; the clip cuts them off.
    // It is still in force on dc when the function returns.
    dc->IntersectClipRect(r);
    CComposantes_couleur hsl;
    rgb_vers_hsl(couleur, hsl);
    const double h = r.bottom - r.top, w = r.right - r.left;
    // Half the diagonal, rounded: a 30 by 40 rectangle gives 50 * 0.5 + 0.5 = 25.5, so 25 rings.
    const int n = to_int_trunc(std::sqrt(h * h + w * w) * 0.5 + 0.5);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const CPen ancien = dc->GetCurrentPen();

    // Rings from the outside in, from the colour lightened by 30 and
    // saturated by 10 down to the opposite.
    float L = hsl[1] + 30, S = hsl[2] + 10;
    if (n > 0) {
        // Over all the rings saturation falls by 20 and lightness by 60. With 25 rings the steps
        // are 0.8 and 2.4.
        const float pas_S = 20.0f / static_cast<float>(n);
        const float pas_L = 3 * pas_S;
        for (int i = 0; i < n; ++i) {
            // The running value itself is clamped, so a light colour starts its descent at 100:
            // from a lightness of 90, 25 rings go from 100 to about 42.
            L = std::clamp(L, 0.0f, 100.0f);
            S = std::clamp(S, 0.0f, 100.0f);
            CComposantes_couleur anneau;
            anneau[0] = hsl[0];
            anneau[1] = L;
            anneau[2] = S;
            dc->SelectObject(CPen(PS_SOLID, 2, hsl_vers_rgb(anneau)));
            const CPoint bas(cx, cy + n - i);
            // Equal start and end points make Arc draw the whole ellipse. The radius shrinks by
            // one pixel each time while the pen is two wide, so no gaps show between rings.
            dc->Arc(CRect(cx - n + i, cy - n + i, cx + n - i, cy + n - i), bas, bas);
            L -= pas_L;
            S -= pas_S;
        }
    }

    const COLORREF vive = couleur_vive(couleur);
    dc->SelectObject(CPen(PS_SOLID, 3, vive));
    dc->MoveTo(r.left, r.top + 1);
    dc->LineTo(r.right - 1, r.top + 1);
    dc->MoveTo(r.left + 1, r.top + 1);
    dc->LineTo(r.left + 1, r.bottom - 2);
    dc->MoveTo(r.right - 1, r.bottom - 2);
    dc->LineTo(r.left, r.bottom - 2);
    dc->MoveTo(r.right - 2, r.bottom - 2);
    dc->LineTo(r.right - 2, r.top + 1);

    if (contour_gris_necessaire(couleur)) {
        dc->SelectObject(CPen(PS_SOLID, 1, RGB(100, 100, 100)));
        dc->MoveTo(r.left, r.top);
        dc->LineTo(r.right - 1, r.top);
        dc->LineTo(r.right - 1, r.bottom - 1);
        dc->LineTo(r.left, r.bottom - 1);
        dc->LineTo(r.left, r.top);
    }
    dc->SelectObject(ancien);
}

QImage cree_bitmap_couleur(COLORREF couleur, int taille)
{
    if (taille <= 0)
        return {};
    CMemoryDC dc(taille, taille, RGB(255, 255, 255));
    if (dc.picture().isNull())
        return {};
    dc.SetBkColor(RGB(255, 255, 255));
    const int cote = (3 * taille) / 4;
    // The square takes three quarters of the image, against the right edge and centred vertically:
    // for 32 it is 24 wide, from x = 8 and y = 4.
    const int d = taille - cote;
    dessine_cadre_couleur(&dc, CRect(d, d / 2, taille, cote + d / 2), couleur);
    return dc.picture().copy();
}

void CCadrecolore::prepare_fenetre() { widget()->setCursor(Qt::PointingHandCursor); }

bool CCadrecolore::evenement(QEvent* e)
{
    QWidget* w = widget();
    switch (e->type()) {
    case QEvent::Paint: {
        CPaintDC dc(w);
        OnPaint(dc, CRect(0, 0, w->width(), w->height()), w->isEnabled());
        return true;
    }
    case QEvent::EnabledChange:
        // The enabled and disabled looks differ, so the swatch must be redrawn. Returning false
        // leaves the event to its normal handling as well.
        w->update();
        return false;
    case QEvent::MouseButtonRelease:
        // The colour buttons of the hosts: a click on the swatch is the
        // static control's click notification to its dialog.
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && w->isEnabled() &&
            w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()) && parent_notifie())
            parent_notifie()->OnCmdMsg(static_cast<UINT>(GetDlgCtrlID()), STN_CLICKED, nullptr);
        return false;
    default:
        return false;
    }
}

void CCadrecolore::definit_couleur(int rouge, int vert, int bleu)
{
    // The cast keeps the low eight bits, so 256 would become 0; callers should pass 0 to 255.
    m_rouge = static_cast<BYTE>(rouge);
    m_vert = static_cast<BYTE>(vert);
    m_bleu = static_cast<BYTE>(bleu);
    // The colour may be set before the window exists; it is then just kept for the first paint.
    if (IsWindow())
        Invalidate();
}

void CCadrecolore::OnPaint(CDC& dc, const CRect& client, bool actif) const
{
    if (actif) {
        dessine_cadre_couleur(&dc, client, donne_couleur());
        return;
    }
    // SelectObject returns the object it replaces, so these two hold the caller's pen and brush
    // for the restore below. A disabled swatch is a plain grey box that hides its colour.
    const CPen stylo = dc.SelectObject(CPen(PS_SOLID, 1, RGB(100, 100, 100)));
    const CBrush brosse = dc.SelectObject(CBrush(RGB(200, 200, 200)));
    dc.Rectangle(client);
    dc.SelectObject(stylo);
    dc.SelectObject(brosse);
}
