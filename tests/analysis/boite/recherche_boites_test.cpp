// The dish shape searches: the tests on the four strongest lines, the square's
// geometry, and the searches on synthetic quarter-scale frames.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/boite/recherche_boites.h"
#include "tests/support/dish_frames.h"

namespace {

// The record stores its strength first, so the helper moves the two values that vary to the front.
// A strength of 0 means an empty record.
PicDroite pic(double angle, double distance, double valeur = 100)
{
    return PicDroite{valeur, angle, distance};
}

TEST(LignesBoite, SquareNeedsTwoPerpendicularPairs)
{
    struct Cas {
        const char* nom;
        PicDroite pics[4];
        bool carre;
    } cas[] = {
        {"10 and 100 degrees", {pic(100, 1), pic(10, 2), pic(101, 3), pic(11, 4)}, true},
        {"pair across the wrap", {pic(1, 1), pic(91, 2), pic(90, 3), pic(179, 4)}, true},
        {"one line 3 degrees off", {pic(10, 1), pic(13, 2), pic(100, 3), pic(100, 4)}, false},
        {"not at right angles", {pic(10, 1), pic(10, 2), pic(95, 3), pic(95, 4)}, false},
        {"three lines", {pic(10, 1), pic(10, 2), pic(100, 3), pic(0, 0, 0)}, false},
    };
    for (auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // est_carre sorts the array it is given, so the cases cannot be const and the order is
        // checked after the call. Two parallel lines may differ by 2 degrees, counted modulo 180
        // (1 and 179), but not by 3; pairs 85 degrees apart are refused.
        EXPECT_EQ(est_carre(4, c.pics), c.carre);
        // Sorted by angle, the empty record last.
        for (int i = 0; i + 1 < 4; ++i) {
            if (c.pics[i + 1].valeur != 0) {
                EXPECT_LE(c.pics[i].angle, c.pics[i + 1].angle);
            }
        }
    }
}

TEST(LignesBoite, ParallelPairOfABand)
{
    struct Cas {
        const char* nom;
        PicDroite pics[4];
        int premier, second;  // angles of the pair; 0, 0: none
    } cas[] = {
        {"two lines", {pic(30, 1), pic(33, 2), pic(0, 0, 0), pic(0, 0, 0)}, 30, 33},
        {"the two strongest of three", {pic(30, 1, 50), pic(31, 2, 90), pic(33, 3, 80), pic(120, 4)}, 31, 33},
        {"the stronger of the first two and the third", {pic(30, 1, 90), pic(31, 2, 50), pic(33, 3, 80), pic(120, 4)},
         30, 33},
        {"pair across the wrap", {pic(2, 1), pic(60, 2), pic(120, 3), pic(179, 4)}, 2, 179},
        {"second and third", {pic(10, 1), pic(60, 2), pic(62, 3), pic(140, 4)}, 60, 62},
        {"no parallel lines", {pic(10, 1), pic(60, 2), pic(110, 3), pic(160, 4)}, 0, 0},
        {"one line", {pic(10, 1), pic(0, 0, 0), pic(0, 0, 0), pic(0, 0, 0)}, 0, 0},
    };
    for (auto& c : cas) {
        SCOPED_TRACE(c.nom);
        int i = -1, j = -1;
        // Here 3 degrees still count as parallel (30 and 33, or 2 and 179 through 180), unlike in
        // est_carre. Among three close lines strength decides: with 50, 90 and 80 at 30, 31 and 33
        // degrees, the weakest is left out. i and j index the array as it stands after the call,
        // and are read only when a pair was found.
        const bool trouve = paire_droites_paralleles(4, c.pics, i, j);
        EXPECT_EQ(trouve, c.premier != 0 || c.second != 0);
        if (trouve) {
            EXPECT_EQ(c.pics[i].angle, c.premier);
            EXPECT_EQ(c.pics[j].angle, c.second);
        }
    }
}

TEST(LignesBoite, SquareGeometryFromItsLines)
{
    // Lines at 0 / 90 degrees around the picture centre: rows c -/+ 20 and c -/+ 30.
    const int W = 100, H = 80;
    // The diagonal is 128.06, so D = 129 and c = 130 / 2 = 65, the distance of a line through the
    // picture centre. The 10-degree lines then lie at 50 and 90, the 100-degree ones at 33 and 93.
    const int D = static_cast<int>(std::sqrt(W * W + H * H)) + 1;
    const double c = (D + 1) / 2;
    PicDroite pics[4] = {pic(10, c - 20 + 5), pic(10, c + 20 + 5), pic(100, c - 30 - 2), pic(100, c + 30 - 2)};
    double cote1 = 0, cote2 = 0;
    int cx = 0, cy = 0;
    // The lines are passed in angle order, as est_carre leaves them. The first side is the gap
    // between the last two, 93 - 33 = 60; the second is the gap between the first two, 90 - 50 =
    // 40.
    geometrie_carre(pics, D, 10, W, H, cote1, cote2, cx, cy);
    EXPECT_EQ(cote1, 60);
    EXPECT_EQ(cote2, 40);
    // e = 5 across the 10-degree lines, m = -2 across the 100-degree ones.
    const double u = 10 * 3.14159265 / 180;
    EXPECT_EQ(cx, static_cast<int>(5 * std::sin(u) - 2 * std::cos(u) + W / 2 + 0.5));
    EXPECT_EQ(cy, static_cast<int>(-2 * std::sin(u) - 5 * std::cos(u) + H / 2 + 0.5));
}

// Frames of 640 pixels over 160 mm: 4 pixels a millimetre.
synthetic::DishFrameSpec cadre(synthetic::DishShape forme, double mm)
{
    synthetic::DishFrameSpec s;
    s.shape = forme;
    s.dish_mm = mm;
    return s;
}

TEST(RechercheBoites, RotatedSquareDishWithNoise)
{
    for (const double angle : {10.0, 33.0}) {
        SCOPED_TRACE(angle);
        synthetic::DishFrameSpec s = cadre(synthetic::DishShape::square, 100);
        s.angle_deg = angle;
        s.offset_x = 14;
        s.offset_y = -10;
        s.noise = 6;
        const synthetic::DishFrame f = synthetic::make_dish_frame(s);
        double c1 = 0, c2 = 0;
        int cx = 0, cy = 0, a = 0;
        // The search reads the quarter-size picture but answers in pixels of the full frame, hence
        // 400 for a side of 100 mm.
        ASSERT_TRUE(detecte_boite_carree(synthetic::quarter_grey(f.image), c1, c2, cx, cy, a));
        EXPECT_NEAR(a, angle, 1);
        // Sides within 2 mm, centre within 2 mm.
        EXPECT_NEAR(c1, 400, 8);
        EXPECT_NEAR(c2, 400, 8);
        EXPECT_NEAR(cx, f.centre_x, 8);
        EXPECT_NEAR(cy, f.centre_y, 8);
    }
}

TEST(RechercheBoites, RoundDishIsNotASquare)
{
    const synthetic::DishFrame f = synthetic::make_dish_frame(cadre(synthetic::DishShape::round, 95));
    double c1 = 7, c2 = 9;
    int cx = 0, cy = 0, a = 5;
    // A failed search still writes the centre, as the middle of the 640-pixel frame, and the
    // angle, as 0. The sides keep the caller's values, which the odd starting numbers make
    // visible.
    EXPECT_FALSE(detecte_boite_carree(synthetic::quarter_grey(f.image), c1, c2, cx, cy, a));
    EXPECT_EQ(cx, 320);
    EXPECT_EQ(cy, 320);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c1, 7);
    EXPECT_EQ(c2, 9);
}

