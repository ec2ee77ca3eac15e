// Tolerance zone outlines: chords, crossings, cuts and their drawing.

#include "parameters/couleurs/disque_zone.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double eps = 1e-9;

void attend_point(PointZone p, double x, double y, const char* quoi)
{
    EXPECT_NEAR(p.x, x, 1e-6) << quoi;
    EXPECT_NEAR(p.y, y, 1e-6) << quoi;
}

TEST(CordeZone, EndPointsLieOnTheCircleLeftThenRightOfTheNeighbour)
{
    const double h = std::sqrt(100.0 - 25.0);
    struct Cas {
        int cx, cy, vx, vy;
        double p1x, p1y, p2x, p2y;
    } const cas[] = {
        {0, 0, 10, 0, 5, -h, 5, h},           // neighbour east: P1 north
        {0, 0, 0, 10, h, 5, -h, 5},           // neighbour south (screen): P1 east
        {20, 30, 10, 30, 15, 30 + h, 15, 30 - h},  // neighbour west: P1 south
        {0, 0, 6, 8, 3 + 8 * h / 10, 4 - 6 * h / 10, 3 - 8 * h / 10, 4 + 6 * h / 10},
    };
    for (const Cas& c : cas) {
        const CDisque_zone z(c.cx, c.cy, 10);
        PointZone p1, p2;
        z.corde(c.vx, c.vy, p1, p2);
        attend_point(p1, c.p1x, c.p1y, "P1");
        attend_point(p2, c.p2x, c.p2y, "P2");
        EXPECT_NEAR(std::hypot(p1.x - c.cx, p1.y - c.cy), 10, 1e-9);
    }
}

TEST(CordeZone, FirstCutKeepsTheFarArcAndClosesItWithTheChord)
{
    CDisque_zone z(0, 0, 5);
    z.coupe(6, 0);
    ASSERT_EQ(z.contour().size(), 2u);
    EXPECT_FALSE(z.contour()[0].type);  // arc from P2 round the west side
    EXPECT_EQ(z.contour()[0].x, 3);
    EXPECT_EQ(z.contour()[0].y, 4);
    EXPECT_TRUE(z.contour()[1].type);   // chord back from P1
    EXPECT_EQ(z.contour()[1].x, 3);
    EXPECT_EQ(z.contour()[1].y, -4);
}

TEST(CordeZone, NoCutOutsideItsContract)
{
    for (auto [x, y] : {std::pair{0, 0}, std::pair{10, 0}, std::pair{30, 40}}) {
        CDisque_zone z(0, 0, 5);
        z.coupe(x, y);
        EXPECT_TRUE(z.contour().empty()) << x << "," << y;
    }
}

TEST(SegmentsSeCoupent, ChordAgainstStraightEdges)
{
    const PointZone A{0, 0}, B{10, 0};
    struct Cas {
        PointZone C, D;
        bool attendu;
        const char* quoi;
    } const cas[] = {
        {{5, -5}, {5, 5}, true, "crossing"},
        {{5, 0}, {5, 5}, false, "edge starting on the chord counts for the previous edge"},
        {{5, -5}, {5, 0}, true, "edge ending on the chord"},
        {{5, 1}, {5, 5}, false, "same side"},
        {{20, -5}, {20, 5}, false, "beyond the chord's end"},
        {{0, 1}, {10, 1}, false, "parallel"},
        {{10, -5}, {10, 5}, true, "through the chord's end point"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(segments_se_coupent(A, B, c.C, c.D), c.attendu) << c.quoi;
}

TEST(IntersectionDroites, CrossingPointOrNothingForParallels)
{
    PointZone out{-1, -1};
    intersection_droites({0, 0}, {10, 10}, {0, 10}, {10, 0}, out);
    attend_point(out, 5, 5, "diagonals");
    intersection_droites({0, 2}, {4, 2}, {3, -7}, {3, 9}, out);
    attend_point(out, 3, 2, "axes");
    out = {-1, -1};
    intersection_droites({0, 0}, {1, 0}, {0, 1}, {1, 1}, out);
    attend_point(out, -1, -1, "parallel: untouched");
}

TEST(CroisementsArc, PointsInTheOrderTheClockwiseArcMeetsThem)
{
    // The chord x = 6 of a zone of radius 10 at the origin, oriented as a cut
    // toward an eastern neighbour gives it (P1 north, P2 south).
    const CDisque_zone z(0, 0, 10);
    const PointZone A{6, -8}, B{6, 8};
    struct Cas {
        PointZone Q, R;
        std::vector<PointZone> attendus;
        const char* quoi;
    } const cas[] = {
        {{0, -10}, {0, 10}, {A, B}, "east half from the top: A then B"},
        {{10, 0}, {0, 10}, {B}, "from east to south: only B"},
        {{10, 0}, {8, -6}, {B, A}, "from east nearly all the way round: B first"},
        {{0, 10}, {0, -10}, {}, "west half: none"},
        {{6, -8}, {0, 10}, {B}, "a point equal to the start is left out"},
        {{0, -10}, {6, 8}, {A, B}, "a point equal to the end is in"},
    };
    for (const Cas& c : cas) {
        PointZone out[2];
        const int n = z.croisements_arc(A, B, c.Q, c.R, out);
        ASSERT_EQ(n, static_cast<int>(c.attendus.size())) << c.quoi;
        for (int i = 0; i < n; ++i)
            attend_point(out[i], c.attendus[static_cast<size_t>(i)].x, c.attendus[static_cast<size_t>(i)].y, c.quoi);
    }
}

TEST(CoupeZone, ChordThroughAVertexCountsOnceAndAddsNoDuplicate)
{
    // First cut: vertices (3, 4) arc and (3, -4) chord. The bisector toward
    // (0, -8) runs from (-3, -4) to exactly the vertex (3, -4): it is met by
    // the arc that ends there, not by the chord that starts there, and the
    // far crossing, equal to the next vertex, is not added again.
    CDisque_zone z(0, 0, 5);
    z.coupe(6, 0);
    z.coupe(0, -8);
    const auto& c = z.contour();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].x, 3);
    EXPECT_EQ(c[0].y, 4);
    EXPECT_FALSE(c[0].type);
    EXPECT_EQ(c[1].x, -3);
    EXPECT_EQ(c[1].y, -4);
    EXPECT_TRUE(c[1].type);
    EXPECT_EQ(c[2].x, 3);
    EXPECT_EQ(c[2].y, -4);
    EXPECT_TRUE(c[2].type);
}

