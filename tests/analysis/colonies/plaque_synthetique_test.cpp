// A synthetic plate through segmentation, measurement and colour classes.

#include "analysis/colonies/analyse_colonies.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

const COLORREF agar = RGB(190, 150, 90);
const COLORREF rouge = RGB(200, 60, 60);
const COLORREF creme = RGB(240, 235, 200);

// Colonies of the plate in the order of their numbers: the raster order of
// each colony's first pixel, from which the first walk reaches its top.
enum { isolee_rouge, isolee_creme, grande, col_gauche, col_droite, plateau, nb_colonies };

struct PlaqueTest {
    synthetic::Plate plaque;
    std::vector<BYTE> masque;
    int W = 0, H = 0;
    int pixels_col = 0;   // neck pixels outside both discs
    int pixels_bosse = 0;  // pixels of the small blob

    PlaqueTest()
    {
        synthetic::PlateSpec spec;
        spec.size = 160;
        spec.dish_radius = 78;
        spec.surround = agar;
        spec.agar = agar;
        spec.rim = agar;
        spec.fine_texture = 0;
        spec.coarse_texture = 0;
        spec.noise = 0;
        spec.colonies = {
            {30, 30, 8, rouge, false},        // isolated
            {120, 28, 6, creme, false},       // isolated
            {118, 70, 12, creme, false},      // large one with a blob beside it
            {40, 100, 10, rouge, false},      // pair joined by a neck
            {66, 100, 10, rouge, false},      //
            {100.5, 106.5, 7, creme, false},  // flat top: a 2 x 2 plateau of heights
        };
        plaque = synthetic::make_plate(spec);
        W = plaque.image.largeur();
        H = plaque.image.hauteur();
        BYTE* px = plaque.image.pixels();
        auto peint = [&](int x, int y, COLORREF c) {
            BYTE* p = px + 3 * (y * W + x);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        };
        auto est_agar = [&](int x, int y) {
            const BYTE* p = px + 3 * (y * W + x);
            return RGB(p[2], p[1], p[0]) == agar;
        };
        // A neck 3 pixels wide between the pair.
        for (int x = 40; x <= 66; ++x)
            for (int y = 99; y <= 101; ++y)
                if (est_agar(x, y)) {
                    peint(x, y, rouge);
                    ++pixels_col;
                }
        // Three pixels just right of the large colony, touching it.
        for (int y = 69; y <= 71; ++y) {
            peint(131, y, creme);
            ++pixels_bosse;
        }
        masque.assign(W * H, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                masque[y * W + x] = est_agar(x, y) ? 0 : 1;
    }

    CAnalyse_colonies analyse(bool ponderee)
    {
        CAnalyse_colonies a;
        a.m_largeur = W;
        a.m_hauteur = H;
        std::vector<BYTE> m = masque;
        if (!ponderee)
            a.transformee_distance(m.data());
        a.segmente(plaque.image.pixels(), agar, m.data(), W, H, false, 0, true, ponderee, nullptr, nullptr);
        a.mesure(plaque.image.pixels(), true);
        a.classe_couleurs({rouge, creme}, 20);
        return a;
    }
};

std::uint64_t empreinte(const CAnalyse_colonies& a)
{
    std::uint64_t h = 1469598103934665603ull;
    auto ajoute = [&](long long v) {
        h ^= static_cast<std::uint64_t>(v);
        h *= 1099511628211ull;
    };
    for (const int e : a.m_etiquettes)
        ajoute(e);
    for (const int v : a.m_relief)
        ajoute(v);
    for (int k = 0; k < a.m_nb_colonies; ++k) {
        ajoute(a.m_centres[k]);
        ajoute(a.m_rayons[k]);
        ajoute(a.m_rayons_ext[k]);
        ajoute(a.m_surfaces[k]);
        ajoute(a.m_couleurs[k]);
        ajoute(a.m_barycentres[k].x);
        ajoute(a.m_barycentres[k].y);
        ajoute(a.m_classes[k]);
    }
    return h;
}

TEST(PlaqueSynthetique, ColoniesAreasCentresAndClasses)
{
    PlaqueTest t;
    const auto& verite = t.plaque.colonies;
    for (const bool ponderee : {false, true}) {
        SCOPED_TRACE(ponderee ? "colour-weighted" : "chamfer");
        const CAnalyse_colonies a = t.analyse(ponderee);
        ASSERT_EQ(a.m_nb_colonies, nb_colonies);
        for (int k = 0; k < nb_colonies; ++k) {
            SCOPED_TRACE(k);
            const int c = a.m_centres[k];
            EXPECT_LE(std::fabs(c % t.W - verite[k].x), 1.0);
            EXPECT_LE(std::fabs(c / t.W - verite[k].y), 1.0);
            EXPECT_LE(std::fabs(a.m_barycentres[k].x - verite[k].x), 1.0);
            EXPECT_LE(std::fabs(a.m_barycentres[k].y - verite[k].y), 1.0);
            EXPECT_EQ(a.m_classes[k], verite[k].colour == rouge ? 1 : 2);
        }
        for (const int k : {isolee_rouge, isolee_creme, plateau})
            EXPECT_EQ(a.m_surfaces[k], verite[k].area) << k;
        // The neck is shared between the pair; the blob joins the large colony.
        EXPECT_EQ(a.m_surfaces[col_gauche] + a.m_surfaces[col_droite],
                  verite[col_gauche].area + verite[col_droite].area + t.pixels_col);
        EXPECT_GE(a.m_surfaces[col_gauche], verite[col_gauche].area);
        EXPECT_GE(a.m_surfaces[col_droite], verite[col_droite].area);
        EXPECT_EQ(a.m_surfaces[grande], verite[grande].area + t.pixels_bosse);
        EXPECT_EQ(a.m_effectifs, (std::vector<int>{0, 3, 3}));
        // Radii of the hard discs within a pixel of the truth.
        for (const int k : {isolee_rouge, isolee_creme, plateau})
            EXPECT_LE(std::abs(a.m_rayons[k] - verite[k].radius), 1.0) << k;
    }
}

TEST(PlaqueSynthetique, ResultsAreReproducible)
{
    // Labels, contour marks and measures hash to the same value in every run
    // and every build (optimised, and debug with sanitizers): nothing may
    // depend on uninitialised memory or on contracted floating-point
    // operations. The values change only with the algorithm or the plate.
    PlaqueTest t;
    struct Cas {
        bool ponderee;
        std::uint64_t empreinte;
    };
    for (const Cas c : {Cas{false, 12853140905332106099ull}, Cas{true, 14725797812754069324ull}}) {
        EXPECT_EQ(empreinte(t.analyse(c.ponderee)), c.empreinte) << c.ponderee;
        EXPECT_EQ(empreinte(t.analyse(c.ponderee)), c.empreinte) << c.ponderee;
    }
}

}  // namespace
