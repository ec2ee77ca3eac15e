// Counts on the flattened picture: the threshold route of customized media,
// the multi-resolution route, ready-made supports and the grid symbol.

#include "analysis/fourier/plans_fftw.h"
#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using comptage_test::Comptage;

class Routes : public ::testing::Test {
protected:
    void SetUp() override { fixe_planification_fftw(true, 1); }
};

// Every true colony found once, and nothing else.
void verifie_colonies(const Comptage& t, double tolerance, const char* nom)
{
    EXPECT_EQ(t.total, static_cast<int>(t.plaque.colonies.size())) << nom;
    std::set<int> trouvees;
    for (const CMarque_colonie& m : t.liste) {
        const int i = t.colonie_vraie(m, tolerance);
        EXPECT_GE(i, 0) << nom << ": mark at " << m.x << ", " << m.y;
        EXPECT_TRUE(i < 0 || trouvees.insert(i).second) << nom << ": two marks on colony " << i;
    }
}

constexpr COLORREF creme = RGB(245, 240, 225);
constexpr COLORREF brun = RGB(80, 50, 25);

TEST_F(Routes, ThresholdOfLightDarkAndBothColonies)
{
    struct Cas {
        const char* nom;
        int type_colonies;
        COLORREF gelose;
        std::vector<COLORREF> couleurs;
    } cas[] = {
        {"claires", 0, RGB(150, 110, 60), {creme}},
        {"sombres", 1, RGB(215, 190, 140), {brun}},
        {"les_deux", 2, RGB(170, 140, 90), {creme, brun}},
    };
    for (const Cas& c : cas) {
        synthetic::PlateSpec spec;
        spec.size = 384;
        spec.seed = 21 + static_cast<std::uint32_t>(c.type_colonies);
        spec.agar = c.gelose;
        spec.vignetting = 0.25;
        spec.random.count = 18;
        spec.random.min_radius = 4;
        spec.random.max_radius = 7;
        spec.random.colour = c.couleurs[0];
        spec.random.gap = 8;
        if (c.couleurs.size() > 1)
            for (int i = 0; i < 6; ++i)
                spec.colonies.push_back({120.0 + 30 * i, 100.0 + 35 * (i % 3), 6, c.couleurs[1], false});
        Comptage t(spec);
        t.parametres.m_milieu = 1;
        t.parametres.m_type_colonies = c.type_colonies;
        for (std::size_t k = 0; k < c.couleurs.size(); ++k)
            t.parametres.m_classes[k] = {true, c.couleurs[k]};
        t.parametres.m_nombre_categories = static_cast<int>(c.couleurs.size()) + 1;
        t.compte();
        verifie_colonies(t, 2.0, c.nom);
        EXPECT_FALSE(t.grille) << c.nom;

        // A recount without rebuild gives the same list.
        const std::vector<CMarque_colonie> avant = t.liste;
        t.compte();
        ASSERT_EQ(t.liste.size(), avant.size()) << c.nom;
        for (std::size_t i = 0; i < avant.size(); ++i)
            EXPECT_TRUE(t.liste[i].x == avant[i].x && t.liste[i].y == avant[i].y) << c.nom;
    }
}

TEST_F(Routes, MultiResolutionKeepsLargeAndSmallColonies)
{
    synthetic::PlateSpec spec;
    spec.size = 512;
    spec.seed = 6;
    spec.agar = RGB(150, 110, 60);
    // This route has no radial levelling: a dark surround would leave the
    // wall brighter than the agar after flattening, and the wall would count.
    spec.surround = RGB(140, 100, 55);
    spec.rim = RGB(150, 112, 62);
    spec.vignetting = 0.2;
    spec.random.count = 12;
    spec.random.min_radius = 6;
    spec.random.max_radius = 9;
    spec.random.colour = creme;
    spec.random.gap = 10;
    // Large colonies, caught at half resolution (radius above 24 pixels).
    spec.colonies = {{170, 180, 32, creme, false}, {340, 190, 30, creme, false}, {256, 350, 34, creme, false}};
    Comptage t(spec);
    t.parametres.m_milieu = 6;
    t.parametres.m_type_colonies = 0;
    t.parametres.m_classes[0] = {true, creme};
    t.parametres.m_nombre_categories = 2;
    t.compte();
    verifie_colonies(t, 3.0, "YM");
    int grandes = 0;
    for (const CMarque_colonie& m : t.liste)
        grandes += m.rayon > 20 ? 1 : 0;
    EXPECT_EQ(grandes, 3);
}

TEST_F(Routes, ReadyMadeSquareSupportWithARectangleOutline)
{
    synthetic::PlateSpec spec;
    spec.size = 384;
    spec.seed = 33;
    spec.square = true;
    spec.dish_radius = 160;
    spec.agar = RGB(215, 190, 140);
    spec.gradient = 0.2;
    spec.random.count = 20;
    spec.random.min_radius = 4;
    spec.random.max_radius = 7;
    spec.random.colour = brun;
    spec.random.gap = 8;
    Comptage t(spec);
    t.mire.m_type = MIRE_RECTANGLE;
    const int c = static_cast<int>(t.plaque.dish_x + 0.5), d = static_cast<int>(spec.dish_radius) - 6;
    t.mire.m_rectangle = {c - d, c - d, c + d, c + d};
    t.parametres.m_milieu = 20;
    t.parametres.m_type_ensemencement = 6;
    t.parametres.m_classes[0] = {true, brun};
    t.parametres.m_nombre_categories = 2;
    t.compte();
    verifie_colonies(t, 2.0, "support carre");
    // A detector medium does not draw the grid symbol, whatever the flattening found.
    EXPECT_FALSE(t.grille);
}

TEST_F(Routes, PrintedGridSetsTheFlagAndGetsTheSymbol)
{
    synthetic::PlateSpec spec;
    spec.size = 384;
    spec.seed = 12;
    spec.agar = RGB(200, 190, 150);
    spec.grid_period = 20;
    spec.grid_angle = 12;
    spec.grid_ink = 30;
    Comptage t(spec);
    t.parametres.m_milieu = 1;
    t.parametres.m_type_colonies = 1;
    t.parametres.m_nombre_categories = 1;
    t.compte();
    EXPECT_TRUE(t.grille);
    // The symbol: strokes from row H / 22 at columns H / 22 + H / 36 and on.
    const int H = spec.size, c = H / 22, p = H / 36;
    const unsigned char* q = t.resultat.ligne(c + 2) + 3 * (c + p);
    EXPECT_EQ(RGB(q[2], q[1], q[0]), RGB(128, 0, 128));

    // The same plate without its grid: no flag, no symbol.
    spec.grid_period = 0;
    Comptage lisse(spec);
    lisse.parametres = t.parametres;
    lisse.compte();
    EXPECT_FALSE(lisse.grille);
    const unsigned char* r = lisse.resultat.ligne(c + 2) + 3 * (c + p);
    EXPECT_NE(RGB(r[2], r[1], r[0]), RGB(128, 0, 128));
}

}  // namespace
