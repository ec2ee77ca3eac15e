// Whole counts of synthetic plates against their ground truth.

#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using comptage_test::Comptage;

// Creme and rose are drawn on the darker agar, brun and violet on the pale one; the first of each
// pair is class 1, the second class 2.
constexpr COLORREF creme = RGB(245, 240, 225);
constexpr COLORREF rose = RGB(235, 150, 170);
constexpr COLORREF brun = RGB(90, 55, 25);
constexpr COLORREF violet = RGB(70, 30, 90);

// The flag claires picks both the agar and the colony colours, so it has to agree with milieu: the
// cases below pair 2 with light colonies and 20 with dark ones.
struct Cas {
    const char* nom;
    int taille;
    int milieu;
    bool claires;
    int classes;  // 1 or 2 colour classes
};

synthetic::PlateSpec plaque(const Cas& c)
{
    synthetic::PlateSpec spec;
    spec.size = c.taille;
    // The two 704-pixel light cases share seed 706 (704 + 2), so their specs differ only in the
    // colour of the six fixed colonies.
    spec.seed = static_cast<std::uint32_t>(c.taille + c.milieu);
    spec.agar = c.claires ? RGB(150, 110, 60) : RGB(215, 190, 140);
    const COLORREF a = c.claires ? creme : brun;
    const COLORREF b = c.claires ? rose : violet;
    // Radii and gaps are given for a 704-pixel plate and grow with the picture: at 1024 the factor
    // is about 1.45, so radii of 5 to 10 become about 7.3 to 14.5.
    const double echelle = c.taille / 704.0;
    spec.random.count = 30;
    spec.random.min_radius = 5 * echelle;
    spec.random.max_radius = 10 * echelle;
    spec.random.colour = a;
    spec.random.gap = 8 * echelle;
    // Colonies of the second colour at fixed places.
    const double m = c.taille / 2.0;
    // Six places 60 degrees apart on a circle of a quarter of the side: at 704 the first is at
    // (528, 352) and neighbours are 176 pixels apart.
    for (int i = 0; i < 6; ++i) {
        const double ang = i * 1.0471975511965976;
        spec.colonies.push_back({m + 0.25 * c.taille * std::cos(ang), m + 0.25 * c.taille * std::sin(ang),
                                 8 * echelle, c.classes == 2 ? b : a, false});
    }
    return spec;
}

class Synthetique : public ::testing::TestWithParam<Cas> {};

TEST_P(Synthetique, CountsAndPlacesEveryColony)
{
    const Cas& c = GetParam();
    Comptage t(plaque(c));
    t.parametres.m_milieu = c.milieu;
    // Must be the same choice as in plaque(), since the classes and the expected categories are
    // both matched on these colours.
    const COLORREF a = c.claires ? creme : brun;
    const COLORREF b = c.claires ? rose : violet;
    t.parametres.m_classes[0] = {true, a};
    if (c.classes == 2)
        t.parametres.m_classes[1] = {true, b};
    // One more than the colour classes, because class k of m_classes is counted in category k + 1.
    t.parametres.m_nombre_categories = c.classes + 1;
    t.compte();

    const auto& verite = t.plaque.colonies;
    // Entry 0 stays at 0, so a colony that the count puts in no colour class fails the comparison.
    std::vector<int> attendu(static_cast<std::size_t>(c.classes + 1), 0);
    for (const auto& v : verite)
        ++attendu[c.classes == 2 && v.colour == b ? 2 : 1];
    EXPECT_EQ(t.total, static_cast<int>(verite.size()));
    EXPECT_EQ(t.categories, attendu);
    // Holds the true colonies already matched, so a colony marked twice is caught even when a
    // missed one keeps the total right.
    std::set<int> trouvees;
    for (const CMarque_colonie& m : t.liste) {
        const int i = t.colonie_vraie(m, 2.0);
        EXPECT_GE(i, 0) << "mark at " << m.x << ", " << m.y;
        EXPECT_TRUE(trouvees.insert(i).second) << "two marks on colony " << i;
    }
}

