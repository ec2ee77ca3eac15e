#pragma once
// The outline of the counted area of a plate: a circle for a Petri dish, a
// rectangle for a square support, or the ring grid of a spiral-plated dish.
// The archive form does not hold the kind: whoever reads an outline sets the
// kind first, from the parameter set.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/types.h"

class CArchive;
class CDC;

constexpr int NOMBRE_RAYONS_MIRE = 14;

class CMire {
public:
    CMire() = default;

    void copie(const CMire& autre);
    // This outline becomes the other scaled by f and moved by (dx, dy).
    void copie_echelle(const CMire& autre, float f, int dx, int dy);
    void Serialize(CArchive& ar);
    // The point lies inside the counted area (2 pixels in from the edge).
    bool contient(int x, int y) const;
    // Sector 0..7 of the point seen from the centre, anticlockwise on screen
    // from the left (0) through below (2), right (4) and above (6).
    int direction(int x, int y) const;
    // The resize cursor of the rectangle's corner or edge under the point,
    // or 0.
    int poignee_rectangle(int x, int y, int tolerance) const;
    void dessine(CDC& dc) const;

    bool est_cercle() const;  // kinds with a centre and a radius

    int m_type = MIRE_AUCUNE;
    CPoint m_centre;
    int m_rayon = 0;
    int m_rayons[NOMBRE_RAYONS_MIRE] = {};
    CRect m_rectangle;
    bool m_drapeau = true;
};
