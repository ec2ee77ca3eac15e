// Spiral plates counted ring by ring, concentrations worked out by hand and
// colony diameter statistics, on hand-placed colonies of the engine's last
// analysis.

#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A 400 x 400 picture with a spiral grid centred at (200, 200): ring radii
// R_j = 10 + 13 j, outline radius 190 (so not reduced to the small dish).
struct Spirale {
    CContour_comptage mire;
    CAnalyse_colonies analyse;
    CParametres_comptage p;
    const CZones_exclues* exclusions = nullptr;
    int limites[nombre_limites_spirale] = {};
    std::vector<CMarque_colonie> liste;
    std::vector<CMarque_colonie> retirees;
    int categories[9] = {};
    int total = -1;
    int placees[64] = {};  // colonies placed per ring index and half, to spread them

    explicit Spirale(int type = 4, int ensemenceur = 1)
    {
        mire.m_type = type;
        mire.m_centre = {200, 200};
        mire.m_rayon = 190;
        for (int j = 0; j < CContour_comptage::nombre_rayons; ++j)
            mire.m_rayons[j] = 10 + 13 * j;
        p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
        p.m_ensemenceur = ensemenceur;
        p.m_nombre_categories = 3;
        analyse.m_largeur = 400;
    }
    CParametres_comptage& parametres() { return p; }
    CEtape_comptage etape() { return {analyse, p, mire, exclusions, 400, 400}; }

    void colonie_en(int x, int y, int classe, int surface = 50)
    {
        CAnalyse_colonies& a = analyse;
        a.m_centres.push_back(y * 400 + x);
        a.m_surfaces.push_back(surface);
        a.m_classes.push_back(classe);
        a.m_rayons.push_back(4);
        a.m_valeurs.push_back(0);
        ++a.m_nb_colonies;
    }
    // A colony in the middle of grid ring i (1 = innermost), in the left or
    // right half, at an angle that moves with each colony of that half-ring.
    CPoint colonie_anneau(int i, bool gauche, int classe)
    {
        const double d = (mire.m_rayons[i - 1] + mire.m_rayons[i]) / 2.0;
        const int k = placees[2 * i + (gauche ? 0 : 1)]++;
        const double angle = (gauche ? 100.0 : -80.0) + 5.0 * k;
        const double a = angle * std::numbers::pi / 180;
        CPoint p{static_cast<int>(std::lround(200 + d * std::cos(a))), static_cast<int>(std::lround(200 + d * std::sin(a)))};
        colonie_en(p.x, p.y, classe);
        return p;
    }
    void colonies_anneau(int i, bool gauche, int classe, int nombre)
    {
        for (int k = 0; k < nombre; ++k)
            colonie_anneau(i, gauche, classe);
    }
    void secteurs(int n = 3)
    {
        compte_secteurs_spirale(etape(), 0.0, n, limites, &total, categories, &liste, retirees.empty() ? nullptr : &retirees);
    }
    void cercles(int n = 3)
    {
        compte_cercles_spirale(etape(), 0.0, n, limites, &total, categories, &liste, retirees.empty() ? nullptr : &retirees);
    }
    int comptees() const
    {
        int c = 0;
        for (const CMarque_colonie& m : liste)
            c += m.compte;
        return c;
    }
};

// With 11 rings (plater 1), ring index r counted from the outermost is grid ring 11 - r.
constexpr int anneau_exterieur(int r)
{
    return 11 - r;
}

TEST(SpiraleSecteurs, TwentyFiveInTheOutermostLeftHalfRingLimitTheCountToRingZero)
{
    Spirale t;
    t.colonies_anneau(anneau_exterieur(0), true, 0, 25);
    t.colonies_anneau(anneau_exterieur(0), false, 0, 7);
    t.colonies_anneau(anneau_exterieur(1), true, 0, 9);   // beyond the limit
    t.colonies_anneau(anneau_exterieur(1), false, 0, 4);
    t.secteurs(1);
    EXPECT_EQ(t.limites[0], 1);
    EXPECT_EQ(t.limites[9], 1);
    // Both halves of ring 0 count, the rest of the grid does not.
    EXPECT_EQ(t.categories[0], 32);
    EXPECT_EQ(t.total, 32);
    EXPECT_EQ(t.liste.size(), 32u);
    EXPECT_EQ(t.comptees(), 32);
}

