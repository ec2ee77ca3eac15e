// Digital circle tables and the angular window over them.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "analysis/matrice/matrice_image.h"

namespace {

struct Point {
    int dx, dy;
    // Needed by EXPECT_EQ, which compares whole vectors of points, order included.
    bool operator==(const Point&) const = default;
};

// Undoes the packing of an offset into one integer. Rounding to the nearest row, not truncating,
// recovers a negative dx: with width 100, offset 99 gives dy = 1 and dx = -1.
std::vector<Point> points(const std::vector<EntreeCercle>& table, int largeur)
{
    std::vector<Point> v;
    for (const EntreeCercle& e : table) {
        // Offsets are dx + largeur dy with |dx| < largeur / 2.
        int dy = static_cast<int>(std::lround(static_cast<double>(e.decalage) / largeur));
        v.push_back({e.decalage - dy * largeur, dy});
    }
    return v;
}

} // namespace

TEST(TableCercle, SmallRadiiByHand)
{
    const int w = 100;
    struct Cas {
        int r;
        std::vector<Point> attendu;
    };
    const Cas cas[] = {
        {0, {}},
        // Octant (1,0) (1,1) ending on the diagonal: quarter of 2 points.
        {1, {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}},
        // Octant (2,0) (2,1), mirrored (1,2): quarter of 3 points.
        {2, {{2, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, -1}}},
        // Octant (3,0) (3,1) (2,2) on the diagonal; mirrored (1,3).
        {3, {{3, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 3}, {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3},
             {0, -3}, {1, -3}, {2, -2}, {3, -1}}},
    };
    // Only the width enters the offsets, so a height of 3 is enough even for radius 3: no pixel is
    // read through the table.
    CMatrice_image m(w, 3);
    for (const Cas& c : cas) {
        std::vector<EntreeCercle> table;
        m.table_cercle(c.r, table);
        EXPECT_EQ(points(table, w), c.attendu) << "r = " << c.r;
        for (const EntreeCercle& e : table) {
            const Point p = points({e}, w)[0];
            // The components are divided by the nominal radius, not by the true length of the
            // offset: (1, 1) at radius 1 gives ux = uy = 1. Radius 0 has no entries, so there is
            // no division by zero.
            EXPECT_DOUBLE_EQ(e.ux, static_cast<double>(p.dx) / c.r);
            EXPECT_DOUBLE_EQ(e.uy, static_cast<double>(p.dy) / c.r);
        }
    }
}

TEST(TableCercle, LargerRadiiAreClosedRingsInAngleOrder)
{
    for (int r : {5, 10, 17, 40}) {
        std::vector<EntreeCercle> table;
        construit_table_cercle(r, 1000, table);
        const std::vector<Point> p = points(table, 1000);
        // The ring is a quarter repeated by four rotations.
        ASSERT_EQ(p.size() % 4, 0u);
        std::set<std::pair<int, int>> distincts;
        // Below any folded angle, so the first entry, at angle 0, passes the strict comparison.
        double precedent = -1;
        for (std::size_t k = 0; k < p.size(); ++k) {
            EXPECT_LT(std::fabs(std::hypot(p[k].dx, p[k].dy) - r), 1.0) << "r " << r << " k " << k;
            double angle = std::atan2(p[k].dy, p[k].dx);
            // atan2 returns negative angles for the half with dy below 0; adding a full turn makes
            // the sequence run from 0 up to 2 pi.
            if (angle < 0)
                angle += 2 * M_PI;
            EXPECT_GT(angle, precedent) << "r " << r << " k " << k;
            precedent = angle;
            distincts.insert({p[k].dx, p[k].dy});
            // Neighbouring entries touch (8-connected ring).
            const Point& q = p[(k + 1) % p.size()];
            EXPECT_LE(std::max(std::abs(q.dx - p[k].dx), std::abs(q.dy - p[k].dy)), 1);
        }
        EXPECT_EQ(distincts.size(), p.size());
    }
}

// An angle a falls at entry a * n / (2 pi). The int conversion truncates towards zero, so a
// negative lower bound moves up: -6.74 gives -6, then -5 after the added 1.
TEST(TableCercle, AngleWindowFoldsAroundTheTable)
{
    struct Cas {
        int n;
        double a, w;
        std::vector<int> attendu;
    };
    const Cas cas[] = {
        // 100 entries, window of +-pi/6 (about 8.3 entries) around 0.5 rad (7.96):
        // j from int(-0.37) + 1 = 1 to int(16.29) - 1 = 15.
        {100, 0.5, pi_sur_6_f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // Around 0.1 rad: from int(-6.74) + 1 = -5 (95) to int(9.92) - 1 = 8.
        {100, 0.1, pi_sur_6_f, {95, 96, 97, 98, 99, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Around 6.2 rad: int(90.3) + 1 .. int(107.01) - 1 = 106 (6).
        {100, 6.2, pi_sur_6_f, {91, 92, 93, 94, 95, 96, 97, 98, 99, 0, 1, 2, 3, 4, 5, 6}},
        {0, 1.0, pi_sur_6_f, {}},
    };
    for (const Cas& c : cas) {
        std::vector<int> v;
        // Indices are collected in visiting order, so a window that crosses the start must run 95
        // to 99 and then 0 to 8, unsorted. An empty table must make no call at all.
        parcourt_fenetre(c.n, c.a, c.w, [&](int j) { v.push_back(j); });
        EXPECT_EQ(v, c.attendu) << "a = " << c.a;
    }
}
