/*
 * Copies an outline field by field into the engine's type, rectangle and circle values alike
 * whatever the kind, leaving the engine to choose by m_type.
 */
#include "model/adaptateurs_moteur/mire_comptage.h"

CContour_comptage contour_comptage(const CMire& mire)
{
    CContour_comptage c;
    c.m_type = mire.m_type;
    c.m_centre = mire.m_centre;
    c.m_rayon = mire.m_rayon;
    c.m_rectangle = mire.m_rectangle;
    static_assert(CContour_comptage::nombre_rayons == NOMBRE_RAYONS_MIRE, "one ring radius per outline ring");
    for (int j = 0; j < NOMBRE_RAYONS_MIRE; ++j)
        c.m_rayons[j] = mire.m_rayons[j];
    return c;
}
