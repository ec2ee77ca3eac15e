#pragma once
// What the counting engine needs of the sample's dish outline and exclusion
// zones. The engine knows nothing of the data model: its owner hands it the
// outline's geometry and a view of the exclusion zones in these forms.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/types.h"

#include <functional>

// Geometry of the dish outline. A rectangle, or the circle of centre
// m_centre and radius m_rayon for a circle and the spiral grids.
struct CContour_comptage {
    static constexpr int nombre_rayons = 14;

    int m_type = MIRE_AUCUNE;  // TYPE_MIRE
    CPoint m_centre;
    int m_rayon = 0;
    // Spiral grids: the ring radii, innermost first (R0 < R1 < ...).
    int m_rayons[nombre_rayons] = {};
    CRect m_rectangle;

    bool est_rectangle() const { return m_type == MIRE_RECTANGLE; }
    bool est_cercle() const
    {
        return m_type == MIRE_CERCLE || m_type == MIRE_SPIRALE_QUADRANTS || m_type == MIRE_SPIRALE_ENTIERE ||
               m_type == MIRE_SPIRALE_QUADRANTS_AUTRES;
    }
    // Inside the counted area, 2 pixels in from the edge: a circle keeps
    // (x - cx)² + (y - cy)² < (r - 2)², a rectangle its inside shrunk by 2 on
    // every side; an outline of no kind holds no point.
    bool contient(int x, int y) const;
    // The outline scaled by f: each value becomes int(v * f + 0.5), single precision.
    CContour_comptage echelle(float f) const;
};

// The sample's exclusion zones. They are kept in units of 1/10000 of the
// picture height; a listing asks once for them at the scale of its picture and
// then tests each colony centre (true: the point lies in a zone).
class CZones_exclues {
public:
    virtual ~CZones_exclues() = default;
    virtual std::function<bool(int x, int y)> en_pixels(int hauteur) const = 0;
    // Area in pixels that the zones, scaled to a picture of `hauteur` rows,
    // take out of the outline: a zone with every vertex inside counts whole,
    // any other only for its part inside.
    virtual double aire_dans_mire(const CContour_comptage& mire, int hauteur) const = 0;
};
