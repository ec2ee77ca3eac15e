/*
 * Builds and draws the outline of a disc that loses a cap to each overlapping neighbour. coupe
 * gets the bisector chord from corde, walks the edges to find where it crosses them, and replaces
 * the stretch between the two crossings by one straight edge. Arc edges are tested by
 * croisements_arc and straight ones by segments_se_coupent. A crossing that falls on a vertex must
 * count for one edge only, otherwise the expected total of two is missed.
 */
#include "parameters/couleurs/disque_zone.h"

#include "platform/core/numeric.h"

#include <cmath>

namespace {

// Twice the signed area of the triangle: with y downward, positive when S lies left of the
// direction P to Q, negative when right. P (0, 0), Q (10, 0), S (5, 3) gives -30, S being below
// the line.
double orient(PointZone P, PointZone Q, PointZone S)
{
    return (S.x - P.x) * (Q.y - P.y) - (S.y - P.y) * (Q.x - P.x);
}

double cross(PointZone U, PointZone V) { return U.x * V.y - U.y * V.x; }
double dot(PointZone U, PointZone V) { return U.x * V.x + U.y * V.y; }
PointZone moins(PointZone U, PointZone V) { return {U.x - V.x, U.y - V.y}; }
double distance2(PointZone U, PointZone V) { return dot(moins(U, V), moins(U, V)); }

CPoint entier(double x, double y) { return {to_int_trunc(x + 0.5), to_int_trunc(y + 0.5)}; }

} // namespace

bool segments_se_coupent(PointZone A, PointZone B, PointZone C, PointZone D)
{
    const double g = orient(A, B, C);
    if (std::fabs(g) < 1e-5)
        return false;
    const double m = orient(A, B, D);
    if (!(std::fabs(m) < 1e-5 || (g > 0) != (m > 0)))
        return false;
    const double a = orient(C, D, A);
    const double b = orient(C, D, B);
    if (a == 0 || b == 0)
        return true;
    return (a > 0) != (b > 0);
}

void intersection_droites(PointZone A, PointZone B, PointZone C, PointZone D, PointZone& out)
{
    // For the lines (0, 0)-(10, 10) and (0, 10)-(10, 0) this is -200, cCD is -100, and both
    // coordinates come out as 5.
    const double den = (B.x - A.x) * (D.y - C.y) - (D.x - C.x) * (B.y - A.y);
    if (den == 0)
        return;
    const double cAB = A.x * B.y - A.y * B.x;
    const double cCD = C.x * D.y - D.x * C.y;
    out.x = (cCD * (B.x - A.x) - cAB * (D.x - C.x)) / den;
    out.y = (cCD * (B.y - A.y) - cAB * (D.y - C.y)) / den;
}

// Needs 0 < d < 2 x radius: d is a divisor, and beyond the diameter the root has a negative
// argument. For centre (0, 0), radius 5 and neighbour (6, 0), h is 4, p1 is (3, -4) and p2 is (3,
// 4).
void CDisque_zone::corde(int x, int y, PointZone& p1, PointZone& p2) const
{
    const int dx = x - m_x;
    const int dy = y - m_y;
    const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double h = std::sqrt(m_rayon * m_rayon - d * d / 4);
    const double mx = m_x + dx / 2.0;
    const double my = m_y + dy / 2.0;
    p1 = {mx + dy * h / d, my - dx * h / d};
    p2 = {mx - dy * h / d, my + dx * h / d};
}

int CDisque_zone::croisements_arc(PointZone A, PointZone B, PointZone Q, PointZone R, PointZone out[2]) const
{
    const PointZone O{static_cast<double>(m_x), static_cast<double>(m_y)};
    // A positive cross product means less than half a turn clockwise from Q, a negative one more
    // than half. The cases below order P and R by these signs, without computing an angle.
    const double cQR = cross(moins(Q, O), moins(R, O));
    int n = 0;
    bool compte[2] = {false, false};
    const PointZone candidats[2] = {A, B};
    for (int k = 0; k < 2; ++k) {
        const PointZone P = candidats[k];
        if (P == Q)
            continue;
        const double cQP = cross(moins(Q, O), moins(P, O));
        bool sur_arc = false;
        if (cQR == 0)
            sur_arc = cQP >= 0;
        else if ((cQP >= 0) == (cQR >= 0))
            // Same half-plane: P comes no later than R when its cotangent from
            // Q is at least R's (cQP is never 0 here unless P is opposite Q,
            // where the quotient is an infinity of the right sign).
            sur_arc = dot(moins(P, O), moins(Q, O)) / cQP >= dot(moins(R, O), moins(Q, O)) / cQR;
        else
            sur_arc = cQR < 0;
        compte[k] = sur_arc;
    }
    // When the chord cuts the radius OQ, the arc starts inside the cap being removed, so it meets
    // B first; otherwise it meets A first. This relies on A and B being corde's p1 and p2 in that
    // order.
    if (compte[0] && compte[1] && segments_se_coupent(A, B, O, Q)) {
        out[0] = B;
        out[1] = A;
        return 2;
    }
    for (int k = 0; k < 2; ++k)
        if (compte[k])
            out[n++] = candidats[k];
    return n;
}

