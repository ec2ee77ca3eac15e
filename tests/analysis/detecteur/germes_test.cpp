// Seed candidates, seed validation and the seed-proximity test.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/germes_par_ligne.h"
#include "tests/analysis/detecteur/image_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Runs the peak search on a hand-made n x n map, so only the map, the threshold and the neighbour
// count decide the result. The plain picture just gives the detector its dimensions.
std::vector<CPoint> maxima(const std::vector<score_carte>& carte, int n, double seuil, int voisins)
{
    essai::Image im(n, n, 100, 100, 100);
    CDetecteur_colonies d(im.bgr.data(), n, n, 0, nullptr);
    // The list starts with a stale point outside the map: a search that appended instead of
    // replacing would return it and fail every case.
    std::vector<CPoint> liste{{99, 99}};
    const int nombre = d.maxima_locaux(carte.data(), liste, seuil, voisins);
    EXPECT_EQ(int(liste.size()), nombre);
    return liste;
}

TEST(Germes, LocalMaximaBeatTheirNeighboursAndTheFirstOfAPlateauWins)
{
    const int n = 10;
    struct Valeur {
        int x, y;
        double v;
    };
    // Cells not named in a case stay 0, below every threshold used here, so the flat ground yields
    // no peak.
    const struct {
        const char* nom;
        std::vector<Valeur> valeurs;
        double seuil;
        int voisins;
        std::vector<CPoint> attendus;
    } cas[] = {
        {"single peak", {{4, 4, 5}}, 1, 8, {{4, 4}}},
        {"value at the threshold is not above it", {{4, 4, 5}}, 5, 8, {}},
        {"plateau: first in raster order", {{4, 4, 5}, {5, 4, 5}, {4, 5, 5}, {5, 5, 5}}, 1, 8, {{4, 4}}},
        {"a diagonal neighbour counts with 8", {{4, 4, 5}, {5, 5, 6}}, 1, 8, {{5, 5}}},
        {"but not with 4", {{4, 4, 5}, {5, 5, 6}}, 1, 4, {{4, 4}, {5, 5}}},
        {"raster order", {{6, 2, 3}, {2, 6, 9}, {2, 2, 4}}, 1, 8, {{2, 2}, {6, 2}, {2, 6}}},
        {"first row and column are never candidates", {{0, 4, 9}, {4, 0, 9}, {1, 1, 2}}, 1, 8, {{1, 1}}},
    };
    for (const auto& k : cas) {
        std::vector<score_carte> carte(n * n, 0);
        for (const Valeur& v : k.valeurs)
            carte[v.y * n + v.x] = v.v;
        // Comparing whole vectors checks the order as well as the points, which is how the
        // raster-order case can fail.
        EXPECT_EQ(k.attendus, maxima(carte, n, k.seuil, k.voisins)) << k.nom;
    }
}

// A square of side 5 of one colour on a plain background: the inner mean is
// the square's colour and the ring mean the background's.
struct Carre {
    // The square covers columns and rows 18 to 22, so it is exactly the side 5 box centred on (20,
    // 20), and the ring around it holds background only.
    essai::Image image{40, 40, 100, 100, 100};
    std::vector<unsigned char> masque;
    Carre(int r, int g, int b)
    {
        for (int y = 18; y <= 22; ++y)
            for (int x = 18; x <= 22; ++x)
                image.pose(x, y, r, g, b);
    }
};