// The last argument names each case after nom, which must therefore stay unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Milieux, Synthetique,
                         ::testing::Values(Cas{"claires_704_une", 704, 2, true, 1},
                                           Cas{"claires_704_deux", 704, 2, true, 2},
                                           Cas{"claires_1024_deux", 1024, 2, true, 2},
                                           Cas{"sombres_704_une", 704, 20, false, 1},
                                           Cas{"sombres_1024_deux", 1024, 20, false, 2}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace

namespace {

// Dark colonies with dark specks: the debris limit, an exclusion polygon and
// a recount without rebuild on one plate.
TEST(SynthetiqueSombre, DebrisExclusionAndRecount)
{
    synthetic::PlateSpec spec;
    spec.size = 704;
    spec.seed = 11;
    spec.agar = RGB(215, 190, 140);
    spec.random.count = 25;
    spec.random.min_radius = 5;
    spec.random.max_radius = 9;
    spec.random.colour = brun;
    spec.random.gap = 8;
    spec.specks = 40;
    spec.speck_colour = RGB(60, 40, 20);
    // Debris: small dark dots of about 4 pixels across.
    for (int i = 0; i < 6; ++i)
        spec.colonies.push_back({200.0 + 60 * i, 352.0 + (i % 2) * 150, 2.0, brun, false});
    Comptage t(spec);
    t.parametres.m_milieu = 20;
    t.parametres.m_classes[0] = {true, brun};
    t.parametres.m_nombre_categories = 2;

    // Without a debris limit the dots pass as colonies; 0.8 mm (6.3 pixels)
    // drops every one of them and no colony.
    t.compte(0.0f);
    // Kept aside because the next count overwrites the total.
    const int sans_limite = t.total;
    t.compte(0.8f);
    // A radius above 3 separates the random colonies (5 and up) from the debris dots (2).
    int n = 0;
    for (const auto& v : t.plaque.colonies)
        n += v.radius > 3 ? 1 : 0;
    EXPECT_GT(sans_limite, n);
    EXPECT_EQ(t.total, n);
    for (const CMarque_colonie& m : t.liste)
        EXPECT_GE(t.colonie_vraie(m, 2.0), 0) << "mark at " << m.x << ", " << m.y;

    // A triangle over the left part of the dish, in 1/10000 of the height.
    comptage_test::Polygones zones;
    // At 704 pixels the corners fall near (35, 70), (352, 106) and (70, 634).
    zones.m_polygones = {{{500, 1000}, {5000, 1500}, {1000, 9000}}};
    // Only the address is stored, so zones has to outlive the counts made with it.
    t.exclusions = &zones;
    // The same inside test serves for the true centres and for the marks found.
    const auto dedans = zones.en_pixels(704);
    int exclues = 0;
    for (const auto& v : t.plaque.colonies)
        if (v.radius > 3)
            exclues += dedans(static_cast<int>(v.x), static_cast<int>(v.y)) ? 1 : 0;
    // With no colony inside the triangle, the checks below would pass without testing the
    // exclusion.
    ASSERT_GT(exclues, 0);
    const std::vector<CMarque_colonie> avant = t.liste;
    t.compte(0.8f);
    EXPECT_EQ(t.total, n - exclues);
    for (const CMarque_colonie& m : t.liste)
        EXPECT_FALSE(dedans(m.x, m.y));

    // Without the zone again, a recount gives the first list back.
    t.exclusions = nullptr;
    t.compte(0.8f);
    // Stops here on a different length, as the loop indexes both lists together and expects the
    // same order.
    ASSERT_EQ(t.liste.size(), avant.size());
    for (std::size_t i = 0; i < avant.size(); ++i) {
        EXPECT_EQ(t.liste[i].x, avant[i].x);
        EXPECT_EQ(t.liste[i].y, avant[i].y);
        EXPECT_EQ(t.liste[i].surface, avant[i].surface);
        EXPECT_EQ(t.liste[i].classe, avant[i].classe);
    }
}

}  // namespace