TEST(SpiraleSecteurs, FewerThanTwentyCountsTheWholeGridEvenOutsideTheCountedSectors)
{
    // Kind 2 counts the left half only below the diagonal and the right half
    // only above it; the others are in the grid but outside the sectors.
    Spirale t(2);
    t.colonie_en(200 - 40, 200 + 50, 1);   // a < 0, c > a: outside the sectors
    t.colonie_en(200 - 40, 200 - 50, 1);   // a < 0, c <= a: inside
    t.colonie_en(200 + 40, 200 + 50, 1);   // a > 0, c >= a: inside
    t.colonie_en(200 + 50, 200 - 40, 1);   // a > 0, c < a: outside
    t.colonies_anneau(5, true, 2, 6);
    t.colonies_anneau(9, false, 1, 5);
    t.colonie_en(200 + 3, 200 + 4, 1);     // central disc: not in the grid
    t.colonie_en(200 + 176, 200, 1);       // beyond the last ring
    t.secteurs(3);
    EXPECT_EQ(t.limites[0], 12);
    EXPECT_EQ(t.limites[1], 12);
    EXPECT_EQ(t.limites[2], 12);
    EXPECT_EQ(t.limites[9], 12);
    EXPECT_EQ(t.categories[1], 9);
    EXPECT_EQ(t.categories[2], 6);
    EXPECT_EQ(t.total, 15);
    EXPECT_EQ(t.liste.size(), 15u);
}

TEST(SpiraleSecteurs, LimitsPerCategoryAndOfTheTotal)
{
    Spirale t;
    t.colonies_anneau(anneau_exterieur(0), true, 1, 20);  // category 1 alone fills ring 0
    for (int r = 0; r < 4; ++r)
        t.colonies_anneau(anneau_exterieur(r), true, 2, 5);  // category 2 needs four rings
    t.colonies_anneau(anneau_exterieur(2), true, 0, 3);      // category 0 never reaches 20
    t.secteurs(3);
    EXPECT_EQ(t.limites[0], 12);
    EXPECT_EQ(t.limites[1], 1);
    EXPECT_EQ(t.limites[2], 4);
    EXPECT_EQ(t.limites[9], 1);
    EXPECT_EQ(t.categories[0], 3);
    EXPECT_EQ(t.categories[1], 20);
    EXPECT_EQ(t.categories[2], 20);
    // Category 0 is listed only inside the total's rings; category 2 is
    // listed over its own four rings but counted in ring 0 only.
    EXPECT_EQ(t.liste.size(), 40u);
    EXPECT_EQ(t.total, 25);
    EXPECT_EQ(t.comptees(), 25);
    for (const CMarque_colonie& m : t.liste)
        EXPECT_NE(m.classe, 0);
}

TEST(SpiraleSecteurs, AnExcludedColourStaysOutOfTheTotal)
{
    Spirale t;
    t.parametres().m_couleur_exclue = true;
    t.colonies_anneau(anneau_exterieur(0), true, 2, 25);  // the excluded colour
    t.colonies_anneau(anneau_exterieur(0), true, 1, 4);
    t.colonies_anneau(anneau_exterieur(1), true, 1, 16);
    t.secteurs(3);
    EXPECT_EQ(t.limites[2], 1);
    EXPECT_EQ(t.limites[9], 2);
    EXPECT_EQ(t.categories[2], 25);
    EXPECT_EQ(t.categories[1], 20);
    EXPECT_EQ(t.total, 20);
    EXPECT_EQ(t.liste.size(), 45u);
    EXPECT_EQ(t.comptees(), 20);
}

TEST(SpiraleSecteurs, AColonyRemovedByHandIsListedButDoesNotCountTowardTheLimit)
{
    Spirale t;
    const CPoint premiere = t.colonie_anneau(anneau_exterieur(0), true, 1);
    t.colonies_anneau(anneau_exterieur(0), true, 1, 19);
    t.colonies_anneau(anneau_exterieur(1), true, 1, 3);
    CMarque_colonie retiree;
    retiree.x = premiere.x;
    retiree.y = premiere.y;
    t.retirees.push_back(retiree);
    t.secteurs(2);
    EXPECT_EQ(t.limites[1], 2);
    EXPECT_EQ(t.categories[1], 23);
    ASSERT_EQ(t.liste.size(), 23u);
    EXPECT_EQ(t.liste[0].x, premiere.x);
    EXPECT_EQ(t.liste[0].y, premiere.y);
}

