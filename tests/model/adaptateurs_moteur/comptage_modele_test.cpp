// The counting engine fed from the data model: the outline, the exclusion
// list and the parameter set converted to the engine's forms count exactly
// as the same inputs written directly in those forms.

#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the conversions one by one, then all together in a full count. The first three tests
// compare converted parameters field by field, outlines pixel by pixel, and exclusion zones at
// chosen picture heights. The last builds two counts from one synthetic plate, one fed with
// hand-written engine inputs and one with converted model inputs, and requires equal totals,
// categories and fingerprints. The two colours below serve both as colony colours on that plate
// and as class colours in the parameter sets.
constexpr COLORREF creme = RGB(245, 240, 225);
constexpr COLORREF rose = RGB(235, 150, 170);

// Points are in the list's own units, 1/10000 of the picture height on both axes, not in pixels.
// The caller owns the polygon until it hands it to a list.
std::unique_ptr<CExclusion> polygone(std::initializer_list<CPoint> points)
{
    auto p = std::make_unique<CExclusion>();
    for (const CPoint& q : points)
        p->Add(q);
    p->m_fermee = true;
    return p;
}

TEST(ParametreComptage, EveryFieldTheEngineReads)
{
    // The numeric settings mostly differ from one another, so a converter that reads a
    // neighbouring field gives a visibly wrong value.
    Cparametre p;
    p.m_type_ensemencement = ENSEMENCEMENT_MEMBRANES;
    p.m_diametre_boite = 47.5f;
    p.m_ensemenceur = 3;
    p.m_mode_depot = 2;
    p.m_type_milieu_personnalise = 1;
    p.m_sensibilite = 61;  // the detection sensitivity: not the colour tolerance
    p.m_sensibilite_couleur = 37;
    p.m_couleur_marquage = 4;
    p.m_type_marquage = 1;
    p.m_classes[0] = {true, creme, u"a"};
    // An absent class between two present ones: the entries must keep their index and not be
    // packed together.
    p.m_classes[1] = {false, rose, u"b"};
    p.m_classes[2] = {true, rose, u"c"};
    p.m_classes[INDICE_COULEUR_EXCLUE] = {true, RGB(1, 2, 3), u"x"};
    // Counts the absent class 1 too, but not the excluded colour. The conversion adds one, hence
    // the 4 categories expected below for medium 5.
    p.m_nombre_classes_definies = 3;
    p.m_couleur_exclue = true;
    p.m_milieu = 5;

    const CParametres_comptage c = parametres_comptage(p);
    EXPECT_EQ(c.m_type_ensemencement, ENSEMENCEMENT_MEMBRANES);
    EXPECT_EQ(c.m_diametre_boite, 47.5f);
    EXPECT_EQ(c.m_ensemenceur, 3);
    EXPECT_EQ(c.m_mode_depot, 2);
    EXPECT_EQ(c.m_type_colonies, 1);
    EXPECT_EQ(c.m_tolerance_couleur, 37);
    EXPECT_EQ(c.m_couleur_marquage, 4);
    EXPECT_EQ(c.m_type_marquage, 1);
    // Only presence and colour are compared; the engine's class entries are written without a
    // name.
    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        EXPECT_EQ(c.m_classes[i].m_presente, p.m_classes[i].m_presente) << i;
        EXPECT_EQ(c.m_classes[i].m_couleur, p.m_classes[i].m_couleur) << i;
    }
    EXPECT_TRUE(c.m_couleur_exclue);
    EXPECT_EQ(c.m_milieu, 5);
    EXPECT_EQ(c.m_nombre_categories, 4);

    // Media whose categories do not come from the colour classes.
    for (const auto& [milieu, categories] : {std::pair{8, 3}, {9, 3}, {10, 4}, {23, 3}, {2, 4}}) {
        // Only the medium changes, so the three defined classes would still give 3 + 1 = 4; media
        // 8, 9 and 23 must give 3 in spite of them.
        p.m_milieu = milieu;
        EXPECT_EQ(parametres_comptage(p).m_nombre_categories, categories) << milieu;
    }
}

// The engine's outline holds exactly the points of the model's outline, for
// every kind of outline.
TEST(MireComptage, SamePointsInsideForEveryKind)
{
    for (const int type : {MIRE_AUCUNE, MIRE_CERCLE, MIRE_SPIRALE_QUADRANTS, MIRE_RECTANGLE, MIRE_SPIRALE_ENTIERE,
                           MIRE_SPIRALE_QUADRANTS_AUTRES}) {
        CMire m;
        m.m_type = type;
        // The circle spans x 12 to 50 and y 8 to 46, and the rectangle also fits in the 60 x 60
        // grid, so points on every side of both shapes are tested.
        m.m_centre = {31, 27};
        m.m_rayon = 19;
        m.m_rectangle = CRect(8, 5, 47, 40);
        const CContour_comptage c = contour_comptage(m);
        int dedans = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // ASSERT stops at the first differing pixel instead of reporting up to 3600 per
                // kind.
                ASSERT_EQ(c.contient(x, y), m.contient(x, y)) << "kind " << type << " at " << x << "," << y;
                dedans += m.contient(x, y) ? 1 : 0;
            }
        // Guards against an empty agreement: two outlines that never contain anything would match
        // at every pixel. Only MIRE_AUCUNE may hold no point.
        EXPECT_EQ(dedans > 0, type != MIRE_AUCUNE) << type;
    }
}

