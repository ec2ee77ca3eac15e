// Numbering keys and orders of the found discs.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/antibio/numerotation.h"

namespace {

CDisque_antibiotique disque(int x, int y)
{
    CDisque_antibiotique d;
    d.x = x;
    d.y = y;
    return d;
}

} // namespace

TEST(OrdonneDisquesAngle, KeysGrowClockwiseFromTheTop)
{
    // Image 1000 x 1000, centre (500, 500); keys in single precision.
    struct Cas {
        int x, y;
        float cle;
    };
    const Cas cas[] = {
        {600, 400, 0.78539848f}, // upper right: -pi/4 + 5pi/2 - 2pi
        {600, 500, 1.5707965f},  // right
        {500, 600, 3.1415927f},  // below
        {400, 500, 4.712389f},   // left
        {500, 400, 6.2831855f},  // straight above: 2pi, last
    };
    // Given in another order; numbered by increasing key.
    std::vector<CDisque_antibiotique> d = {disque(500, 400), disque(400, 500), disque(600, 400), disque(500, 600),
                                           disque(600, 500), CDisque_antibiotique{}};
    ordonne_disques_angle(1000, 1000, d.data(), 6, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d[i].x, cas[i].x) << i;
        EXPECT_EQ(d[i].y, cas[i].y) << i;
        EXPECT_FLOAT_EQ(d[i].angle, cas[i].cle) << i;
    }
    EXPECT_EQ(d[5].x, 0); // beyond the count: untouched
}

TEST(OrdonneDisquesAngle, CentralDiscOfTheSevenPlateComesLast)
{
    // (560, 580) is exactly 100 pixels from the centre; on other plates it keeps its angle.
    for (const int n : {7, 8}) {
        std::vector<CDisque_antibiotique> d = {disque(560, 580), disque(700, 500), disque(300, 500)};
        ordonne_disques_angle(1000, 1000, d.data(), n, 3);
        if (n == 7) {
            EXPECT_EQ(d[2].x, 560);
            EXPECT_FLOAT_EQ(d[2].angle, 6.2831855f);
        } else {
            EXPECT_EQ(d[1].x, 560); // below-right: between right and left
        }
    }
}

TEST(OrdonneDisquesLignes, RowsOfTheSquarePlateAfterUndoingItsRotation)
{
    // A 4 x 4 grid of pitch 240 about (610, 590), turned by the plate angle;
    // H0 = 1200 gives rows of 96 pixels.
    for (const double angle : {0.0, 7.0, -8.0, 84.0, 95.0}) {
        const double a = angle * M_PI / 180;
        std::vector<CDisque_antibiotique> grille;
        for (int ligne = 0; ligne < 4; ++ligne)
            for (int colonne = 0; colonne < 4; ++colonne) {
                const double u = (colonne - 1.5) * 240;
                const double w = (ligne - 1.5) * 240;
                grille.push_back(disque(static_cast<int>(std::lround(610 + u * std::cos(a) - w * std::sin(a))),
                                        static_cast<int>(std::lround(590 + u * std::sin(a) + w * std::cos(a)))));
            }
        // At 45 degrees and more the plate is read as turned by the angle minus
        // 90 degrees: the picture's top row is the grid's first column, seen
        // from its last row to its first.
        std::vector<CDisque_antibiotique> attendu = grille;
        if (angle >= 45)
            for (int ligne = 0; ligne < 4; ++ligne)
                for (int colonne = 0; colonne < 4; ++colonne)
                    attendu[ligne * 4 + colonne] = grille[(3 - colonne) * 4 + ligne];
        std::vector<CDisque_antibiotique> d;
        for (const int i : {9, 2, 15, 0, 7, 12, 4, 11, 1, 14, 6, 3, 13, 8, 10, 5})
            d.push_back(grille[i]);
        ordonne_disques_lignes(1200, d.data(), 16, angle, 610, 590);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(d[i].x, attendu[i].x) << "angle " << angle << " position " << i;
            EXPECT_EQ(d[i].y, attendu[i].y) << "angle " << angle << " position " << i;
        }
    }
}