TEST(SpiraleSecteurs, GridsOfEachPlaterAndTheSmallDish)
{
    struct Cas {
        int ensemenceur;
        int rayon_mire;  // the outline's radius; that of ring 6 reduces the grid
        int anneaux;
    };
    const Cas cas[] = {{1, 190, 11}, {2, 190, 13}, {3, 190, 12}, {4, 190, 12}, {1, 88, 6}, {2, 88, 6}};
    for (const Cas& c : cas) {
        Spirale t(4, c.ensemenceur);
        t.mire.m_rayon = c.rayon_mire;
        t.colonie_anneau(c.anneaux, true, 1);      // the outermost ring
        t.colonie_anneau(c.anneaux, false, 1);
        t.colonie_anneau(1, false, 1);             // the innermost ring
        t.colonie_en(200 - (t.mire.m_rayons[c.anneaux] + 6), 200, 1);  // just outside the grid
        const std::vector<int> indices = attribue_secteurs(t.etape(), 0.0);
        ASSERT_EQ(indices.size(), 4u);
        EXPECT_EQ(indices[0], 0) << c.ensemenceur << " " << c.rayon_mire;
        EXPECT_EQ(indices[1], 1) << c.ensemenceur << " " << c.rayon_mire;
        EXPECT_EQ(indices[2], 2 * (c.anneaux - 1) + 1) << c.ensemenceur << " " << c.rayon_mire;
        EXPECT_EQ(indices[3], 2 * c.anneaux + 2) << c.ensemenceur << " " << c.rayon_mire;
    }
}

TEST(SpiraleSecteurs, DebrisAndExcludedColoniesStayOutsideTheAreas)
{
    Spirale t;
    comptage_test::Polygones zones;
    // A square zone around (200, 60) in 1/10000 of the 400-row height.
    zones.m_polygones.push_back({{4750, 1250}, {5250, 1250}, {5250, 1750}, {4750, 1750}});
    t.exclusions = &zones;
    t.colonie_en(200, 60, 1);          // in the zone
    t.colonie_en(60, 200, 1, 3);       // small: debris below 3 pixels
    t.colonie_en(200, 345, 1);         // counted: outermost ring, right half
    const std::vector<int> indices = attribue_secteurs(t.etape(), 3.0);
    EXPECT_EQ(indices[0], 24);
    EXPECT_EQ(indices[1], 24);
    EXPECT_EQ(indices[2], 1);
}

TEST(SpiraleSecteurs, AnOutlineWithoutGridCountsNothingTowardTheLimits)
{
    for (int type : {1, 3}) {
        Spirale t(type);
        t.colonies_anneau(anneau_exterieur(0), true, 1, 25);
        const std::vector<int> indices = attribue_secteurs(t.etape(), 0.0);
        for (int i : indices)
            EXPECT_EQ(i, 22);
        t.secteurs(2);
        EXPECT_EQ(t.limites[1], 12);
        EXPECT_EQ(t.categories[1], 25);
    }
}

TEST(SpiraleCercles, TheTwoRingsEndingAtTheFirstFullRingAreCounted)
{
    // Dilution plater in the circles mode, six circles; a dispensed volume at
    // position 3 makes ring index 3 the first one counted.
    Spirale t(4, 5);
    t.parametres().m_mode_depot = 2;
    t.parametres().m_indice_volume_cercles = 3;
    // Ring index x is circle c - x = 6 - x.
    t.colonies_anneau(6 - 2, true, 1, 40);  // before the first ring: never counted
    t.colonies_anneau(6 - 3, true, 1, 10);
    t.colonies_anneau(6 - 4, false, 1, 35);
    t.colonies_anneau(6 - 5, true, 1, 50);  // inside the limit ring
    t.colonie_en(203, 198, 1);              // the central disc joins the innermost ring
    t.cercles(2);
    EXPECT_EQ(t.limites[1], 5);
    EXPECT_EQ(t.limites[9], 5);
    EXPECT_EQ(t.categories[1], 45);
    EXPECT_EQ(t.total, 45);
    EXPECT_EQ(t.liste.size(), 45u);
    const std::vector<int> indices = attribue_cercles(t.etape(), 0.0);
    EXPECT_EQ(indices.back(), 5);
}

