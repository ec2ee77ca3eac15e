// Drawing of the exclusion polygons on the counter canvas.

#include "model/exclusion.h"

#include "platform/core/dc.h"
#include "platform/core/numeric.h"

#include <cmath>

void CExclusion::dessine(CDC& dc, CPoint souris, bool surbrillance, int numero_surbrillance, int numero,
                         CSize ecran) const
{
    if (m_points.empty())
        return;
    // The caller's pen and brush are copied before the first SelectObject and put back on the way
    // out. The early return above comes before the context is touched, so it has nothing to
    // restore.
    const CPen ancien_stylo = dc.GetCurrentPen();
    const CBrush ancienne_brosse = dc.GetCurrentBrush();
    if (!m_fermee) {
        // The pen widens with the screen: a 1280 by 960 screen has a diagonal of 1600 and gets a
        // width of 2, one of 800 gets 1.
        const double diagonale = std::sqrt(static_cast<double>(ecran.cx) * ecran.cx +
                                           static_cast<double>(ecran.cy) * ecran.cy + 0.5);
        dc.SelectObject(CPen(PS_SOLID, MulDiv(to_int_trunc(diagonale), 2, 1600), RGB(255, 0, 0)));
        dc.MoveTo(m_points[0]);
        // PolylineTo leaves the current position on the last vertex, which is where the segment to
        // the pointer must start.
        dc.PolylineTo(m_points.data(), GetSize());
        dc.LineTo(souris);
    } else {
        const bool en_surbrillance = surbrillance && numero_surbrillance == numero;
        const COLORREF couleur = en_surbrillance ? RGB(255, 0, 0) : RGB(3, 152, 233);
        dc.SelectObject(CBrush(HS_BDIAGONAL, couleur));
        dc.SelectObject(CPen(PS_SOLID, en_surbrillance ? 2 : 1, couleur));
        // Without the transparent background, the gaps between the hatch lines would be painted
        // over the picture.
        const int ancien_fond = dc.SetBkMode(TRANSPARENT);
        const int ancien_remplissage = dc.SetPolyFillMode(WINDING);
        dc.Polygon(m_points.data(), GetSize());
        dc.SetPolyFillMode(ancien_remplissage);
        dc.SetBkMode(ancien_fond);
    }
    dc.SelectObject(ancien_stylo);
    dc.SelectObject(ancienne_brosse);
}

void CListe_exclusions::dessine(CDC& dc, CPoint souris, float zoom, int dx, int dy, bool surbrillance,
                                int numero_surbrillance, int premier_numero, CSize ecran) const
{
    int numero = premier_numero;
    for (const auto& polygone : m_polygones) {
        // The scaling and the shift work on a copy, so the stored vertices never change. The shift
        // comes after the scaling, so dx and dy are not multiplied by the zoom.
        CExclusion a_l_ecran;
        a_l_ecran.copie_echelle(*polygone, zoom);
        if (dx != 0 || dy != 0)
            a_l_ecran.deplace(dx, dy);
        // The number is raised before use: with premier_numero 0, the first polygon is compared as
        // number 1.
        a_l_ecran.dessine(dc, souris, surbrillance, numero_surbrillance, ++numero, ecran);
    }
}
