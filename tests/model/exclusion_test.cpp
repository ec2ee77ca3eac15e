/*
 * Checks exclusion polygons and their lists: areas, point tests, closing while drawing, scaling,
 * archive bytes, copies, deletion and painting. The areas inside a rectangle or a disc are
 * compared with references computed here a second way, in double precision from the same vertices,
 * and those comparisons run each outline in both vertex orders. Archive tests compare the written
 * bytes with a hand-built stream and load them back, while painting goes to a recording device
 * context whose shapes are then read. Each test builds its own polygons through polygone(), so the
 * tests can run in any order.
 */
#include "model/exclusion.h"

#include <utility>

#include "archive_outils.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Points = std::vector<CPoint>;

// Builds an outline from its vertices in the order given. With `fermee` false it stands for one
// still being drawn.
std::unique_ptr<CExclusion> polygone(const Points& points, bool fermee = true)
{
    auto p = std::make_unique<CExclusion>();
    for (const CPoint& pt : points)
        p->Add(pt);
    p->m_fermee = fermee;
    return p;
}

// Takes its argument by value, so the caller's points keep their order. Reversing flips the sign
// of the outline's area, which shows that a result does not depend on the direction it was drawn
// in.
Points inverse(Points p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// ------------------------------------------------ independent references

struct PointD {
    // Doubles, because the references keep the fractions of a crossing that whole-pixel CPoint
    // would lose.
    double x, y;
};

// Shoelace formula, signed by the vertex order. The square (0,0), (10,0), (10,10), (0,10) sums to
// 0 + 100 + 100 + 0 = 200 and gives 100; in reverse order it gives -100. An empty outline gives 0.
double lacet(const std::vector<PointD>& p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointD& a = p[i];
        // The modulo joins the last vertex to the first, so the outline is given without repeating
        // its start.
        const PointD& b = p[(i + 1) % p.size()];
        s += a.x * b.y - a.y * b.x;
    }
    return s / 2;
}