TEST(CoupeZone, BisectorMissingWhatIsLeftChangesNothing)
{
    CDisque_zone z(0, 0, 10);
    z.coupe(8, 0);  // chord at x = 4
    const auto avant = z.contour();
    z.coupe(16, 0);  // chord at x = 8: in the part already cut away
    ASSERT_EQ(z.contour().size(), avant.size());
    for (size_t i = 0; i < avant.size(); ++i) {
        EXPECT_EQ(z.contour()[i].x, avant[i].x);
        EXPECT_EQ(z.contour()[i].y, avant[i].y);
        EXPECT_EQ(z.contour()[i].type, avant[i].type);
    }
}

// ---- outlines as polygons, for the shape checks ----

double angle(const CDisque_zone& z, double x, double y) { return std::atan2(y - z.y(), x - z.x()); }

std::vector<PointZone> polygone(const CDisque_zone& z)
{
    std::vector<PointZone> p;
    const auto& c = z.contour();
    for (size_t i = 0; i < c.size(); ++i) {
        const ZONE_SOMMET& q = c[i];
        const ZONE_SOMMET& r = c[(i + 1) % c.size()];
        p.push_back({q.x, q.y});
        if (q.type)
            continue;
        // Clockwise on the screen (y down) is increasing angle.
        const double a0 = angle(z, q.x, q.y);
        double a1 = angle(z, r.x, r.y);
        while (a1 <= a0)
            a1 += 2 * std::numbers::pi;
        for (int k = 1; k < 32; ++k) {
            const double a = a0 + (a1 - a0) * k / 32;
            p.push_back({z.x() + z.rayon() * std::cos(a), z.y() + z.rayon() * std::sin(a)});
        }
    }
    return p;
}

double aire_signee(const std::vector<PointZone>& p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const PointZone& a = p[i];
        const PointZone& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;  // positive: clockwise on the screen
}

bool contient(const std::vector<PointZone>& p, double x, double y)
{
    bool dedans = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            dedans = !dedans;
    return dedans;
}

void coupe_entre_elles(std::vector<CDisque_zone>& z)
{
    for (size_t i = 0; i < z.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const int dx = z[i].x() - z[j].x(), dy = z[i].y() - z[j].y();
            const int w = dx * dx + dy * dy;
            if (w > 0 && w < 4 * z[i].rayon() * z[i].rayon()) {
                z[i].coupe(z[j].x(), z[j].y());
                z[j].coupe(z[i].x(), z[i].y());
            }
        }
}

TEST(CoupeZone, ThreeOverlappingZonesMeetAtTheBisectorsCrossing)
{
    std::vector<CDisque_zone> z{{0, 0, 6}, {8, 0, 6}, {4, 7, 6}};
    coupe_entre_elles(z);
    // The three bisectors cross at the circumcentre (4, 33/14): each outline
    // has it as a vertex, where the second cut replaced part of the first chord.
    for (const CDisque_zone& zone : z) {
        bool trouve = false;
        for (const ZONE_SOMMET& s : zone.contour())
            trouve = trouve || (std::fabs(s.x - 4) < 1e-9 && std::fabs(s.y - 33.0 / 14) < 1e-9);
        EXPECT_TRUE(trouve) << zone.x() << "," << zone.y();
        EXPECT_GT(aire_signee(polygone(zone)), 0);
        EXPECT_TRUE(contient(polygone(zone), zone.x(), zone.y()));
    }
}

