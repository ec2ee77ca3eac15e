#pragma once
// One tolerance disc of the Lab colour plane. Where the discs of two reference
// colours overlap, each is cut by the perpendicular bisector of the two
// centres, so that the overlap is shared out and the zones are drawn as
// separate outlines. The outline is a cyclic list of vertices joined by arcs
// of the circle or by straight chords, always clockwise on the screen (y
// growing downward) and always holding the zone's own centre.

#include "platform/core/dc.h"

#include <vector>

struct ZONE_SOMMET {
    double x = 0;
    double y = 0;
    // True: the edge to the next vertex is a straight chord; false: it runs
    // along the circle, clockwise on the screen.
    bool type = false;
};

struct PointZone {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointZone&, const PointZone&) = default;
};

class CDisque_zone {
public:
    CDisque_zone() = default;
    CDisque_zone(int x, int y, double rayon) : m_x(x), m_y(y), m_rayon(rayon) {}

    // Cuts the outline by the bisector chord toward the neighbouring centre
    // (x, y). Nothing happens unless 0 < distance < 2 x radius.
    void coupe(int x, int y);
    // Outline with the current pen replaced by the zone's own; the DC's brush
    // and clipping apply.
    void dessine(CDC* dc) const;
    // The crossings of chord AB (end points on the circle) with the arc edge
    // from vertex Q to vertex R, in the order the arc meets them from Q.
    int croisements_arc(PointZone A, PointZone B, PointZone Q, PointZone R, PointZone out[2]) const;
    // The end points of the bisector chord toward (x, y): P1 on the left,
    // P2 on the right, seen from the centre looking at the neighbour.
    void corde(int x, int y, PointZone& p1, PointZone& p2) const;

    int x() const { return m_x; }
    int y() const { return m_y; }
    double rayon() const { return m_rayon; }
    // Empty: the whole circle.
    const std::vector<ZONE_SOMMET>& contour() const { return m_contour; }

private:
    int m_x = 0;
    int m_y = 0;
    double m_rayon = 0;
    std::vector<ZONE_SOMMET> m_contour;
};

// True when chord AB crosses the straight edge CD (a chord through C counts
// for the edge that ends at C, not for this one).
bool segments_se_coupent(PointZone A, PointZone B, PointZone C, PointZone D);
// The intersection of the lines AB and CD into `out`; nothing written when
// they are parallel.
void intersection_droites(PointZone A, PointZone B, PointZone C, PointZone D, PointZone& out);