TEST(SpiraleCercles, NoFullRingLimitsAtTheLastCircleAndAReducedGridHasThree)
{
    Spirale t(4, 5);
    t.parametres().m_mode_depot = 2;
    t.parametres().m_indice_volume_cercles = 6;  // every ring from the outermost
    t.colonies_anneau(6, true, 1, 4);
    t.colonies_anneau(2, true, 1, 5);
    t.colonies_anneau(1, true, 1, 6);
    t.cercles(2);
    EXPECT_EQ(t.limites[1], 6);
    EXPECT_EQ(t.categories[1], 11);  // rings 4 and 5, the two innermost

    Spirale r(4, 5);
    r.mire.m_rayon = r.mire.m_rayons[3];
    r.parametres().m_mode_depot = 2;
    r.parametres().m_indice_volume_cercles = 1;
    r.colonies_anneau(3, true, 1, 2);   // index 0, before the first ring counted
    r.colonies_anneau(1, true, 1, 31);  // index 2, the first ring counted
    r.colonies_anneau(4, true, 1, 2);   // outside the reduced grid
    r.cercles(2);
    EXPECT_EQ(r.limites[1], 3);
    EXPECT_EQ(r.categories[1], 31);
}

// The sample's dilution applied to a volume: 1/100.
long double au_centieme(float v)
{
    return static_cast<long double>(v) / 100;
}

TEST(Concentrations, SpiralRingsFromTheCountedAreasVolume)
{
    Spirale t;
    CParametres_comptage& p = t.parametres();
    p.m_nombre_secteurs = 11;
    const float volumes[13] = {0.5f, 1.2f, 2.3f, 4.5f, 8.0f, 12.0f, 16.0f, 20.0f, 24.0f, 28.0f, 32.0f, 0, 0};
    std::copy(volumes, volumes + 13, p.m_volumes_secteurs);
    t.colonies_anneau(anneau_exterieur(0), true, 1, 20);
    t.colonies_anneau(anneau_exterieur(0), false, 1, 10);
    t.colonies_anneau(anneau_exterieur(0), true, 2, 8);
    t.colonies_anneau(anneau_exterieur(1), true, 2, 14);
    t.secteurs(3);
    ASSERT_EQ(t.limites[1], 1);
    ASSERT_EQ(t.limites[2], 2);
    ASSERT_EQ(t.limites[0], 12);  // nothing in category 0: the whole grid
    ASSERT_EQ(t.limites[9], 1);
    ASSERT_EQ(t.categories[2], 22);
    ASSERT_EQ(t.total, 38);

    float volume = 0, concentration = 0, parclasse[3] = {};
    const BYTE classes_volume[2] = {0, 0};
    calcule_concentrations(t.etape(), t.limites, false, 1.0f, t.total, 2, t.categories, classes_volume, au_centieme, volume,
                                    concentration, parclasse);
    // Ring 0 holds the first 0.5 uL: 38 colonies / (0.0005 mL / 100).
    EXPECT_FLOAT_EQ(volume, 0.0005f);
    EXPECT_FLOAT_EQ(concentration, 38.0f / (0.0005f / 100));
    EXPECT_FLOAT_EQ(parclasse[1], 30.0f / (0.0005f / 100));
    // Category 2: two areas, 1.2 uL; 22 counted in them.
    EXPECT_FLOAT_EQ(parclasse[2], 22.0f / (0.0012f / 100));
    // Category 0 past the plater's 11 areas: the whole grid, counted twice
    // over the standard grid's halves; no colony.
    EXPECT_FLOAT_EQ(parclasse[0], 0.0f);

    // Past the areas with colonies: T[11] times 2 for the standard grid.
    Spirale peu;
    std::copy(volumes, volumes + 13, peu.parametres().m_volumes_secteurs);
    peu.parametres().m_nombre_secteurs = 11;
    peu.colonies_anneau(5, true, 1, 8);
    peu.secteurs(2);
    ASSERT_EQ(peu.limites[9], 12);
    calcule_concentrations(peu.etape(), peu.limites, false, 1.0f, peu.total, 0, peu.categories, nullptr, au_centieme, volume,
                                      concentration, nullptr);
    EXPECT_FLOAT_EQ(volume, 32.0f * 2.0f / 1000.0f);
    EXPECT_FLOAT_EQ(concentration, 8.0f / (0.064f / 100));
}