TEST(ExclusionsComptage, ScaledToThePictureAndReadAtEveryCount)
{
    CListe_exclusions liste;
    // The view follows the list rather than copying it: polygons added or removed later show in
    // the next en_pixels call, so the list must outlive the view.
    const CZones_liste_exclusions zones(liste);
    EXPECT_FALSE(zones.en_pixels(1000)(10, 10));

    // A square of 1/10000 units drawn after the view was made: 0..2000 is
    // 0..200 pixels at a height of 1000 and 0..201 at 1003 (200.6 rounds up).
    liste.AddTail(polygone({{0, 0}, {2000, 0}, {2000, 2000}, {0, 2000}}));
    // Each call returns a test with its own scaled polygons, fixed for that height.
    const auto a_1000 = zones.en_pixels(1000);
    const auto a_1003 = zones.en_pixels(1003);
    EXPECT_TRUE(a_1000(100, 100));
    // The right edge is outside: a square ending at 200 holds pixel 199 but not 200.
    EXPECT_FALSE(a_1000(200, 100));
    EXPECT_TRUE(a_1003(200, 100));
    EXPECT_FALSE(a_1003(201, 100));

    // The list itself keeps its units, and a test outlives the call.
    EXPECT_EQ((*liste.begin())->points()[1], CPoint(2000, 0));
    // Emptying the list must leave a_1000 working, while a fresh en_pixels call finds no zone.
    liste.libere();
    EXPECT_TRUE(a_1000(100, 100));
    EXPECT_FALSE(zones.en_pixels(1000)(100, 100));
}

// One outline and medium to count with. The name ends up in the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct Cas {
    const char* nom;
    int type_mire;
    int milieu;
};

class ComptageModele : public ::testing::TestWithParam<Cas> {};

TEST_P(ComptageModele, SameCountAsTheEngineForms)
{
    const Cas& c = GetParam();
    synthetic::PlateSpec spec;
    spec.size = 512;
    spec.seed = 17;
    spec.agar = RGB(150, 110, 60);
    spec.random.count = 30;
    spec.random.min_radius = 4;
    spec.random.max_radius = 9;
    spec.random.colour = creme;
    spec.random.gap = 6;
    // Four pink colonies at x 180, 230, 280 and 330, so that the second colour class has something
    // to count besides the random cream ones.
    for (int i = 0; i < 4; ++i)
        spec.colonies.push_back({180.0 + 50 * i, 300.0, 7, rose, false});

    // The model's forms.
    Cparametre parametre;
    parametre.m_milieu = c.milieu;
    parametre.m_diametre_boite = 90.0f;
    parametre.m_sensibilite_couleur = 35;
    parametre.m_type_marquage = 1;
    parametre.m_classes[0] = {true, creme, u"cream"};
    parametre.m_classes[1] = {true, rose, u"pink"};
    parametre.m_nombre_classes_definies = 2;
    CMire mire;
    mire.m_type = c.type_mire;
    mire.m_centre = {256, 256};
    mire.m_rayon = 226;
    mire.m_rectangle = CRect(60, 70, 450, 440);
    CListe_exclusions liste;
    // At a height of 512 the triangle's corners fall near (51, 51), (256, 77) and (102, 307). The
    // pink row at y 300 lies outside it, so the zone has to catch cream colonies.
    liste.AddTail(polygone({{1000, 1000}, {5000, 1500}, {2000, 6000}}));

    // The same inputs written in the engine's forms.
    comptage_test::Comptage direct(spec);
    direct.parametres.m_milieu = c.milieu;
    direct.parametres.m_diametre_boite = 90.0f;
    direct.parametres.m_tolerance_couleur = 35;
    direct.parametres.m_type_marquage = 1;
    direct.parametres.m_classes[0] = {true, creme};
    direct.parametres.m_classes[1] = {true, rose};
    // Two classes plus one, written by hand here; the model side must derive it from
    // m_nombre_classes_definies.
    direct.parametres.m_nombre_categories = 3;
    direct.mire.m_type = c.type_mire;
    direct.mire.m_centre = {256, 256};
    direct.mire.m_rayon = 226;
    direct.mire.m_rectangle = CRect(60, 70, 450, 440);
    comptage_test::Polygones polygones;
    polygones.m_polygones = {{{1000, 1000}, {5000, 1500}, {2000, 6000}}};

    direct.compte();
    // Kept aside because the second count overwrites the total.
    const int sans_exclusion = direct.total;
    direct.exclusions = &polygones;
    direct.compte();
    // Without this drop, a conversion that lost the exclusions could still match the direct count.
    ASSERT_LT(direct.total, sans_exclusion) << "the zone must hold colonies";

    comptage_test::Comptage modele(spec);
    modele.parametres = parametres_comptage(parametre);
    modele.mire = contour_comptage(mire);
    const CZones_liste_exclusions zones(liste);
    // Only a pointer is stored, so the view and the list behind it must live until the count is
    // done.
    modele.exclusions = &zones;
    modele.compte();

    EXPECT_EQ(modele.total, direct.total);
    EXPECT_EQ(modele.categories, direct.categories);
    // Equal totals could hide colonies that differ; the fingerprint also takes in the colony list,
    // the result and the engine's analysis.
    EXPECT_EQ(comptage_test::empreinte_comptage(modele.liste, modele.resultat, modele.moteur.analyse()),
              comptage_test::empreinte_comptage(direct.liste, direct.resultat, direct.moteur.analyse()));
}

INSTANTIATE_TEST_SUITE_P(Contours, ComptageModele,
                         ::testing::Values(Cas{"cercle", MIRE_CERCLE, 2}, Cas{"rectangle", MIRE_RECTANGLE, 2},
                                           Cas{"spirale", MIRE_SPIRALE_ENTIERE, 24}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