TEST(Germes, ValidationComparesInnerAndRingMeansWithTheSizeScaledLimit)
{
    const int centre = 20 * 40 + 20;
    // In the luminance cases the darker mean sets the limit. At grey 70 it is 0.17 x 65025 / (70 x
    // 5) + 1.5, about 33.1, so a difference of 30 fails; at grey 60 it is about 38.4, so 40
    // passes.
    const struct {
        const char* nom;
        int r, g, b, mode;
        double seuil;
        bool valide;
    } cas[] = {
        // Limit seuil / 5 + 5 on the largest plane difference.
        {"raw, difference 10 over limit 9", 110, 100, 100, 0, 20, true},
        {"raw, difference 8 under limit 9", 100, 92, 100, 0, 20, false},
        {"raw, the largest plane decides", 103, 97, 112, 0, 20, true},
        // Logarithmic planes are compared as linear intensities again.
        {"log, about 20 over limit 9", 120, 120, 120, 1, 20, true},
        {"log, about 20 under limit 25", 120, 120, 120, 1, 100, false},
        // Below 1: luminance difference against 0.17 x 255² / (min Y x 5) + 1.5 = 23.6.
        {"luminance 20 under 23.6", 120, 120, 120, 0, 0.17, false},
        {"luminance 30 over 23.6", 130, 130, 130, 0, 0.17, true},
        {"darker square: the smaller luminance sets the limit", 70, 70, 70, 0, 0.17, false},
        {"darker square over its limit", 60, 60, 60, 0, 0.17, true},
    };
    for (const auto& k : cas) {
        Carre c(k.r, k.g, k.b);
        CDetecteur_colonies d(c.image.bgr.data(), 40, 40, k.mode, nullptr);
        EXPECT_EQ(k.valide, d.valide_germe(centre, 5, k.seuil)) << k.nom;
    }
}

TEST(Germes, ValidationCountsOnlyMaskPixelsAndRefusesWindowsThatDoNotFit)
{
    // A reddish band in the ring brings the ring's red mean to the square's;
    // outside the mask it is not counted.
    Carre c(110, 100, 100);
    // The outer box of side 7 spans 17 to 23, so this column gives 7 of the 24 ring pixels. The
    // ring's red mean becomes 100 + 34 x 7 / 24, about 109.9, against 110 in the square.
    for (int y = 17; y <= 23; ++y)
        c.image.pose(17, y, 134, 100, 100);
    std::vector<unsigned char> masque(40 * 40, 1);
    CDetecteur_colonies sans(c.image.bgr.data(), 40, 40, 0, nullptr);
    EXPECT_FALSE(sans.valide_germe(20 * 40 + 20, 5, 20));
    // With the band masked out, the 17 ring pixels left are all at red 100: the difference is 10
    // again, over the limit of 9.
    for (int y = 17; y <= 23; ++y)
        masque[y * 40 + 17] = 0;
    CDetecteur_colonies avec(c.image.bgr.data(), 40, 40, 0, masque.data());
    EXPECT_TRUE(avec.valide_germe(20 * 40 + 20, 5, 20));

    EXPECT_FALSE(sans.valide_germe(20 * 40 + 20, 0, 20)) << "no size";
    EXPECT_FALSE(sans.valide_germe(3 * 40 + 20, 5, 20)) << "outer box above the picture";
    // At column 37 the outer box would span columns 34 to 40, one past the last column, 39.
    EXPECT_FALSE(sans.valide_germe(20 * 40 + 37, 5, 20)) << "outer box right of the picture";
}