TEST(Concentrations, CirclesModeVolumesOfTheCountedRings)
{
    Spirale t(4, 5);
    CParametres_comptage& p = t.parametres();
    p.m_mode_depot = 2;
    p.m_indice_volume_cercles = 3;
    const float volumes[6] = {0.0f, 0.0f, 0.0f, 25.0f, 16.0f, 10.0f};
    std::copy(volumes, volumes + 6, p.m_volumes_secteurs);
    t.colonies_anneau(6 - 3, true, 1, 10);
    t.colonies_anneau(6 - 4, true, 1, 35);
    t.cercles(2);
    ASSERT_EQ(t.limites[9], 5);
    float volume = 0, concentration = 0;
    calcule_concentrations(t.etape(), t.limites, false, 1.0f, t.total, 0, t.categories, nullptr, au_centieme, volume,
                                    concentration, nullptr);
    // Limit 5 on six circles: x = 100000 / 10^4 = 10, and it is not the
    // first ring counted (7 - 3 = 4): (T4 / (10 x) + T5 / x) / 1000.
    const float attendu = (25.0f / 100.0f + 16.0f / 10.0f) / 1000.0f;
    EXPECT_FLOAT_EQ(volume, attendu);
    EXPECT_FLOAT_EQ(concentration, 45.0f / (attendu / 100));

    // Thirty in the first ring counted: that ring alone, T4 / x with x = 100.
    Spirale u(4, 5);
    u.parametres() = p;
    u.colonies_anneau(6 - 3, true, 1, 30);
    u.cercles(2);
    ASSERT_EQ(u.limites[9], 4);
    calcule_concentrations(u.etape(), u.limites, false, 1.0f, u.total, 0, u.categories, nullptr, au_centieme, volume,
                                    concentration, nullptr);
    EXPECT_FLOAT_EQ(volume, 25.0f / 100.0f / 1000.0f);
}

// Even plating on a circle of radius 100 in a 400-row picture.
struct Etalement {
    CContour_comptage mire;
    CAnalyse_colonies analyse;
    CParametres_comptage p;
    comptage_test::Polygones zones;
    const CZones_exclues* exclusions = nullptr;
    int limites[nombre_limites_spirale] = {};

    Etalement()
    {
        mire.m_type = MIRE_CERCLE;
        mire.m_centre = {200, 200};
        mire.m_rayon = 100;
        p.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
        p.m_volume_inocule = 0.1f;
    }
    CEtape_comptage etape() { return {analyse, p, mire, exclusions, 400, 400}; }
};

TEST(Concentrations, CountedPartOfTheDishAndPerClassVolumes)
{
    Etalement t;
    // A 20 x 20 pixel zone: 500 units of 1/10000 of 400 rows.
    t.zones.m_polygones.push_back({{5000, 5000}, {5500, 5000}, {5500, 5500}, {5000, 5500}});
    t.exclusions = &t.zones;
    const int par_categorie[3] = {5, 30, 12};
    const BYTE classes_volume[2] = {1, 0};
    float volume = 0, concentration = 0, c[3] = {};
    calcule_concentrations(t.etape(), t.limites, true, 0.25f, 47, 2, par_categorie, classes_volume, au_centieme, volume,
                                    concentration, c);
    const float s = 100.0f * 100.0f * 3.14159265f - 400.0f;
    const float attendu = s * 0.1f / (400.0f * 400.0f * 0.25f);
    EXPECT_FLOAT_EQ(volume, attendu);
    EXPECT_FLOAT_EQ(concentration, 47.0f / (attendu / 100));
    EXPECT_FLOAT_EQ(c[0], 5.0f / (attendu / 100));
    EXPECT_FLOAT_EQ(c[1], 30.0f / (attendu / 100));    // class 1 on the counted part
    EXPECT_FLOAT_EQ(c[2], 12.0f / (0.1f / 100));       // class 2 on the inoculated volume

    // Without the surface option the inoculated volume.
    calcule_concentrations(t.etape(), t.limites, false, 0.25f, 47, 0, par_categorie, nullptr, au_centieme, volume,
                                    concentration, nullptr);
    EXPECT_FLOAT_EQ(volume, 0.1f);
    EXPECT_FLOAT_EQ(concentration, 47.0f / (0.1f / 100));
}

