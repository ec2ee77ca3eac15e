// Splitting of a height map into colonies: ascent, merges and numbering.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/colonies/table_equivalences.h"
#include "outils_test.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace test_colonies;

namespace {

TEST(TableEquivalences, MergingKeepsTheFirstClassRepresentative)
{
    CTable_equivalences t(6);
    EXPECT_EQ(t.representant(4), 4);
    t.fusionne(4, 2);
    t.fusionne(5, 6);
    t.fusionne(6, 2);  // 2's class (4, 2) goes behind 6's (5, 6)
    for (const int k : {2, 4, 5, 6})
        EXPECT_EQ(t.representant(k), 5) << k;
    t.fusionne(2, 5);  // already one class: nothing changes
    EXPECT_EQ(t.representant(6), 5);
    EXPECT_EQ(t.representant(1), 1);
    EXPECT_EQ(t.representant(3), 3);
}

TEST(Segmentation, EmptyMaskGivesNoColony)
{
    const int W = 8, H = 6;
    std::vector<BYTE> masque(W * H, 0);
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.transformee_distance(masque.data());
    a.segmente(nullptr, couleur_absente, masque.data(), W, H, false, 0, false, false, nullptr, nullptr);
    EXPECT_EQ(a.m_nb_colonies, 0);
    EXPECT_TRUE(a.m_centres.empty());
    EXPECT_EQ(en_vecteur(a.m_etiquettes), std::vector<int>(W * H, 0));
}

TEST(Segmentation, BorderPixelsAreNeverLabelled)
{
    // The mask covers the whole picture, border included, for both height maps.
    for (const bool ponderee : {false, true}) {
        const int W = 6, H = 6;
        std::vector<BYTE> masque(W * H, 1);
        std::vector<BYTE> pixels(W * H * 3, 90);
        CAnalyse_colonies a;
        a.m_largeur = W;
        a.m_hauteur = H;
        if (!ponderee)
            a.transformee_distance(masque.data());
        a.segmente(pixels.data(), couleur_absente, masque.data(), W, H, false, 0, false, ponderee,
                   nullptr, nullptr);
        EXPECT_EQ(a.m_nb_colonies, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool bord = x == 0 || y == 0 || x == W - 1 || y == H - 1;
                EXPECT_EQ(a.m_etiquettes[y * W + x] != 0, !bord) << x << "," << y;
            }
    }
}

TEST(Ascent, ValleyPixelClimbsTowardTheFirstOfEqualNeighbours)
{
    // Two peaks far apart; the valley pixel sees 150 on both sides and takes
    // the right one (right comes before left in the neighbour order).
    const CAnalyse_colonies a = separe_bande({300, 250, 200, 150, 100, 150, 200, 250, 300});
    EXPECT_EQ(a.m_nb_colonies, 2);
    EXPECT_EQ(etiquettes_bande(a), (std::vector<int>{-1, 1, 1, 1, 2, 2, 2, 2, -2}));
    const int W = a.m_largeur;
    EXPECT_EQ(a.m_centres, (std::vector<int>{W + 1, W + 9}));
}

TEST(Ascent, PathsFollowTheStepDirection)
{
    // From (1, 2) the walk goes right to (2, 2); after a horizontal step only
    // upper-right, right and lower-right count, so the higher pixel above
    // (2, 1) is not taken and (2, 2) becomes a maximum of its own. It touches
    // the basin of (2, 1) and is merged into it: one colony centred on (2, 1).
    const int W = 5, H = 4;
    std::vector<int> relief = {0, 0,   0,   0, 0,  //
                               0, 0,   200, 0, 0,  //
                               0, 100, 150, 0, 0,  //
                               0, 0,   0,   0, 0};
    const CAnalyse_colonies a = separe(W, H, relief);
    ASSERT_EQ(a.m_nb_colonies, 1);
    EXPECT_EQ(a.m_centres, (std::vector<int>{1 * W + 2}));
    EXPECT_EQ(a.m_etiquettes[1 * W + 2], -1);
    EXPECT_EQ(a.m_etiquettes[2 * W + 2], 1);
    EXPECT_EQ(a.m_etiquettes[2 * W + 1], 1);
}

TEST(TouchingMaxima, PlateauKeepsOneColonyCentredOnItsLastMaximum)
{
    // Both plateau pixels are maxima; the first touches the second and is
    // merged into its class, so the second stays the centre.
    const CAnalyse_colonies a = separe_bande({100, 200, 200, 100});
    EXPECT_EQ(a.m_nb_colonies, 1);
    EXPECT_EQ(etiquettes_bande(a), (std::vector<int>{1, 1, -1, 1}));
}

TEST(TouchingMaxima, FlatTopDiscKeepsOneNumber)
{
    // A square plateau of 3 x 3 equal heights inside a ring.
    const int W = 7, H = 7;
    std::vector<int> relief(W * H, 0);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 5; ++x)
            relief[y * W + x] = (x >= 2 && x <= 4 && y >= 2 && y <= 4) ? 300 : 100;
    const CAnalyse_colonies a = separe(W, H, relief);
    EXPECT_EQ(a.m_nb_colonies, 1);
    EXPECT_EQ(std::count_if(a.m_etiquettes.begin(), a.m_etiquettes.end(), [](int e) { return e < 0; }),
              1);
    EXPECT_EQ(std::count(a.m_etiquettes.begin(), a.m_etiquettes.end(), 1), 24);
}

struct CasCrete {
    std::vector<int> hauteurs;
    bool fusion;
    bool ponderee;
    int colonies;
};