TEST(RechercheBoites, RoundDishMustBeatTheBestValueSoFar)
{
    synthetic::DishFrameSpec s = cadre(synthetic::DishShape::round, 95);
    s.offset_x = -12;
    s.offset_y = 16;
    const synthetic::DishFrame f = synthetic::make_dish_frame(s);
    const CSimple_image_DIB quart = synthetic::quarter_grey(f.image);
    double meilleur = 0;
    int cx = 0, cy = 0;
    // Radii of 85 to 105 mm dishes.
    ASSERT_TRUE(detecte_boite_ronde(quart, 170, 210, 30, meilleur, cx, cy));
    EXPECT_GT(meilleur, 0);
    EXPECT_NEAR(cx, f.centre_x, 8);
    EXPECT_NEAR(cy, f.centre_y, 8);
    // The same dish again does not beat itself.
    int x2 = -1, y2 = -1;
    double encore = meilleur;
    // The best value is read as the mark to beat and written on success. The comparison is strict,
    // so an equal vote fails and leaves the value and the centre as they were.
    EXPECT_FALSE(detecte_boite_ronde(quart, 170, 210, 30, encore, x2, y2));
    EXPECT_EQ(encore, meilleur);
    EXPECT_EQ(x2, -1);
    // A threshold six times above the vote refuses it.
    double zero = 0;
    // Starting again from 0 makes the threshold the only reason for a refusal.
    EXPECT_FALSE(detecte_boite_ronde(quart, 170, 210, 6 * meilleur + 1, zero, x2, y2));
}

}  // namespace