// The counted part is never more than the dish: an outline wider than the
// dish the set names counts as the whole dish (the plated volume), less its
// exclusions; a narrower one as its share of the set's dish.
TEST(Concentrations, TheCountedPartNeverExceedsTheDish)
{
    struct Cas {
        int rayon;        // outline radius in pixels (400-pixel picture)
        float fraction;   // the set's countable surface over the picture's
        bool exclusion;   // a 20 x 20 pixel exclusion inside the outline
        float part;       // expected share of the plated volume
    };
    const float disque = 100.0f * 100.0f * 3.14159265f / (400.0f * 400.0f);  // radius 100 over the picture
    const Cas cas[] = {
        {100, disque, false, 1.0f},
        {100, disque * 1.1f, false, 1.0f / 1.1f},
        {105, disque, false, 1.0f},
        {120, disque, false, 1.0f},
        {120, disque, true, 1.0f - 400.0f / (120.0f * 120.0f * 3.14159265f)},
        {95, disque, false, 0.9025f},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "radius " << c.rayon << ", fraction " << c.fraction);
        Etalement t;
        t.mire.m_rayon = c.rayon;
        if (c.exclusion) {
            t.zones.m_polygones.push_back({{5000, 5000}, {5500, 5000}, {5500, 5500}, {5000, 5500}});
            t.exclusions = &t.zones;
        }
        const int par_categorie[1] = {10};
        float volume = 0, concentration = 0;
        calcule_concentrations(t.etape(), t.limites, true, c.fraction, 10, 0, par_categorie, nullptr, au_centieme,
                               volume, concentration, nullptr);
        EXPECT_NEAR(volume / 0.1f, c.part, 1e-4);
        EXPECT_LE(volume, 0.1f);
    }
}

TEST(Concentrations, NoVolumeGivesNotComputableNeverInfinity)
{
    struct Cas {
        const char* nom;
        float fraction;
        bool tout_exclu;
        int type;
    };
    const Cas cas[] = {
        {"exclusions over the whole dish", 0.25f, true, 2},
        {"zero picture scale", 0.0f, false, 2},
        {"rectangle wholly excluded", 0.25f, true, 3},
    };
    for (const Cas& c : cas) {
        Etalement t;
        if (c.type == 3) {
            t.mire.m_type = MIRE_RECTANGLE;
            t.mire.m_rectangle = CRect(150, 150, 250, 250);
        }
        if (c.tout_exclu) {
            t.zones.m_polygones.push_back({{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}});
            t.exclusions = &t.zones;
        }
        const int par_categorie[2] = {3, 4};
        float volume = -5, concentration = 0, cl[2] = {};
        calcule_concentrations(t.etape(), t.limites, true, c.fraction, 7, 1, par_categorie, nullptr, au_centieme, volume,
                                        concentration, cl);
        EXPECT_EQ(volume, 0.0f) << c.nom;
        EXPECT_EQ(concentration, concentration_non_calculable) << c.nom;
        EXPECT_EQ(cl[0], concentration_non_calculable) << c.nom;
        // Class 1 keeps the inoculated volume.
        EXPECT_FLOAT_EQ(cl[1], 4.0f / (0.1f / 100)) << c.nom;
    }
    // A spiral plating of no known area count, and a dilution of zero.
    Spirale s;
    s.parametres().m_nombre_secteurs = 0;
    s.colonies_anneau(3, true, 1, 4);
    s.secteurs(2);
    float volume = 0, concentration = 0;
    calcule_concentrations(s.etape(), s.limites, false, 1.0f, s.total, 0, s.categories, nullptr, au_centieme, volume,
                                    concentration, nullptr);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_EQ(concentration, concentration_non_calculable);
    Etalement e;
    calcule_concentrations(e.etape(), e.limites, false, 1.0f, 9, 0, nullptr, nullptr, [](float) { return 0.0L; }, volume,
                                    concentration, nullptr);
    EXPECT_EQ(concentration, concentration_non_calculable);
}