// Polygon clipped by the closed rectangle, one half-plane at a time.
double aire_rectangle_reference(const Points& poly, const CRect& r)
{
    std::vector<PointD> courant;
    for (const CPoint& p : poly)
        courant.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    // Half-planes a*x + b*y <= c.
    const double plans[4][3] = {{-1, 0, -static_cast<double>(r.left)},
                                {1, 0, static_cast<double>(r.right)},
                                {0, -1, -static_cast<double>(r.top)},
                                {0, 1, static_cast<double>(r.bottom)}};
    // Each half-plane clips what the previous one left. Once the outline is empty, the later
    // passes find no edge and the area is 0.
    for (const auto& h : plans) {
        std::vector<PointD> suivant;
        auto dedans = [&](const PointD& p) { return h[0] * p.x + h[1] * p.y <= h[2]; };
        for (size_t i = 0; i < courant.size(); ++i) {
            const PointD& a = courant[i];
            const PointD& b = courant[(i + 1) % courant.size()];
            // The start of the edge goes in before its crossing, which keeps the new outline in
            // drawing order; the end is added on its own turn as the next start.
            if (dedans(a))
                suivant.push_back(a);
            if (dedans(a) != dedans(b)) {
                // How far each end lies beyond the line: positive outside, zero or negative
                // inside. The ends are on different sides here, so fa - fb is not zero. For the
                // side x >= 100 and the edge (50,120) to (150,120), fa = 50, fb = -50 and t = 0.5,
                // which gives (100,120).
                const double fa = h[0] * a.x + h[1] * a.y - h[2];
                const double fb = h[0] * b.x + h[1] * b.y - h[2];
                const double t = fa / (fa - fb);
                suivant.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        courant = suivant;
    }
    // A concave outline cut into several pieces stays one outline here, its pieces joined by edges
    // running along the rectangle's side. Those edges are covered in both directions and cancel
    // out, so the area is still right. The absolute value drops the sign of the vertex order.
    return std::fabs(lacet(courant));
}

// Signed area of the triangle (centre, a, b) inside the disc about the origin.
double triangle_disque(PointD a, PointD b, double r)
{
    // Split the segment where it meets the circle; each piece lies wholly
    // inside (a triangle) or wholly outside (a sector).
    std::vector<double> ts = {0.0, 1.0};
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Coefficients of A t² + B t + C = 0, whose roots are the places along the segment at distance
    // r from the origin; t runs from 0 at `a` to 1 at `b`.
    const double A = dx * dx + dy * dy, B = 2 * (a.x * dx + a.y * dy), C = a.x * a.x + a.y * a.y - r * r;
    const double D = B * B - 4 * A * C;
    // A is 0 when both ends coincide, and dividing by it must be avoided. With D at 0 or below the
    // line at most touches the circle, so there is nothing to split.
    if (A > 0 && D > 0) {
        for (double t : {(-B - std::sqrt(D)) / (2 * A), (-B + std::sqrt(D)) / (2 * A)})
            if (t > 0 && t < 1)
                ts.push_back(t);
    }
    // The crossings were added after 0 and 1; sorted, neighbouring values bound consecutive pieces
    // of the segment.
    std::sort(ts.begin(), ts.end());
    double aire = 0;
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
        const PointD p{a.x + ts[i] * dx, a.y + ts[i] * dy};
        const PointD q{a.x + ts[i + 1] * dx, a.y + ts[i + 1] * dy};
        // No piece crosses the circle between its ends, so its midpoint tells which side the whole
        // piece is on.
        const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2;
        // Twice the signed area of the triangle from the centre. For a piece outside, it serves
        // with the dot product to give the signed angle instead: with r = 1000, p = (1500,0) and q
        // = (0,1500), the angle is a quarter turn and the sector is about 785398.
        const double croix = p.x * q.y - p.y * q.x;
        if (mx * mx + my * my <= r * r)
            aire += croix / 2;
        else
            aire += r * r * std::atan2(croix, p.x * q.x + p.y * q.y) / 2;
    }
    return aire;
}

// Adds the signed parts of the triangles that join the disc's centre to each edge. What lies
// outside the outline is counted once with each sign and cancels, so concave outlines and a centre
// outside the outline need no special case.
double aire_cercle_reference(const Points& poly, int cx, int cy, int r)
{
    double s = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const CPoint& a = poly[i];
        const CPoint& b = poly[(i + 1) % poly.size()];
        // The vertices are shifted so that the centre becomes the origin, which triangle_disque()
        // takes for granted.
        s += triangle_disque({static_cast<double>(a.x - cx), static_cast<double>(a.y - cy)},
                             {static_cast<double>(b.x - cx), static_cast<double>(b.y - cy)}, r);
    }
    return std::fabs(s);
}

// ------------------------------------------------------------ areas

struct CasAire {
    // An outline with the name that a failure message prints.
    const char* nom;
    Points points;
};

TEST(Exclusion, AreaInsideARectangleAgreesWithClipping)
{
    const CRect rect(100, 100, 300, 250);
    const CasAire cas[] = {
        {"inside", {{150, 150}, {250, 160}, {200, 240}}},
        {"outside", {{400, 400}, {500, 400}, {450, 500}}},
        {"outside, around a corner", {{320, 50}, {350, 300}, {310, 300}}},
        {"straddling the left side", {{50, 120}, {150, 120}, {150, 200}, {50, 200}}},
        {"cutting a corner", {{250, 40}, {360, 40}, {360, 150}}},
        {"covering the rectangle", {{0, 0}, {400, 0}, {400, 400}, {0, 400}}},
        {"notch from the top", {{0, 0}, {140, 0}, {140, 180}, {160, 180}, {160, 0}, {400, 0}, {400, 400}, {0, 400}}},
        {"bump above the top", {{0, 150}, {120, 150}, {120, 50}, {180, 50}, {180, 150}, {400, 150}, {400, 400}, {0, 400}}},
        {"U through top and bottom", {{120, 50}, {140, 50}, {140, 280}, {260, 280}, {260, 50}, {280, 50}, {280, 300}, {120, 300}}},
        {"arms through the bottom", {{130, 200}, {150, 200}, {150, 270}, {250, 270}, {250, 200}, {270, 200}, {270, 290}, {130, 290}}},
        {"concave arrow across two sides", {{50, 50}, {220, 90}, {180, 130}, {330, 280}, {290, 320}, {140, 170}, {90, 220}}},
        {"concave over a corner", {{250, 50}, {350, 50}, {350, 300}, {320, 300}, {320, 120}, {280, 200}, {250, 200}}},
        {"vertex on the right side", {{250, 150}, {300, 200}, {350, 150}, {300, 120}}},
        {"edge along the top side", {{50, 100}, {350, 100}, {350, 50}, {50, 50}}},
        {"edge along the top, inside below", {{50, 100}, {350, 100}, {350, 180}, {50, 180}}},
        {"edge through a corner", {{50, 50}, {150, 150}, {0, 200}}},
        {"touching a corner from outside", {{300, 250}, {350, 260}, {340, 300}}},
        {"side shared with the rectangle", {{100, 100}, {200, 100}, {200, 250}, {100, 250}, {60, 175}}},
    };
    for (const CasAire& c : cas) {
        // Both drawing directions must give the same area, with no change of sign.
        for (const Points& points : {c.points, inverse(c.points)}) {
            std::unique_ptr<CExclusion> p = polygone(points);
            // Computed from the very points given to `p`. The tolerance grows with it: an outline
            // covering the 200 x 150 rectangle has 30000 and may be off by 150 + 60 = 210.
            const double reference = aire_rectangle_reference(points, rect);
            // Crossings are rounded to whole pixels: allow half a pixel
            // along each crossed edge.
            EXPECT_NEAR(p->aire_dans_rectangle(rect), reference, 0.005 * reference + 60.0) << c.nom;
        }
    }
}