TEST(RidgeMerge, ToleranceOfTheDipBetweenTwoPeaks)
{
    // Peaks of 300 four pixels apart. Chamfer map: tolerance 7 + e * 7 / 500 =
    // 11, with the wider merge 16 + 9 = 25. Colour-weighted map: 3 + 1 = 4,
    // with the wider merge 6 + 3 = 9.
    const std::vector<CasCrete> cas = {
        {{300, 290, 290, 290, 300}, false, false, 1},
        {{300, 289, 289, 289, 300}, false, false, 1},
        {{300, 288, 288, 288, 300}, false, false, 2},
        {{300, 288, 288, 288, 300}, true, false, 1},
        {{300, 275, 275, 275, 300}, true, false, 1},
        {{300, 274, 274, 274, 300}, true, false, 2},
        {{300, 296, 296, 296, 300}, false, true, 1},
        {{300, 295, 295, 295, 300}, false, true, 2},
        {{300, 291, 291, 291, 300}, true, true, 1},
        {{300, 290, 290, 290, 300}, true, true, 2},
        // Maxima at squared distance 9 merge whatever lies between...
        {{300, 100, 100, 300}, false, false, 1},
        {{300, 100, 100, 300}, false, true, 1},
        // ... at 16 they need the line test.
        {{300, 100, 100, 100, 300}, false, false, 2},
        // Low chamfer peaks (at most 128) merge without the line test, not on
        // a colour-weighted map.
        {{128, 20, 20, 20, 128}, false, false, 1},
        {{129, 20, 20, 20, 129}, false, false, 2},
        {{120, 20, 20, 20, 120}, false, true, 2},
        // A lower peak joins a higher one when the line does not dip.
        {{300, 250, 250, 250, 200}, false, false, 1},
    };
    for (const CasCrete& c : cas) {
        const CAnalyse_colonies a = separe_bande(c.hauteurs, c.fusion, c.ponderee);
        EXPECT_EQ(a.m_nb_colonies, c.colonies)
            << "dip " << c.hauteurs[1] << " fusion " << c.fusion << " weighted " << c.ponderee;
    }
}

TEST(RidgeMerge, MergedColonyKeepsTheLaterPeakAsCentre)
{
    const CAnalyse_colonies a = separe_bande({300, 290, 290, 290, 300});
    ASSERT_EQ(a.m_nb_colonies, 1);
    EXPECT_EQ(etiquettes_bande(a), (std::vector<int>{1, 1, 1, 1, -1}));
}

TEST(Renumbering, ColoniesNumberedInOrderOfTheirMaxima)
{
    // Three separate blobs: numbers follow the raster order of the maxima,
    // labels of every pixel follow their maximum.
    const int W = 12, H = 6;
    std::vector<BYTE> masque = masque_texte({"............",  //
                                             "........##..",  //
                                             ".##.....##..",  //
                                             ".##.........",  //
                                             "....###.....",  //
                                             "............"});
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.transformee_distance(masque.data());
    a.segmente(nullptr, couleur_absente, masque.data(), W, H, false, 0, false, false, nullptr, nullptr);
    ASSERT_EQ(a.m_nb_colonies, 3);
    // Every pixel of a flat blob is a maximum; the touching merges leave the
    // last one in raster order as the centre.
    EXPECT_EQ(a.m_centres, (std::vector<int>{2 * W + 9, 3 * W + 2, 4 * W + 6}));
    const std::vector<int> attendu = {0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,  //
                                      0, 0, 0, 0, 0, 0, 0, 0, 1,  1, 0, 0,  //
                                      0, 2, 2, 0, 0, 0, 0, 0, 1,  -1, 0, 0, //
                                      0, 2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                      0, 0, 0, 0, 3, 3, -3, 0, 0, 0, 0, 0,  //
                                      0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};
    EXPECT_EQ(en_vecteur(a.m_etiquettes), attendu);
}

TEST(Segmentation, TwoDiscsJoinedByANeckStaySeparate)
{
    // Radius-10 discs 26 pixels apart joined by a neck 3 pixels wide.
    for (const bool ponderee : {false, true}) {
        const int W = 60, H = 30;
        std::vector<BYTE> masque(W * H, 0);
        ajoute_disque(masque, W, 16, 15, 10);
        ajoute_disque(masque, W, 42, 15, 10);
        for (int x = 16; x <= 42; ++x)
            for (int y = 14; y <= 16; ++y)
                masque[y * W + x] = 1;
        std::vector<BYTE> pixels(W * H * 3, 0);
        for (size_t p = 0; p < masque.size(); ++p)
            if (masque[p])
                pixels[3 * p] = pixels[3 * p + 1] = pixels[3 * p + 2] = 200;
        CAnalyse_colonies a;
        a.m_largeur = W;
        a.m_hauteur = H;
        if (!ponderee)
            a.transformee_distance(masque.data());
        a.segmente(pixels.data(), RGB(20, 20, 20), masque.data(), W, H, false, 0, true, ponderee,
                   nullptr, nullptr);
        ASSERT_EQ(a.m_nb_colonies, 2) << "weighted " << ponderee;
        EXPECT_EQ(a.m_centres[0], 15 * W + 16);
        EXPECT_EQ(a.m_centres[1], 15 * W + 42);
        // Each disc's own pixels carry its number.
        EXPECT_EQ(std::abs(a.m_etiquettes[15 * W + 10]), 1);
        EXPECT_EQ(std::abs(a.m_etiquettes[15 * W + 48]), 2);
    }
}

}  // namespace