TEST(Diametres, MeanMinimumAndMaximumPerClassAndOverTheIncludedCategories)
{
    CParametres_comptage p;
    p.m_couleur_exclue = true;
    auto marque = [](int classe, double diametre_pixels) {
        CMarque_colonie m;
        m.classe = classe;
        // An area whose equivalent diameter is the one given.
        m.surface = static_cast<int>(std::lround(std::numbers::pi * diametre_pixels * diametre_pixels / 4));
        return m;
    };
    const std::vector<CMarque_colonie> liste = {marque(0, 10), marque(1, 20), marque(1, 40), marque(2, 30)};
    auto diametre = [](const CMarque_colonie& m) {
        return 2 * std::sqrt(m.surface / static_cast<double>(3.14159265358979323846f)) * 0.1;
    };
    CDiametres_colonies global, classes[8];
    calcule_diametres(p, liste, 0.1, 3, global, classes);  // category 2 is the excluded colour
    EXPECT_DOUBLE_EQ(global.moyenne, (diametre(liste[0]) + diametre(liste[1]) + diametre(liste[2])) / 3);
    EXPECT_DOUBLE_EQ(global.minimum, diametre(liste[0]));
    EXPECT_DOUBLE_EQ(global.maximum, diametre(liste[2]));
    EXPECT_DOUBLE_EQ(classes[0].moyenne, (diametre(liste[1]) + diametre(liste[2])) / 2);
    EXPECT_DOUBLE_EQ(classes[1].minimum, diametre(liste[3]));
    EXPECT_EQ(classes[2].moyenne, 0.0);
    EXPECT_EQ(classes[2].maximum, 0.0);

    calcule_diametres(p, {}, 0.1, 3, global, classes);
    EXPECT_EQ(global.moyenne, 0.0);
    EXPECT_EQ(global.minimum, 0.0);
    EXPECT_EQ(global.maximum, 0.0);
    for (const CDiametres_colonies& d : classes)
        EXPECT_EQ(d.minimum + d.moyenne + d.maximum, 0.0);
}

TEST(SpiraleCompte, AWholeCountOfASpiralPlateGoesByTheRingAreas)
{
    // Light colonies of a 256-pixel plate on a grid of 9-pixel rings: in the
    // outermost ring, in the next one and in the central disc.
    struct Cas {
        int exterieur, suivant;
        int limite, total;
    };
    // 14 left of the centre over the whole grid: every ring counts; 22 in
    // the outermost left half-ring: that ring alone.
    for (const Cas& k : {Cas{22, 6, 12, 28}, Cas{44, 6, 1, 44}}) {
        synthetic::PlateSpec spec;
        spec.size = 256;
        spec.seed = 21;
        spec.agar = RGB(150, 110, 60);
        const double c = 127.5;
        auto place = [&](double d, double angle_degres) {
            const double a = angle_degres * std::numbers::pi / 180;
            spec.colonies.push_back({c + d * std::cos(a), c + d * std::sin(a), 4, RGB(245, 240, 225), false});
        };
        for (int i = 0; i < k.exterieur; ++i)
            place(104.5, 2 + 360.0 / k.exterieur * i);
        for (int i = 0; i < k.suivant; ++i)
            place(95.5, 7 + 60.0 * i);
        for (int i = 0; i < 4; ++i)
            place(4, 90.0 * i);
        comptage_test::Comptage t(spec);
        t.parametres.m_type_ensemencement = 1;
        t.parametres.m_nombre_categories = 1;
        t.mire.m_type = MIRE_SPIRALE_ENTIERE;
        t.mire.m_centre = {128, 128};
        t.mire.m_rayon = 109;
        for (int j = 0; j < CContour_comptage::nombre_rayons; ++j)
            t.mire.m_rayons[j] = 10 + 9 * j;  // R11 = 109
        t.compte();
        EXPECT_EQ(t.limites[limite_spirale_total], k.limite) << k.exterieur;
        EXPECT_EQ(t.total, k.total) << k.exterieur;
        EXPECT_EQ(t.categories[0], k.total) << k.exterieur;
        EXPECT_EQ(static_cast<int>(t.liste.size()), k.total) << k.exterieur;
        for (const CMarque_colonie& m : t.liste)
            EXPECT_GT(std::hypot(m.x - c, m.y - c), k.limite == 1 ? 100.0 : 10.0) << k.exterieur;
    }
}

}  // namespace