// With crossings on whole pixels there is nothing to round, so the tolerance falls to 1e-9. The
// notch, for instance, takes 20 x 30 out of 100 x 100 and leaves 9400, and the two arms, each 20
// wide, leave 4000.
TEST(Exclusion, AreaInsideARectangleIsExactWhenCrossingsFallOnPixels)
{
    const CRect rect(0, 0, 100, 100);
    const CasAire cas[] = {
        {"notch", {{-10, -10}, {40, -10}, {40, 30}, {60, 30}, {60, -10}, {110, -10}, {110, 110}, {-10, 110}}},
        {"bump", {{-10, 50}, {20, 50}, {20, -20}, {60, -20}, {60, 50}, {110, 50}, {110, 110}, {-10, 110}}},
        {"two arms", {{10, -10}, {30, -10}, {30, 120}, {70, 120}, {70, -10}, {90, -10}, {90, 130}, {10, 130}}},
        {"diamond over the centre", {{50, -50}, {150, 50}, {50, 150}, {-50, 50}}},
        {"square across the right side", {{50, 20}, {150, 20}, {150, 80}, {50, 80}}},
    };
    for (const CasAire& c : cas) {
        for (const Points& points : {c.points, inverse(c.points)}) {
            std::unique_ptr<CExclusion> p = polygone(points);
            EXPECT_NEAR(p->aire_dans_rectangle(rect), aire_rectangle_reference(points, rect), 1e-9) << c.nom;
        }
    }
}

