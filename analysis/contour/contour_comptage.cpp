/*
 * Tests points against a dish outline and rescales it, rounding each scaled coordinate through one
 * shared helper.
 */
#include "analysis/contour/contour_comptage.h"

#include "platform/core/numeric.h"

#include <cstdint>

namespace {

// Takes 64-bit operands so that squared pixel distances don't overflow int.
std::int64_t carre(std::int64_t v)
{
    return v * v;
}

int echelle_valeur(int v, float f)
{
    // Adding 0.5 before truncation rounds positive halves up: 5 at 0.5 gives 3.
    return to_int_trunc(static_cast<float>(v) * f + 0.5f);
}

}  // namespace

bool CContour_comptage::contient(int x, int y) const
{
    if (est_cercle())
        return carre(x - static_cast<std::int64_t>(m_centre.x)) + carre(y - static_cast<std::int64_t>(m_centre.y)) <
               carre(m_rayon - 2);
    if (est_rectangle()) {
        CRect interieur = m_rectangle;
        interieur.DeflateRect(2, 2);
        return interieur.PtInRect({x, y});
    }
    return false;
}

CContour_comptage CContour_comptage::echelle(float f) const
{
    CContour_comptage r = *this;
    r.m_centre = {echelle_valeur(m_centre.x, f), echelle_valeur(m_centre.y, f)};
    r.m_rayon = echelle_valeur(m_rayon, f);
    // Edges round separately, so the width can differ from the scaled width: 1..4 at 0.5 becomes
    // 1..2.
    r.m_rectangle = CRect(echelle_valeur(m_rectangle.left, f), echelle_valeur(m_rectangle.top, f),
                          echelle_valeur(m_rectangle.right, f), echelle_valeur(m_rectangle.bottom, f));
    return r;
}