TEST(Germes, ProximityUsesTheSeedSizeAndOnlyTheFirstSeeds)
{
    essai::Image im(60, 60, 100, 100, 100);
    CDetecteur_colonies d(im.bgr.data(), 60, 60, 0, nullptr);
    // The maps must be computed before the test writes a seed size into them below.
    d.calcule_cartes(3, 5); // plain picture: every size 0
    // Order matters: from (30, 30) the first seed is about 14.1 away and the second 9, so the
    // count passed to the call decides which of them is looked at.
    const std::vector<CPoint> germes{{40, 40}, {30, 21}};
    // Size 0, radius 3: near when the distance is below 3 + 6.
    EXPECT_FALSE(d.proche_germe(30, 30, 3, 0, germes)) << "no seed to look at";
    EXPECT_FALSE(d.proche_germe(30, 30, 3, 1, germes)) << "the near seed is the second";
    EXPECT_FALSE(d.proche_germe(30, 30, 3, 2, germes)) << "distance 9 is not below 9";
    EXPECT_TRUE(d.proche_germe(30, 29, 3, 2, germes)) << "distance 8";
    // A count of 5 for a list of two must stop at the end of the list.
    EXPECT_TRUE(d.proche_germe(30, 29, 3, 5, germes)) << "nb beyond the list";
    // A seed of size 7: (7 + 7) / 2 = 7, near below 13.
    d.m_taille_claire[21 * 60 + 30] = 7;
    // The same seed at distance 12 would be too far with size 0, whose limit is 9; only the size
    // written above makes it near.
    EXPECT_TRUE(d.proche_germe(30, 33, 3, 2, germes)) << "distance 12";
    EXPECT_FALSE(d.proche_germe(30, 34, 3, 2, germes)) << "distance 13";
}

} // namespace

TEST(Germes, BoxCountsOfTheKeptSeedsMatchACountOfEveryPixel)
{
    // Seeds in no order, several on one row, rows without any, seeds on the
    // picture's edges; boxes cover single pixels, whole rows and the picture.
    const int w = 37, h = 23;
    std::vector<CPoint> germes;
    // A fixed start value gives the same seeds on every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    std::uint32_t etat = 12345;
    for (int k = 0; k < 90; ++k) {
        // Coordinates come from the higher bits, because the low bits of a generator modulo a
        // power of two repeat after short periods.
        etat = etat * 1664525u + 1013904223u;
        const int x = int((etat >> 8) % w);
        const int y = int((etat >> 20) % h);
        if (y % 5 == 3)
            continue; // rows left empty
        // Duplicates are skipped, so each position counts once.
        if (std::find(germes.begin(), germes.end(), CPoint{x, y}) == germes.end())
            germes.push_back({x, y});
    }
    // The four corners are added by hand, since the generator may miss them and they test the
    // inclusive bounds at the edges.
    for (const CPoint c : {CPoint{0, 0}, CPoint{w - 1, h - 1}, CPoint{0, h - 1}, CPoint{w - 1, 0}})
        if (std::find(germes.begin(), germes.end(), c) == germes.end())
            germes.push_back(c);
    detecteur::GermesParLigne par_ligne;
    par_ligne.prepare(germes, h);
    // The reference count tests each seed against the box, with both ends included on each axis.
    auto compte_direct = [&](int x0, int y0, int x1, int y1) {
        return int(std::count_if(germes.begin(), germes.end(), [&](const CPoint& g) {
            return g.x >= x0 && g.x <= x1 && g.y >= y0 && g.y <= y1;
        }));
    };
    // Columns run from -2 to past the right edge, so boxes may overhang the picture sideways or
    // lie wholly outside it; rows stay within the picture.
    for (int y0 = 0; y0 < h; y0 += 2)
        for (int y1 = y0; y1 < h; y1 += 3)
            for (int x0 = -2; x0 < w; x0 += 3)
                for (int x1 = x0; x1 < w + 2; x1 += 4)
                    ASSERT_EQ(compte_direct(x0, y0, x1, y1), par_ligne.compte(x0, y0, x1, y1))
                        << x0 << "," << y0 << " .. " << x1 << "," << y1;
    EXPECT_EQ(int(germes.size()), par_ligne.compte(0, 0, w - 1, h - 1));
    // A square of side 7 centred on (13, 7) reaches 3 pixels each way: columns 10 to 16, rows 4 to
    // 10.
    EXPECT_EQ(compte_direct(10, 4, 16, 10), par_ligne.compte_carre(13, 7, 7));
    // Preparing the same object again with no seeds must drop the earlier ones.
    par_ligne.prepare({}, h);
    EXPECT_EQ(0, par_ligne.compte(0, 0, w - 1, h - 1));
}