TEST(Exclusion, AreaInsideADiscAgreesWithClipping)
{
    // A large radius keeps the whole-pixel error small beside the area: the tolerance used below,
    // 0.05 % of the disc, is about 1571 square pixels out of 3141593.
    const int cx = 2000, cy = 2000, r = 1000;
    const CasAire cas[] = {
        {"inside", {{1800, 1800}, {2300, 1900}, {2000, 2400}}},
        {"outside", {{3500, 3500}, {3900, 3500}, {3700, 3900}}},
        {"outside next to the circle", {{2800, 2800}, {3200, 2800}, {3200, 3200}}},
        {"surrounding the disc", {{500, 500}, {3500, 500}, {3500, 3500}, {500, 3500}}},
        {"half plane through the centre", {{2000, 500}, {3500, 500}, {3500, 3500}, {2000, 3500}}},
        {"one vertex inside", {{2500, 2000}, {3500, 1500}, {3500, 2500}}},
        {"strip crossing twice", {{500, 1900}, {3500, 1900}, {3500, 2100}, {500, 2100}}},
        {"notch into the disc", {{500, 500}, {1900, 500}, {1900, 2300}, {2100, 2300}, {2100, 500}, {3500, 500}, {3500, 3500}, {500, 3500}}},
        {"two arms through the disc", {{1500, 500}, {1700, 500}, {1700, 3500}, {2300, 3500}, {2300, 500}, {2500, 500}, {2500, 3700}, {1500, 3700}}},
        {"concave star", {{2000, 700}, {2250, 1800}, {3300, 2000}, {2250, 2200}, {2000, 3300}, {1750, 2200}, {700, 2000}, {1750, 1800}}},
        {"concave across the edge", {{1200, 1200}, {3400, 1500}, {2100, 2100}, {3300, 2900}, {1500, 3100}}},
        {"vertex on the circle", {{3000, 2000}, {3500, 1600}, {3500, 2400}}},
        {"chord between two vertices on the circle", {{3000, 2000}, {2000, 3000}, {3500, 3500}}},
        {"chord, the disc side", {{3000, 2000}, {2000, 3000}, {1500, 1500}}},
    };
    for (const CasAire& c : cas) {
        for (const Points& points : {c.points, inverse(c.points)}) {
            std::unique_ptr<CExclusion> p = polygone(points);
            const double reference = aire_cercle_reference(points, cx, cy, r);
            // Crossings are truncated to whole pixels: a few pixels along
            // each crossed edge.
            EXPECT_NEAR(p->aire_dans_cercle(cx, cy, r), reference, 0.0005 * std::numbers::pi * r * r) << c.nom;
        }
    }
    // Wholly inside: its own area; surrounding: the disc.
    std::unique_ptr<CExclusion> dedans(polygone(cas[0].points));
    // The three outlines checked here are picked by their position in the table (0, 3 and 1), so a
    // row inserted before them would change what is tested. This one has an area of 140000.
    EXPECT_NEAR(dedans->aire_dans_cercle(cx, cy, r), dedans->aire(), 1e-6);
    std::unique_ptr<CExclusion> autour(polygone(cas[3].points));
    // Compared almost to the last bit: no rounded crossing may enter the result when the outline
    // surrounds the disc.
    EXPECT_DOUBLE_EQ(autour->aire_dans_cercle(cx, cy, r), std::numbers::pi * r * r);
    std::unique_ptr<CExclusion> loin(polygone(cas[1].points));
    EXPECT_EQ(loin->aire_dans_cercle(cx, cy, r), 0.0);
}

// ------------------------------------------------------- point tests

