#pragma once
// A sample's exclusion list seen by the counting engine.

#include "analysis/contour/contour_comptage.h"
#include "model/exclusion.h"

// Reads the list at every count, so that polygons drawn or removed since the
// last count are taken into account. The list is not owned and must outlive
// the counts that use this view.
class CZones_liste_exclusions : public CZones_exclues {
public:
    explicit CZones_liste_exclusions(const CListe_exclusions& liste) : m_liste(liste) {}

    // A copy of the list scaled by hauteur / 10000, then its even-odd test.
    std::function<bool(int x, int y)> en_pixels(int hauteur) const override;
    // Each polygon scaled the same way: its whole area when every vertex lies
    // inside the outline, else the part inside the circle or rectangle.
    double aire_dans_mire(const CContour_comptage& mire, int hauteur) const override;

private:
    const CListe_exclusions& m_liste;
};
