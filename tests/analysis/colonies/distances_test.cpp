// Height maps: chamfer distance and colour-weighted distance.

#include "analysis/colonies/analyse_colonies.h"
#include "outils_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

using namespace test_colonies;

namespace {

struct Attendu {
    int x, y, valeur;
};

// A full mask of 11 x 11 with one background hole at (5, 5): straight,
// diagonal and knight steps from the hole give 41, 58 and 92.
TEST(TransformeeDistance, StepWeightsAroundAHole)
{
    const int W = 11, H = 11;
    std::vector<BYTE> masque(W * H, 1);
    masque[5 * W + 5] = 0;
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.transformee_distance(masque.data());
    for (const Attendu& t : {Attendu{6, 5, 41}, Attendu{6, 6, 58}, Attendu{7, 6, 92},
                             Attendu{6, 3, 92}, Attendu{7, 5, 82}, Attendu{5, 3, 82},
                             Attendu{1, 1, 41}, Attendu{2, 2, 82}, Attendu{5, 5, 0},
                             Attendu{0, 4, 0}, Attendu{10, 10, 0}})
        EXPECT_EQ(a.m_relief[t.y * W + t.x], t.valeur) << t.x << "," << t.y;
}

TEST(TransformeeDistance, ReplacesAnEarlierMapAndIgnoresTheMaskOnTheBorder)
{
    const int W = 5, H = 5;
    std::vector<BYTE> masque(W * H, 1);
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.m_relief.assign(W * H, 7777);
    a.transformee_distance(masque.data());
    const std::vector<int> attendu = {0, 0,  0,  0,  0,  //
                                      0, 41, 41, 41, 0,  //
                                      0, 41, 82, 41, 0,  //
                                      0, 41, 41, 41, 0,  //
                                      0, 0,  0,  0,  0};
    EXPECT_EQ(en_vecteur(a.m_relief), attendu);
}

// A mask kept as bits gives the height map its bytes give, whatever the
// width (runs of eight background pixels, a row shorter than a run), the
// mask on the border (ignored) and an earlier map (replaced).
TEST(TransformeeDistance, AMaskKeptAsBitsGivesTheMapOfItsBytes)
{
    std::uint32_t graine = 3;
    const auto hasard = [&graine] {
        graine = graine * 1664525u + 1013904223u;
        return graine >> 16;
    };
    for (const auto& [W, H] : {std::pair{5, 4}, std::pair{8, 9}, std::pair{67, 31}, std::pair{130, 70}}) {
        SCOPED_TRACE(testing::Message() << W << " x " << H);
        // Blobs over a sparse ground, so that both passes meet runs of
        // background and of mask.
        std::vector<BYTE> masque(static_cast<std::size_t>(W) * H, 0);
        for (int k = 0; k < W * H / 40 + 1; ++k) {
            const int cx = int(hasard() % W), cy = int(hasard() % H), r = int(hasard() % 6);
            for (int y = std::max(cy - r, 0); y < std::min(cy + r + 1, H); ++y)
                for (int x = std::max(cx - r, 0); x < std::min(cx + r + 1, W); ++x)
                    masque[static_cast<std::size_t>(y) * W + x] = BYTE(1 + hasard() % 2);
        }
        CAnalyse_colonies octets, bits;
        octets.m_largeur = bits.m_largeur = W;
        octets.m_hauteur = bits.m_hauteur = H;
        bits.m_relief.assign(masque.size(), 7777);
        octets.transformee_distance(masque.data());
        CMasque_bits b;
        b.compacte(masque.data(), masque.size());
        bits.transformee_distance(b);
        EXPECT_EQ(en_vecteur(bits.m_relief), en_vecteur(octets.m_relief));
    }
    CAnalyse_colonies a;
    a.m_largeur = a.m_hauteur = 4;
    EXPECT_THROW(a.transformee_distance(CMasque_bits()), std::invalid_argument);
}

// 7 x 7 picture of one colour with a mask over the whole interior.
struct Plaque {
    static constexpr int W = 7, H = 7;
    std::vector<BYTE> pixels = std::vector<BYTE>(W * H * 3, 0);
    std::vector<BYTE> masque = masque_texte({".......", ".#####.", ".#####.", ".#####.", ".#####.",
                                             ".#####.", "......."});
    void colore(int x, int y, int r, int g, int b)
    {
        BYTE* p = &pixels[3 * (y * W + x)];
        p[0] = static_cast<BYTE>(b);
        p[1] = static_cast<BYTE>(g);
        p[2] = static_cast<BYTE>(r);
    }
    CAnalyse_colonies calcule(COLORREF reference, bool couleur)
    {
        CAnalyse_colonies a;
        a.m_largeur = W;
        a.m_hauteur = H;
        a.distance_ponderee(pixels.data(), reference, masque.data(), couleur);
        return a;
    }
};

TEST(DistancePonderee, GrowsFromTheMaskEdgeWithStepCosts)
{
    Plaque p;
    CAnalyse_colonies a = p.calcule(couleur_absente, false);
    // Edge pixels start at 1 without a reference colour; 6 per straight step,
    // 9 per diagonal step on pictures narrower than 960.
    const std::vector<int> attendu = {0, 0, 0, 0,  0, 0, 0,  //
                                      0, 1, 1, 1,  1, 1, 0,  //
                                      0, 1, 7, 7,  7, 1, 0,  //
                                      0, 1, 7, 13, 7, 1, 0,  //
                                      0, 1, 7, 7,  7, 1, 0,  //
                                      0, 1, 1, 1,  1, 1, 0,  //
                                      0, 0, 0, 0,  0, 0, 0};
    EXPECT_EQ(en_vecteur(a.m_relief), attendu);
    // The edge is written back into the caller's mask.
    EXPECT_EQ(p.masque[1 * 7 + 1], 2);
    EXPECT_EQ(p.masque[1 * 7 + 3], 2);
    EXPECT_EQ(p.masque[2 * 7 + 2], 1);
    EXPECT_EQ(p.masque[3 * 7 + 3], 1);
    EXPECT_EQ(p.masque[0], 0);
}

TEST(DistancePonderee, EdgeStartsAtTheDifferenceToTheReference)
{
    struct Cas {
        bool couleur;
        int bord;
    };
    // Grey level (306 R + 601 G + 117 B) >> 10 of (100, 100, 100) is 100; the
    // Euclidean distance to black is 173.2, rounded 173.
    for (const Cas c : {Cas{false, 100}, Cas{true, 173}}) {
        Plaque p;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                p.colore(x, y, 100, 100, 100);
        CAnalyse_colonies a = p.calcule(RGB(0, 0, 0), c.couleur);
        EXPECT_EQ(a.m_relief[1 * 7 + 1], c.bord);
        EXPECT_EQ(a.m_relief[3 * 7 + 3], c.bord + 12);
    }
}

TEST(DistancePonderee, ColourDifferencesAddToTheStepCost)
{
    struct Cas {
        bool couleur;
        BYTE r, g, b;
        int centre;
    };
    // The centre differs from its black neighbours by grey 32 or by colour 50,
    // or, white, by the largest differences (grey 255, colour 442):
    // 7 (its neighbour) + difference + 6.
    for (const Cas c : {Cas{false, 30, 40, 0, 45}, Cas{true, 30, 40, 0, 63}, Cas{false, 255, 255, 255, 268},
                        Cas{true, 255, 255, 255, 455}}) {
        Plaque p;
        p.colore(3, 3, c.r, c.g, c.b);
        CAnalyse_colonies a = p.calcule(couleur_absente, c.couleur);
        EXPECT_EQ(a.m_relief[3 * 7 + 3], c.centre);
        EXPECT_EQ(a.m_relief[2 * 7 + 3], 7);
    }
}

TEST(DistancePonderee, WidePicturesUseLargerStepCosts)
{
    const int W = 960, H = 7;
    std::vector<BYTE> pixels(W * H * 3, 0);
    std::vector<BYTE> masque(W * H, 0);
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= W - 2; ++x)
            masque[y * W + x] = 1;
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.distance_ponderee(pixels.data(), couleur_absente, masque.data(), false);
    EXPECT_EQ(a.m_relief[2 * W + 2], 11);
    EXPECT_EQ(a.m_relief[3 * W + 3], 21);
    EXPECT_EQ(a.m_relief[3 * W + 500], 21);
}

}  // namespace