// Vertices and outlines read from a file may lie anywhere in the int range.
// Each case once crashed (an edge entering a tiny disc whose discriminant
// rounds to zero left no crossing to read) or overflowed; now each gives an
// area between 0 and the outline's own, and the point tests answer.
TEST(Exclusion, FarVerticesAndTinyOutlinesGiveBoundedAreas)
{
    // The ends of the int range. The difference between them does not fit in an int, which is what
    // these outlines put to the test.
    constexpr int M = INT_MAX, m = INT_MIN;
    struct Cas {
        const char* nom;
        Points points;
        int cx, cy, r;
        CRect rectangle;
        double aire_disque;      // expected area inside the disc; < 0: only bounded
        double aire_rectangle;   // same inside the rectangle
        // Whether the centre counts as inside. It sits on a vertex in the first case and on an
        // edge in the last, both expected to be outside. In the far triangle the long edge passes
        // about half a pixel from (0,0), which leaves the centre just out.
        bool centre_dedans;
    } cas[] = {
        {"far edges into a tiny disc", {{0, 0}, {2000000000, 1}, {0, 2000000000}}, 0, 0, 1, CRect(0, 0, 1, 1), -1, -1,
         false},
        {"whole int range around the dish", {{m, m}, {M, m}, {M, M}, {m, M}}, 0, 0, 50, CRect(-50, -50, 50, 50),
         std::numbers::pi * 2500, 10000, true},
        {"far triangle through the dish", {{m, 0}, {M, 1}, {0, M}}, 0, 0, 40, CRect(-40, -40, 40, 40), -1, -1, false},
        {"dish at the end of the range", {{M - 10, M - 10}, {M, M - 10}, {M, M}}, M - 5, M - 5, 3,
         CRect(M - 8, M - 8, M - 1, M - 1), -1, -1, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::unique_ptr<CExclusion> p(polygone(c.points));
        const double disque = std::numbers::pi * static_cast<double>(c.r) * c.r;
        const double dans_disque = p->aire_dans_cercle(c.cx, c.cy, c.r);
        EXPECT_GE(dans_disque, 0.0);
        // The added 4 matters for tiny discs, where a crossing moved by one pixel weighs as much
        // as the disc itself: radius 1 has an area of 3.14 and is allowed about 7.2.
        EXPECT_LE(dans_disque, disque * 1.01 + 4);
        if (c.aire_disque >= 0) {
            EXPECT_NEAR(dans_disque, c.aire_disque, c.aire_disque * 0.01);
        }
        const CRect& rc = c.rectangle;
        // The sides are turned into doubles before the subtraction, so the expected value itself
        // cannot overflow.
        const double rectangle = (static_cast<double>(rc.right) - rc.left) * (static_cast<double>(rc.bottom) - rc.top);
        const double dans_rectangle = p->aire_dans_rectangle(rc);
        EXPECT_GE(dans_rectangle, 0.0);
        EXPECT_LE(dans_rectangle, rectangle + 1);
        if (c.aire_rectangle >= 0) {
            EXPECT_DOUBLE_EQ(dans_rectangle, c.aire_rectangle);
        }
        EXPECT_EQ(p->contient_point(c.cx, c.cy), c.centre_dedans);
        // Every outline here has a vertex outside its disc, so none is contained, not even the one
        // whose vertex is the centre.
        EXPECT_FALSE(p->est_dans_cercle(c.cx, c.cy, c.r));
        EXPECT_TRUE(std::isfinite(p->aire()));
    }
}

TEST(Exclusion, AreaAndPointTests)
{
    std::unique_ptr<CExclusion> carre(polygone({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    EXPECT_EQ(carre->aire(), 100.0f);
    EXPECT_TRUE(carre->contient_point(5, 5));
    // On an edge, the left side belongs to the square and the right side does not: x = 0 is inside
    // below, x = 10 is outside here.
    EXPECT_FALSE(carre->contient_point(10, 5));
    EXPECT_TRUE(carre->contient_point(0, 5));
    EXPECT_FALSE(carre->contient_point(15, 5));

    EXPECT_TRUE(carre->est_dans_rectangle(CRect(0, 0, 10, 10)));  // right and bottom edges included
    // One pixel less on the right leaves the vertices at x = 10 outside, and one vertex outside is
    // enough to refuse.
    EXPECT_FALSE(carre->est_dans_rectangle(CRect(0, 0, 9, 10)));
    EXPECT_FALSE(carre->est_dans_rectangle(CRect(1, 0, 10, 10)));
    EXPECT_TRUE(carre->est_dans_cercle(5, 5, 8));   // 5*5 + 5*5 = 50 <= 64
    EXPECT_FALSE(carre->est_dans_cercle(5, 5, 7));  // 50 > 49
    // An outline without vertices has none that could be outside, so it is contained even in a
    // disc of radius 0.
    EXPECT_TRUE(CExclusion().est_dans_cercle(0, 0, 0));

    std::unique_ptr<CExclusion> en_l(polygone({{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 20}, {0, 20}}));
    // A bar of 20 x 5 and a leg of 5 x 15 below it: 100 + 75 = 175.
    EXPECT_EQ(en_l->aire(), 175.0f);
    EXPECT_TRUE(en_l->contient_point(2, 15));
    // Inside the bounding box but in the hollow of the L, so a test on the box alone would get
    // this wrong.
    EXPECT_FALSE(en_l->contient_point(10, 10));
}

// ajoute_point() returns true when the click closes the outline. It compares the squared distance
// to the first vertex, measured on screen, with a limit that follows the screen's size.
TEST(Exclusion, DrawingClosesNearTheFirstVertexOnScreen)
{
    const CSize ecran(1280, 1024);  // (1280^2 + 1024^2) / 16384 = 164
    CExclusion p;
    EXPECT_FALSE(p.ajoute_point({100, 100}, 1.0f, ecran));
    EXPECT_FALSE(p.ajoute_point({200, 100}, 1.0f, ecran));
    EXPECT_FALSE(p.ajoute_point({200, 200}, 1.0f, ecran));
    EXPECT_FALSE(p.ajoute_point({100, 113}, 1.0f, ecran));  // 169 > 164: a vertex
    EXPECT_EQ(p.GetSize(), 4);
    // The distance is multiplied by the zoom before the comparison: 10² + 10² = 200, times 2² =
    // 800, well above the limit.
    EXPECT_FALSE(p.ajoute_point({110, 110}, 2.0f, ecran));  // 200 x 4 on screen
    // 8² + 10² is exactly the limit, which still closes.
    EXPECT_TRUE(p.ajoute_point({108, 110}, 1.0f, ecran));   // 164: closes, not added
    EXPECT_EQ(p.GetSize(), 5);
}

// At 0.1, 5 becomes 0.5 and goes to 1, -5 goes to -1, and 3 becomes 0.3 and goes to 0. At 2.5, 5
// becomes 12.5 and goes to 13, and -15 goes to -38.
TEST(Exclusion, ScalingRoundsHalvesAwayFromZero)
{
    std::unique_ptr<CExclusion> p(polygone({{5, -5}, {15, -15}, {3, 7}}, false));
    CExclusion copie;
    // Scales into another outline; `p` is left as it was, which the next scaling, done in place
    // from the same vertices, relies on.
    copie.copie_echelle(*p, 0.1f);
    EXPECT_EQ(copie.points(), (Points{{1, -1}, {2, -2}, {0, 1}}));
    EXPECT_FALSE(copie.m_fermee);
    p->met_a_echelle(2.5f);
    EXPECT_EQ(p->points(), (Points{{13, -13}, {38, -38}, {8, 18}}));
    p->deplace(1, -1);
    EXPECT_EQ(p->points()[0], CPoint(14, -14));
}

// ------------------------------------------------------------- archive

TEST(ListeExclusions, StoresImagePixelsAndLoadsClosedPolygons)
{
    CListe_exclusions liste;
    liste.AddTail(polygone({{5, 10}, {25, 10}, {15, 35}}, false));
    // Scale 2000 stands for 2000 / 10000 = 0.2. The expected stream is the polygon count, then the
    // point count and the x, y pairs: (5,10) is stored as (1,2) and (15,35) as (3,7). Nothing in
    // it says whether the outline was closed.
    const Octets octets = ecrit([&](CArchive& ar) { liste.serialise(ar, 2000); });
    // Coordinates times 0.2, halves away from zero.
    EXPECT_EQ(octets, Flux().i(1).i(3).i(1).i(2).i(5).i(2).i(3).i(7).octets());

    CListe_exclusions relue;
    EXPECT_EQ(lit(octets, [&](CArchive& ar) { relue.serialise(ar, 2000); }), 0u);
    ASSERT_EQ(relue.GetCount(), 1);
    const CExclusion& p = **relue.begin();
    // The outline was open when stored; loading makes it closed.
    EXPECT_TRUE(p.m_fermee);
    // The round trip is exact because each coordinate is a multiple of 5. A 12 would be stored as
    // 2 and come back as 10.
    EXPECT_EQ(p.points(), (Points{{5, 10}, {25, 10}, {15, 35}}));

    // Scale 0 means 10000: the coordinates stand as they are.
    CListe_exclusions brute;
    lit(octets, [&](CArchive& ar) { brute.serialise(ar, 0); });
    EXPECT_EQ((*brute.begin())->points(), (Points{{1, 2}, {5, 2}, {3, 7}}));
}

// A negative count is refused as a bad index, while a count larger than the data must end as an
// end of file. An error of another type, such as a failed allocation for the claimed number of
// points, would escape the catch below and fail the test.
TEST(ListeExclusions, DamagedCountsRaiseArchiveErrors)
{
    struct Cas {
        const char* nom;
        Octets octets;
        int cause;
    };
    const Cas cas[] = {
        {"negative polygon count", Flux().i(-1).octets(), CArchiveException::badIndex},
        {"negative point count", Flux().i(1).i(-3).octets(), CArchiveException::badIndex},
        {"huge polygon count", Flux().i(2000000000).i(0).octets(), CArchiveException::endOfFile},
        {"huge point count", Flux().i(1).i(1000000000).i(1).i(2).octets(), CArchiveException::endOfFile},
        {"truncated point", Flux().i(1).i(2).i(1).i(2).i(3).octets(), CArchiveException::endOfFile},
    };
    for (const Cas& c : cas) {
        CListe_exclusions liste;
        try {
            lit(c.octets, [&](CArchive& ar) { liste.serialise(ar, 0); });
            // Reached only when the load raised nothing, which is a failure for every row.
            ADD_FAILURE() << c.nom << ": no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.nom;
        }
    }
}

// ------------------------------------------------------------ values

TEST(ListeExclusions, ACopyHoldsPolygonsOfItsOwn)
{
    CListe_exclusions session;
    session.AddTail(polygone({{0, 0}, {10, 0}, {10, 10}}));
    session.AddTail(polygone({{20, 20}, {30, 20}, {30, 30}, {20, 30}}));
    // Every way a list is copied: construction, assignment, copie().
    CListe_exclusions construite(session);
    CListe_exclusions affectee;
    // The target already holds a polygon, to show that assignment replaces the contents; copie()
    // adds to them instead, as the self-copy further down shows.
    affectee.AddTail(polygone({{1, 1}, {2, 1}, {2, 2}}));
    affectee = session;
    CListe_exclusions ajoutee;
    ajoutee.copie(session);
    for (CListe_exclusions* copie : {&construite, &affectee, &ajoutee}) {
        EXPECT_TRUE(copie->est_egal(session));
        // Different addresses, so equal contents do not hide a shared polygon.
        EXPECT_NE(*copie->begin(), *std::as_const(session).begin());
        // Moving, scaling or deleting the copy's polygons leaves the
        // original's as they were.
        (*copie->begin())->deplace(5, 5);
        copie->met_a_echelle(2.0f);
        // Polygons are numbered from 1 here: this removes the second and last one.
        copie->supprime(2);
        EXPECT_EQ((*session.begin())->points(), (Points{{0, 0}, {10, 0}, {10, 10}}));
        EXPECT_EQ(session.GetCount(), 2);
    }
    // The original deleted: the copies keep theirs.
    const CListe_exclusions gardee(session);
    session.libere();
    EXPECT_EQ(gardee.GetCount(), 2);
    EXPECT_EQ((*gardee.begin())->aire(), 50.0f);
    session = gardee;
    // Assignment must not empty the list before reading from it, since source and target are the
    // same here.
    session = session;  // onto itself: unchanged
    EXPECT_TRUE(session.est_egal(gardee));
    // The source grows while it is being read, so the copy must stop after the 2 polygons present
    // at the start and give 4.
    session.copie(session);  // its own end: each polygon once more
    EXPECT_EQ(session.GetCount(), 4);

    // Starts at -1 so that the 0 written on a miss can be told from a variable left untouched. On
    // a hit it gets the polygon's number from 1: (25,25) lies in the second one.
    int numero = -1;
    EXPECT_FALSE(gardee.exclusion_sous_point(15, 15, numero));
    EXPECT_EQ(numero, 0);
    EXPECT_TRUE(gardee.exclusion_sous_point(25, 25, numero));
    EXPECT_EQ(numero, 2);
    EXPECT_TRUE(gardee.contient_point(8, 2));
}

// fermees() returns a separate list with copies of the closed polygons, so it keeps the state of
// the moment it was called.
TEST(ListeExclusions, ThePolygonBeingDrawnIsNoPartOfTheClosedOnes)
{
    CListe_exclusions session;
    session.AddTail(polygone({{0, 0}, {10, 0}, {10, 10}}));
    session.AddTail(polygone({{20, 20}, {30, 20}}, false));
    EXPECT_EQ(session.nombre_fermees(), 1);
    CListe_exclusions fermees = session.fermees();
    ASSERT_EQ(fermees.GetCount(), 1);
    EXPECT_TRUE((*fermees.begin())->m_fermee);
    // Finishing the open one later changes the session's list only.
    (*std::next(session.begin()))->Add({20, 30});
    (*std::next(session.begin()))->m_fermee = true;
    // The count follows the flag at once: closing the second outline turns 1 into 2 here, while
    // the list taken earlier still has its single polygon.
    EXPECT_EQ(session.nombre_fermees(), 2);
    EXPECT_EQ(fermees.GetCount(), 1);
}

// ------------------------------------------------------------ drawing

TEST(ListeExclusions, DrawsClosedPolygonsHatchedAndTheOpenOneToTheMouse)
{
    CListe_exclusions liste;
    liste.AddTail(polygone({{10, 10}, {20, 10}, {20, 20}}));
    liste.AddTail(polygone({{40, 40}, {50, 40}, {50, 50}}));
    liste.AddTail(polygone({{60, 60}, {70, 60}}, false));
    RecordingDC dc;
    const CPen stylo_avant = dc.GetCurrentPen();
    // Zoom 2 and offset (5,0) place the vertex (10,10) at (25,20). The first number is 1, so the
    // closed polygons are numbers 2 and 3, and the highlighted number 3 falls on the second of
    // them.
    liste.dessine(dc, {100, 100}, 2.0f, 5, 0, true, 3, 1, CSize(1600, 1200));

    const auto polygones = dc.de_forme(RecordingDC::Forme::polygone);
    // The open outline must not come out as a filled polygon, hence two and not three. The
    // assertion stops the test before a missing one is read.
    ASSERT_EQ(polygones.size(), 2u);
    // Scaled by the zoom, moved by the offset.
    EXPECT_EQ(polygones[0].points, (Points{{25, 20}, {45, 20}, {45, 40}}));
    EXPECT_EQ(polygones[0].brosse, CBrush(HS_BDIAGONAL, RGB(3, 152, 233)));
    EXPECT_EQ(polygones[0].stylo, CPen(PS_SOLID, 1, RGB(3, 152, 233)));
    // Numbered from the first number + 1: the second one is highlighted.
    EXPECT_EQ(polygones[1].brosse, CBrush(HS_BDIAGONAL, RGB(255, 0, 0)));
    EXPECT_EQ(polygones[1].stylo, CPen(PS_SOLID, 2, RGB(255, 0, 0)));
    EXPECT_EQ(polygones[1].fond, TRANSPARENT);
    EXPECT_EQ(polygones[1].remplissage, WINDING);

    // The open one: a red line through its vertices, then to the mouse.
    const auto lignes = dc.de_forme(RecordingDC::Forme::lignes);
    ASSERT_FALSE(lignes.empty());
    // The mouse position is already in screen coordinates: it is neither zoomed nor moved.
    EXPECT_EQ(lignes.back().points.back(), CPoint(100, 100));
    EXPECT_EQ(lignes.back().stylo, CPen(PS_SOLID, 3, RGB(255, 0, 0)));  // 2000 x 2 / 1600, rounded
    // The caller's context comes back as it was given: the pen is the one selected before, and the
    // background mode, transparent for the hatching, is opaque again.
    EXPECT_EQ(dc.GetCurrentPen(), stylo_avant);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

}  // namespace

TEST(ListeExclusions, DeletingOnePolygonKeepsTheOthersInOrder)
{
    CListe_exclusions session;
    session.AddTail(polygone({{0, 0}, {10, 0}, {10, 10}}));
    session.AddTail(polygone({{20, 20}, {30, 20}, {30, 30}, {20, 30}}));
    session.AddTail(polygone({{40, 40}, {50, 40}, {50, 50}}));
    const CListe_exclusions echantillon(session);
    // Keeps the address of the third polygon, to check later that it moves up as the same object
    // and not as a rebuilt copy.
    const CExclusion* troisieme = *std::next(session.begin(), 2);
    // Outside the list: nothing.
    session.supprime(0);
    // With three polygons the valid numbers are 1 to 3, so 0 and 4 fall just outside at each end.
    session.supprime(4);
    EXPECT_EQ(session.GetCount(), 3);
    session.supprime(2);
    ASSERT_EQ(session.GetCount(), 2);
    EXPECT_EQ(*std::next(session.begin()), troisieme);
    // The record's copy keeps the deleted polygon.
    EXPECT_EQ(echantillon.GetCount(), 3);
    // The second polygon of the copy is still the 10 x 10 square that was removed from the
    // session.
    EXPECT_EQ((*std::next(echantillon.begin()))->aire(), 100.0f);
    // The count is also the number of the last polygon, so this removes the end of the list and
    // leaves the first.
    session.supprime(session.GetCount());
    EXPECT_EQ(session.GetCount(), 1);
}
