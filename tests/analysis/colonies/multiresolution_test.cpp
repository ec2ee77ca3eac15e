// The multi-resolution sequence: a half-resolution analysis doubled and
// merged into the full-resolution one.

#include "analysis/colonies/analyse_colonies.h"
#include "outils_test.h"

#include <gtest/gtest.h>

using namespace test_colonies;

namespace {

CAnalyse_colonies analyse_masque(std::vector<BYTE> masque, int W, int H)
{
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.transformee_distance(masque.data());
    a.segmente(nullptr, couleur_absente, masque.data(), W, H, false, 0, false, false, nullptr, nullptr);
    a.mesure(nullptr, false);
    return a;
}

TEST(MultiResolution, CoarseColoniesFirstThenUncoveredFineOnes)
{
    // A large colony and two small ones; only the large one survives the
    // radius filter at half resolution, so the merged result holds it (as
    // doubled from half resolution) followed by the two small fine ones.
    const int W = 64, H = 64;
    std::vector<BYTE> plein(W * H, 0);
    ajoute_disque(plein, W, 24, 24, 12);
    ajoute_disque(plein, W, 50, 12, 2);
    ajoute_disque(plein, W, 50, 50, 3);
    std::vector<BYTE> demi((W / 2) * (H / 2), 0);
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x)
            demi[y * (W / 2) + x] = plein[(2 * y) * W + 2 * x];

    CAnalyse_colonies grossiere = analyse_masque(demi, W / 2, H / 2);
    ASSERT_EQ(grossiere.m_nb_colonies, 3);
    grossiere.garde_rayon(4);  // only the large colony stays at half resolution
    ASSERT_EQ(grossiere.m_nb_colonies, 1);

    CAnalyse_colonies fine = analyse_masque(plein, W, H);
    ASSERT_EQ(fine.m_nb_colonies, 3);
    CAnalyse_colonies doublee;
    grossiere.double_resolution(doublee);
    doublee.fusionne_resolutions(fine);
    fine.marque_contours();

    ASSERT_EQ(fine.m_nb_colonies, 3);
    // Colony 1 is the coarse one: its doubled area and its 2 x 2 blocks.
    EXPECT_EQ(fine.m_surfaces[0], 4 * grossiere.m_surfaces[0]);
    EXPECT_EQ(fine.m_centres[0], 24 * W + 24);
    EXPECT_EQ(fine.m_centres[1], 12 * W + 50);
    EXPECT_EQ(fine.m_centres[2], 50 * W + 50);
    int pixels_grande = 0;
    for (int p = 0; p < W * H; ++p)
        if (std::abs(fine.m_etiquettes[p]) == 1) {
            ++pixels_grande;
            EXPECT_NE(doublee.m_etiquettes[p], 0);
        }
    EXPECT_EQ(pixels_grande, fine.m_surfaces[0]);
    // The contours are marked on the merged label image.
    EXPECT_EQ(fine.m_relief[12 * W + 24], marque_contour_externe);
    EXPECT_EQ(fine.m_relief[24 * W + 24], 0);
    EXPECT_EQ(fine.m_relief[50 * W + 47], marque_contour_externe);
    EXPECT_EQ(fine.m_valeurs, (std::vector<int>{0, 0, 0}));
}

}  // namespace
