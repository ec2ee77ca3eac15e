// Circle Hough guided by curvature, line Hough, line peaks and the separated maximum.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/matrice/matrice_image.h"

namespace {

CMatrice_image matrice(int w, int h, double valeur = 0)
{
    CMatrice_image m(w, h);
    m.remplit(valeur);
    return m;
}

// A bright disc on a dark ground with a soft edge, and what the circle search needs of it.
struct Disque {
    CMatrice_image image, sx, sy, courbure;
    Disque(int w, int h, double cx, double cy, double r)
        : image(matrice(w, h)), sx(matrice(w, h)), sy(matrice(w, h)), courbure(matrice(w, h))
    {
        CMatrice_image brut = matrice(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x - cx, y - cy);
                brut(x, y) = 40 + 160 / (1 + std::exp((d - r) * 1.5));
            }
        brut.lisse_binomial(image, 5);
        image.sobel_x(sx);
        image.sobel_y(sy);
        rayon_courbure_matrice(courbure, sx, sy, 3);
    }
};

} // namespace

TEST(HoughCerclesCourbure, PeakAtTheCentreOfADisc)
{
    const int w = 90, h = 80;
    Disque d(w, h, 47, 38, 15);
    CMatrice_image resultat = matrice(w, h, -1);
    d.image.hough_cercles_courbure(12, 18, d.courbure, d.sx, d.sy, 3, nullptr, resultat);
    int meilleur = 0;
    for (int p = 0; p < w * h; ++p)
        if (resultat.m_donnees[p] > resultat.m_donnees[meilleur])
            meilleur = p;
    EXPECT_NEAR(meilleur % w, 47, 1);
    EXPECT_NEAR(meilleur / w, 38, 1);
    EXPECT_GT(resultat.m_donnees[meilleur], 0);
    EXPECT_EQ(resultat(1, 1), -1); // outside the interior: not written
}

TEST(HoughCerclesCourbure, NoVoteGivesZerosInTheInterior)
{
    const int w = 60, h = 60;
    Disque d(w, h, 30, 30, 12);
    std::vector<std::uint8_t> tout_exclu(static_cast<std::size_t>(w) * h, 0);
    struct Cas {
        const char* nom;
        int rmin, rmax;
        const std::uint8_t* masque;
    };
    const Cas cas[] = {
        {"rmax below rmin", 14, 10, nullptr},
        {"everything masked", 10, 14, tout_exclu.data()},
    };
    for (const Cas& c : cas) {
        CMatrice_image resultat = matrice(w, h, -1);
        d.image.hough_cercles_courbure(c.rmin, c.rmax, d.courbure, d.sx, d.sy, 3, c.masque, resultat);
        for (int y = 3; y < h - 3; ++y)
            for (int x = 3; x < w - 3; ++x)
                ASSERT_EQ(resultat(x, y), 0) << c.nom << " at " << x << "," << y;
    }
}

TEST(HoughDroites, EdgesVoteAtTheirAngleAndSignedDistance)
{
    const int w = 100, h = 80;
    const int D = static_cast<int>(std::sqrt(w * w + h * h)) + 1;
    const int decalage = (D + 1) / 2;
    struct Cas {
        const char* nom;
        int x, y;
        double gx, gy;
        int colonne, ligne;
    };
    const Cas cas[] = {
        // A vertical edge right of the centre (a tiny vertical component so that it votes).
        {"vertical, right", w / 2 + 20, 10, 5, 1e-9, 90, 20 + decalage},
        {"vertical, left", w / 2 - 20, 60, 5, 1e-9, 90, -20 + decalage},
        // A horizontal edge above the centre: angle 180 is column 0.
        {"horizontal, above", 7, h / 2 - 20, 1e-9, 5, 0, 20 + decalage},
        {"horizontal, above, other side", 7, h / 2 - 20, -1e-9, 5, 0, 20 + decalage},
        // A 45 degree edge through the centre.
        {"diagonal", w / 2 + 10, h / 2 + 10, -3, 3, 45, decalage},
    };
    for (const Cas& c : cas) {
        CMatrice_image sx = matrice(w, h), sy = matrice(w, h), acc(180, D);
        sx(c.x, c.y) = c.gx;
        sy(c.x, c.y) = c.gy;
        hough_droites(sx, sy, 1, 180, D, acc);
        double total = 0;
        for (int p = 0; p < 180 * D; ++p)
            total += acc.m_donnees[p];
        EXPECT_DOUBLE_EQ(acc(c.colonne, c.ligne), std::hypot(c.gx, c.gy)) << c.nom;
        EXPECT_DOUBLE_EQ(total, std::hypot(c.gx, c.gy)) << c.nom;
    }
}

TEST(HoughDroites, AZeroComponentOrTheMarginCastsNoVote)
{
    const int w = 50, h = 50, D = 71;
    CMatrice_image sx = matrice(w, h), sy = matrice(w, h), acc = matrice(180, D, 7);
    sx(20, 20) = 4;   // sy = 0
    sy(30, 30) = 4;   // sx = 0
    sx(0, 10) = 4;    // in the margin
    sy(0, 10) = 4;
    hough_droites(sx, sy, 1, 180, D, acc);
    for (int p = 0; p < 180 * D; ++p)
        ASSERT_EQ(acc.m_donnees[p], 0) << p;
}

TEST(PicsDroites, RankedSeparatedLinesAcrossZeroAndHalfTurn)
{
    const int D = 200;
    CMatrice_image acc = matrice(180, D);
    acc(10, 50) = 100;      // first line
    acc(15, 60) = 80;       // the same line, weaker: dropped
    acc(90, 50) = 90;       // another line
    acc(120, 20) = 40;      // not above 40: ignored
    acc(175, D - 50) = 120; // the first line seen from the other side of 0/180: replaces it
    acc(100, 150) = 95;     // a third line, ranked between
    PicDroite pics[4];
    pics_droites(acc, 4, pics, D, 180);
    struct Attendu {
        double valeur, angle, distance;
    };
    const Attendu attendu[] = {{120, 175, D - 50}, {95, 100, 150}, {90, 90, 50}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pics[k].valeur, attendu[k].valeur) << k;
        EXPECT_EQ(pics[k].angle, attendu[k].angle) << k;
        EXPECT_EQ(pics[k].distance, attendu[k].distance) << k;
    }
}

TEST(SecondMaximumLocal, LargestSeparatedPeakOtherThanTheExcludedOne)
{
    const int w = 200, h = 50; // separation square of 2 x 2 + 1
    CMatrice_image m = matrice(w, h);
    m(50, 20) = 9;
    m(120, 30) = 6;
    m(121, 30) = 5;  // beside a higher one: not a peak
    m(160, 25) = 4;
    m(161, 26) = 4;  // two equal values within the square: neither counts
    EXPECT_EQ(second_maximum_local(m, 1, -1), 9);
    EXPECT_EQ(second_maximum_local(m, 1, 20 * w + 50), 6);
    m(120, 30) = 0;
    m(121, 30) = 0;
    EXPECT_EQ(second_maximum_local(m, 1, 20 * w + 50), 0);
}