TEST(CoupeZone, RandomOverlappingTriplesStayClockwiseAroundTheirCentre)
{
    std::mt19937 gen(20261213);
    std::uniform_int_distribution<int> pos(0, 60);
    std::uniform_real_distribution<double> ray(8, 40);
    for (int essai = 0; essai < 500; ++essai) {
        const double r = ray(gen);
        std::vector<CDisque_zone> z;
        for (int k = 0; k < 3; ++k)
            z.emplace_back(pos(gen), pos(gen), r);
        coupe_entre_elles(z);
        for (const CDisque_zone& zone : z) {
            const auto p = polygone(zone);
            if (zone.contour().empty())
                continue;
            EXPECT_GT(aire_signee(p), 0) << "essai " << essai;
            EXPECT_TRUE(contient(p, zone.x(), zone.y())) << "essai " << essai;
            for (const ZONE_SOMMET& s : zone.contour())
                EXPECT_LE(std::hypot(s.x - zone.x(), s.y - zone.y()), zone.rayon() + 1e-6) << "essai " << essai;
        }
    }
}

TEST(DessineZone, WholeCircleWithCentreMarkThenEdgesWithTheirOwnPen)
{
    RecordingDC dc;
    dc.SelectObject(CPen(PS_SOLID, 3, RGB(1, 2, 3)));
    const CDisque_zone seule(50, 40, 9.6);
    seule.dessine(&dc);
    const auto arcs = dc.de_forme(RecordingDC::Forme::arc);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].rect, CRect(48, 38, 52, 42));
    EXPECT_EQ(arcs[1].rect, CRect(40, 30, 60, 50));
    EXPECT_EQ(arcs[1].debut, CPoint(60, 40));
    EXPECT_EQ(arcs[1].fin, CPoint(60, 40));
    EXPECT_EQ(arcs[1].stylo, CPen(PS_SOLID, 1, RGB(245, 245, 245)));
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_SOLID, 3, RGB(1, 2, 3)));

    // Cut once: the arc is drawn from the next vertex back to its own
    // (counter-clockwise), the chord as a line; coordinates are rounded by
    // adding 0.5 and truncating, so -4 becomes -3.
    RecordingDC coupe;
    CDisque_zone z(0, 0, 5);
    z.coupe(6, 0);
    z.dessine(&coupe);
    const auto a = coupe.de_forme(RecordingDC::Forme::arc);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].debut, CPoint(3, -3));
    EXPECT_EQ(a[1].fin, CPoint(3, 4));
    const auto lignes = coupe.de_forme(RecordingDC::Forme::lignes);
    ASSERT_EQ(lignes.size(), 3u);  // two for the centre mark, one chord
    EXPECT_EQ(lignes[2].points, (std::vector<CPoint>{{3, -3}, {3, 4}}));
}

TEST(DessineZone, ArcWhoseRoundedEndsCoincideDrawsNothing)
{
    // Two cuts whose chords meet close to the circle leave an arc edge a
    // fraction of a pixel long: drawn, it would become a whole circle.
    const auto arrondi = [](double v) { return static_cast<int>(std::trunc(v + 0.5)); };
    bool trouve = false;
    for (int x1 = 10; x1 < 20 && !trouve; ++x1)
        for (int y2 = -19; y2 < 0 && !trouve; ++y2)
            for (int x2 = 1; x2 < 20 && !trouve; ++x2) {
                CDisque_zone z(0, 0, 10);
                z.coupe(x1, 0);
                z.coupe(x2, y2);
                const auto& c = z.contour();
                int arcs_attendus = 1;  // the centre mark
                bool minuscule = false;
                for (size_t i = 0; i < c.size(); ++i) {
                    const ZONE_SOMMET& q = c[i];
                    const ZONE_SOMMET& r = c[(i + 1) % c.size()];
                    if (q.type)
                        continue;
                    if (arrondi(q.x) == arrondi(r.x) && arrondi(q.y) == arrondi(r.y))
                        minuscule = true;
                    else
                        ++arcs_attendus;
                }
                if (!minuscule)
                    continue;
                trouve = true;
                RecordingDC dc;
                z.dessine(&dc);
                EXPECT_EQ(static_cast<int>(dc.de_forme(RecordingDC::Forme::arc).size()), arcs_attendus);
            }
    EXPECT_TRUE(trouve);
}

} // namespace