void CDisque_zone::coupe(int x, int y)
{
    const double dx = x - m_x;
    const double dy = y - m_y;
    const double d2 = dx * dx + dy * dy;
    // Outside its contract the chord does not exist: same centre, or discs
    // that do not overlap.
    if (d2 <= 0 || d2 >= 4 * m_rayon * m_rayon)
        return;
    PointZone P1, P2;
    corde(x, y, P1, P2);
    if (m_contour.empty()) {
        // From P2 the arc runs clockwise round the kept side to P1, and the chord closes the
        // outline back to P2.
        m_contour = {{P2.x, P2.y, false}, {P1.x, P1.y, true}};
        return;
    }

    struct Croisement {
        PointZone point;
        size_t sommet;
    };
    std::vector<Croisement> croisements;
    const size_t n = m_contour.size();
    for (size_t i = 0; i < n && croisements.size() < 2; ++i) {
        const ZONE_SOMMET& q = m_contour[i];
        const ZONE_SOMMET& r = m_contour[(i + 1) % n];
        const PointZone Q{q.x, q.y}, R{r.x, r.y};
        if (q.type) {
            if (segments_se_coupent(P1, P2, Q, R)) {
                PointZone I;
                intersection_droites(P1, P2, Q, R, I);
                croisements.push_back({I, i});
            }
        } else {
            PointZone I[2];
            const int k = croisements_arc(P1, P2, Q, R, I);
            for (int j = 0; j < k; ++j)
                croisements.push_back({I[j], i});
        }
    }
    if (croisements.size() != 2)
        return;

    const Croisement c0 = croisements[0], c1 = croisements[1];
    // The new straight edge runs from the crossing nearer P1 to the other one, which keeps the
    // outline clockwise.
    const bool proche_premier = distance2(c1.point, P1) > distance2(c0.point, P1);
    const PointZone pres = proche_premier ? c0.point : c1.point;
    const PointZone loin = proche_premier ? c1.point : c0.point;
    const size_t v_loin = proche_premier ? c1.sommet : c0.sommet;
    const ZONE_SOMMET& suivant = m_contour[(v_loin + 1) % n];

    std::vector<ZONE_SOMMET> nouveaux{{pres.x, pres.y, true}};
    // The far point carries on the rest of the edge it lies on, with that edge's type. If it
    // coincides with the next vertex it is left out, as its edge would have no length.
    if (!(PointZone{suivant.x, suivant.y} == loin))
        nouveaux.push_back({loin.x, loin.y, m_contour[v_loin].type});

    std::vector<ZONE_SOMMET> resultat;
    // When the crossing nearer P1 comes first, the removed stretch lies inside the list; otherwise
    // it wraps round the end. Example: radius 5 at (0, 0), cut toward (6, 0), holds (3, 4) arc and
    // (3, -4) chord. Cutting toward (-6, 0) puts both crossings on the arc and inserts (-3, 4)
    // chord and (-3, -4) arc between the two.
    if (proche_premier) {
        // ... V0, near, far, (vertices after V1) ...
        resultat.assign(m_contour.begin(), m_contour.begin() + static_cast<std::ptrdiff_t>(c0.sommet) + 1);
        resultat.insert(resultat.end(), nouveaux.begin(), nouveaux.end());
        resultat.insert(resultat.end(), m_contour.begin() + static_cast<std::ptrdiff_t>(c1.sommet) + 1, m_contour.end());
    } else if (c0.sommet == c1.sommet) {
        resultat = nouveaux;
    } else {
        // near, far, then the vertices after V0 up to and including V1.
        resultat = nouveaux;
        resultat.insert(resultat.end(), m_contour.begin() + static_cast<std::ptrdiff_t>(c0.sommet) + 1,
                        m_contour.begin() + static_cast<std::ptrdiff_t>(c1.sommet) + 1);
    }
    m_contour = std::move(resultat);
}

void CDisque_zone::dessine(CDC* dc) const
{
    const CPen ancien = dc->SelectObject(CPen(PS_SOLID, 1, RGB(245, 245, 245)));
    dc->Arc(m_x - 2, m_y - 2, m_x + 2, m_y + 2, m_x + 2, m_y, m_x + 2, m_y);
    dc->MoveTo(m_x + 2, m_y);
    dc->LineTo(m_x - 2, m_y);
    dc->MoveTo(m_x, m_y + 2);
    dc->LineTo(m_x, m_y - 2);

    const int r = to_int_trunc(m_rayon + 0.5);
    const CRect carre(m_x - r, m_y - r, m_x + r, m_y + r);
    if (m_contour.empty()) {
        dc->Arc(carre, CPoint(m_x + r, m_y), CPoint(m_x + r, m_y));
    } else {
        const size_t n = m_contour.size();
        for (size_t i = 0; i < n; ++i) {
            const ZONE_SOMMET& s = m_contour[i];
            const ZONE_SOMMET& t = m_contour[(i + 1) % n];
            const CPoint q = entier(s.x, s.y);
            const CPoint suivant = entier(t.x, t.y);
            if (s.type) {
                dc->MoveTo(q);
                dc->LineTo(suivant);
            } else if (!(q == suivant)) {
                // Drawn counter-clockwise from the next vertex back to this
                // one: the same clockwise edge. Equal ends would be a whole circle.
                dc->Arc(carre, suivant, q);
            }
        }
    }
    dc->SelectObject(ancien);
}
