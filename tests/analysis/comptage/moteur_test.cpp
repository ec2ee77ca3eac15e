// The engine's listing rules and whole counts of small plates.

#include "tests/analysis/comptage/plaque_test.h"

#include "analysis/comptage/couleurs_marquage.h"
#include "analysis/fourier/plans_fftw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using comptage_test::Comptage;

// Hand-made colonies on a 100 x 100 picture, for the listing stage alone.
struct Liste {
    CContour_comptage mire;
    CAnalyse_colonies analyse;
    CParametres_comptage parametres;
    const CZones_exclues* exclusions = nullptr;
    std::vector<CMarque_colonie> liste;
    int categories[3] = {-1, -1, -1};

    Liste()
    {
        mire.m_type = MIRE_CERCLE;
        mire.m_centre = {50, 50};
        mire.m_rayon = 30;
    }
    void colonie(int x, int y, int surface, int classe, int rayon = 5, int valeur = 0)
    {
        CAnalyse_colonies& a = analyse;
        a.m_centres.push_back(y * 100 + x);
        a.m_surfaces.push_back(surface);
        a.m_classes.push_back(classe);
        a.m_rayons.push_back(rayon);
        a.m_valeurs.push_back(valeur);
        ++a.m_nb_colonies;
    }
    void liste_colonies(double debris, int n = 3)
    {
        liste.clear();
        ::liste_colonies({analyse, parametres, mire, exclusions, 100, 100}, debris, n, categories, &liste);
    }
};

TEST(ListeColonies, OutlineBoundaries)
{
    Liste t;
    t.colonie(80, 50, 50, 0);  // exactly on the circle
    t.colonie(81, 50, 50, 0);  // just outside
    t.colonie(68, 74, 50, 1);  // 18² + 24² = 30²
    t.liste_colonies(0);
    ASSERT_EQ(t.liste.size(), 2u);
    EXPECT_EQ(t.liste[0].x, 80);
    EXPECT_EQ(t.liste[1].y, 74);
    EXPECT_EQ(t.categories[0], 1);
    EXPECT_EQ(t.categories[1], 1);
    EXPECT_EQ(t.categories[2], 0);

    // A rectangle keeps its left and top edges, not its right and bottom ones.
    t.mire.m_type = MIRE_RECTANGLE;
    t.mire.m_rectangle = CRect(10, 10, 80, 74);
    t.liste_colonies(0);
    EXPECT_TRUE(t.liste.empty());
    t.colonie(10, 10, 50, 0);
    t.colonie(79, 73, 50, 0);
    t.liste_colonies(0);
    EXPECT_EQ(t.liste.size(), 2u);
}

TEST(ListeColonies, DebrisLimitOnTheAreaDiameter)
{
    // Area 12: diameter 2 sqrt(12 / π) = 3.9088 pixels.
    struct {
        double debris;
        bool listee;
    } cas[] = {{0.0, true}, {3.9, true}, {3.908, true}, {3.909, false}, {4.0, false}};
    for (const auto& c : cas) {
        Liste t;
        t.colonie(50, 50, 12, 0);
        t.liste_colonies(c.debris);
        EXPECT_EQ(t.liste.size(), c.listee ? 1u : 0u) << c.debris;
    }
}

TEST(ListeColonies, RecordFields)
{
    Liste t;
    t.colonie(40, 45, 80, 2, 7, 0x12345);
    t.liste_colonies(0);
    ASSERT_EQ(t.liste.size(), 1u);
    const CMarque_colonie& m = t.liste[0];
    EXPECT_EQ(m.x, 40);
    EXPECT_EQ(m.y, 45);
    EXPECT_EQ(m.classe, 2);
    EXPECT_EQ(m.rayon, 5);  // (int) sqrt(80 / π) on a circle outline
    EXPECT_EQ(m.surface, 80);
    EXPECT_EQ(m.compte, 1);
    EXPECT_EQ(m.valeur, 0x2345);
    // On a rectangle the blob analysis radius is kept.
    t.mire.m_type = MIRE_RECTANGLE;
    t.mire.m_rectangle = CRect(0, 0, 100, 100);
    t.liste_colonies(0);
    EXPECT_EQ(t.liste[0].rayon, 7);
}

TEST(ListeColonies, ExclusionZonesScaledToThePicture)
{
    Liste t;
    t.colonie(40, 40, 50, 0);
    t.colonie(60, 60, 50, 1);
    comptage_test::Polygones zones;
    // A square around (40, 40) in 1/10000 of the height.
    zones.m_polygones = {{{3500, 3500}, {4500, 3500}, {4500, 4500}, {3500, 4500}}};
    t.exclusions = &zones;
    t.liste_colonies(0);
    ASSERT_EQ(t.liste.size(), 1u);
    EXPECT_EQ(t.liste[0].x, 60);
    EXPECT_EQ(t.categories[0], 0);
    EXPECT_EQ(t.categories[1], 1);
}

TEST(ListeColonies, CategoryOutsideTheSetIsRefused)
{
    for (const int classe : {-1, 3, 9}) {
        Liste t;
        t.colonie(50, 50, 50, classe);
        EXPECT_THROW(t.liste_colonies(0, 3), std::out_of_range) << classe;
    }
}

// Small plates counted whole: two colours on a 256-pixel dish.
constexpr COLORREF creme = RGB(245, 240, 225);
constexpr COLORREF rose = RGB(230, 120, 150);

synthetic::PlateSpec petite_plaque(int colonies)
{
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.seed = 5;
    spec.agar = RGB(150, 110, 60);
    for (int i = 0; i < colonies; ++i)
        spec.colonies.push_back({70.0 + 40 * (i % 4), 80.0 + 50 * (i / 4), 6, i % 2 ? rose : creme, false});
    return spec;
}

TEST(CompteMoteur, ExcludedColourIsListedButNotInTheTotal)
{
    Comptage t(petite_plaque(8));
    t.parametres.m_classes[0] = {true, creme};
    t.parametres.m_classes[7] = {true, rose};
    t.parametres.m_couleur_exclue = true;
    t.parametres.m_nombre_categories = 3;
    t.compte();
    EXPECT_EQ(t.liste.size(), 8u);
    EXPECT_EQ(t.categories, (std::vector<int>{0, 4, 4}));
    EXPECT_EQ(t.total, 4);
}

TEST(CompteMoteur, EmptyPlate)
{
    Comptage t(petite_plaque(0));
    t.liste.resize(3);  // left over from an earlier sample
    t.compte();
    EXPECT_EQ(t.total, 0);
    EXPECT_TRUE(t.liste.empty());
    EXPECT_EQ(t.categories, (std::vector<int>{0}));
}

TEST(CompteMoteur, ResultPictureByMarkingType)
{
    Comptage t(petite_plaque(4));
    t.parametres.m_couleur_marquage = 2;
    const CSimple_image_DIB& source = t.plaque.image;
    const std::size_t octets = static_cast<std::size_t>(source.taille_octets());

    t.parametres.m_type_marquage = 2;  // nothing painted: a plain copy
    t.compte();
    EXPECT_EQ(std::memcmp(t.resultat.pixels(), source.pixels(), octets), 0);

    // Filled: the colony under the first mark takes the marking colour of
    // unclassified colonies; the background stays the picture.
    t.parametres.m_type_marquage = 0;
    t.compte();
    ASSERT_EQ(t.liste.size(), 4u);
    const CMarque_colonie& m = t.liste[0];
    const BYTE* p = t.resultat.pixels() + 3 * (m.y * 256 + m.x);
    EXPECT_EQ(RGB(p[2], p[1], p[0]), seconde_couleur_marquage(2));
    EXPECT_EQ(std::memcmp(t.resultat.pixels(), source.pixels(), 3 * 256 * 10), 0);

    // The colour picked on a colony and on the background.
    COLORREF c = RGB(1, 2, 3);
    EXPECT_FALSE(t.moteur.couleur_colonie(5, 5, c));
    EXPECT_EQ(c, RGB(1, 2, 3));
    ASSERT_TRUE(t.moteur.couleur_colonie(m.x, m.y, c));
    EXPECT_NEAR(GetRValue(c), GetRValue(creme), 12);
    EXPECT_NEAR(GetBValue(c), GetBValue(creme), 12);
}

// A rebuild on an engine that counted another picture before gives exactly
// what a new engine gives.
TEST(CompteMoteur, RebuildAfterAnotherPictureEqualsAFreshEngine)
{
    for (const int taille_avant : {256, 320}) {
        synthetic::PlateSpec avant = petite_plaque(6);
        avant.size = taille_avant;
        avant.seed = 9;
        Comptage t(avant);
        t.compte();

        synthetic::PlateSpec spec = petite_plaque(7);
        Comptage neuf(spec);
        neuf.compte();
        // The same engine now counts the second picture.
        Comptage suite(spec);
        suite.parametres = neuf.parametres;
        t.compte_autre(suite.plaque.image, neuf.mire);
        EXPECT_EQ(t.total, neuf.total) << taille_avant;
        ASSERT_EQ(t.liste.size(), neuf.liste.size()) << taille_avant;
        for (std::size_t i = 0; i < t.liste.size(); ++i) {
            EXPECT_EQ(t.liste[i].x, neuf.liste[i].x);
            EXPECT_EQ(t.liste[i].y, neuf.liste[i].y);
            EXPECT_EQ(t.liste[i].surface, neuf.liste[i].surface);
        }
        EXPECT_EQ(std::memcmp(t.resultat.pixels(), neuf.resultat.pixels(), 256 * 256 * 3), 0) << taille_avant;
    }
}

// What a count prepared is reused only for the very same pixels and
// outline: a picture changed in place since the last count is prepared
// again, and counts as a new engine counts it.
TEST(CompteMoteur, APictureChangedInPlaceIsPreparedAgain)
{
    Comptage t(petite_plaque(6));
    t.compte();
    const std::uint64_t avant = comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse());
    t.compte();
    EXPECT_EQ(comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse()), avant);

    synthetic::PlateSpec spec = petite_plaque(7);
    spec.seed = 5;
    Comptage neuf(spec);
    neuf.compte();
    ASSERT_EQ(neuf.plaque.image.taille_octets(), t.plaque.image.taille_octets());
    std::memcpy(t.plaque.image.pixels(), neuf.plaque.image.pixels(),
                static_cast<std::size_t>(neuf.plaque.image.taille_octets()));
    t.compte_autre(t.plaque.image, neuf.mire);
    EXPECT_EQ(comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse()),
              comptage_test::empreinte_comptage(neuf.liste, neuf.resultat, neuf.moteur.analyse()));
}

// A count of the same picture and outline reuses what the last one
// prepared: where the detector's dark maps went with the detection, the
// detection kept in their place; elsewhere the maps. On every route (two
// detectors and the half picture, one detector, the colour-weighted ones,
// the bubble test's both maps) the second count is a new engine's to the
// bit, and a new picture after it too.
TEST(CompteMoteur, ARecountOfTheSamePictureIsANewEnginesCount)
{
    const struct {
        const char* nom;
        int milieu;
        int taille;
    } cas[] = {
        {"two detectors", MILIEU_PCA_TSA_FOND_BLANC, 800},
        {"one detector", MILIEU_TBX, 320},
        {"colour-weighted, dark", MILIEU_MRS, 320},
        {"colour-weighted, bright", MILIEU_PCA_TSA, 320},
        {"bubble test", MILIEU_PETRIFILM_CC, 320},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        synthetic::PlateSpec spec;
        spec.size = c.taille;
        spec.seed = 5;
        spec.random.count = 30;
        spec.random.min_radius = 4;
        spec.random.max_radius = 10;
        // Dark colonies for the media that count them, bright for the others.
        spec.random.colour = c.milieu == MILIEU_PCA_TSA ? RGB(245, 240, 225) : RGB(110, 70, 30);
        Comptage t(spec);
        t.parametres.m_milieu = c.milieu;
        t.parametres.m_nombre_categories = 4;  // the bubble test's categories among them
        t.compte();
        const std::uint64_t premier = comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse());
        ASSERT_FALSE(t.liste.empty());
        t.compte();
        EXPECT_EQ(comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse()), premier);

        synthetic::PlateSpec autre = spec;
        autre.seed = 8;
        Comptage neuf(autre);
        neuf.parametres = t.parametres;
        neuf.compte();
        t.compte_autre(neuf.plaque.image, neuf.mire);
        EXPECT_EQ(comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse()),
                  comptage_test::empreinte_comptage(neuf.liste, neuf.resultat, neuf.moteur.analyse()));
    }
}

// The detector reads its planes in the source's pixel buffer: the same
// picture given a new buffer (the old one freed) is prepared again rather
// than counted from the freed one, and counts the same.
TEST(CompteMoteur, APictureGivenANewBufferIsPreparedAgain)
{
    Comptage t(petite_plaque(6));
    t.compte();
    const std::uint64_t avant = comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse());
    const BYTE* ancien = t.plaque.image.pixels();
    {
        CSimple_image_DIB copie = t.plaque.image;
        t.plaque.image = std::move(copie);
    }
    ASSERT_NE(t.plaque.image.pixels(), ancien);
    t.compte();
    EXPECT_EQ(comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse()), avant);
}

TEST(CompteMoteur, DefaultDishDiameterAndCallerSetUnchanged)
{
    CParametres_comptage p;
    p.m_diametre_boite = 0.0f;
    CSimple_image_DIB image(64, 64, 24);
    std::fill(image.pixels(), image.pixels() + 64 * 64 * 3, BYTE(120));
    CComptage_colonies moteur;
    CDemande_comptage demande;
    demande.source = &image;
    demande.cote_mm = 88.9f;
    demande.parametres = p;
    demande.diametre_defaut = 90;
    int centre[2] = {0, 0};
    double taille = 0;
    moteur.detecte_support(demande, centre, taille);
    EXPECT_EQ(moteur.parametres().m_diametre_boite, 90.0f);
    EXPECT_EQ(demande.parametres.m_diametre_boite, 0.0f);
    demande.parametres.m_diametre_boite = 55.0f;
    moteur.detecte_support(demande, centre, taille);
    EXPECT_EQ(moteur.parametres().m_diametre_boite, 55.0f);
}

TEST(CompteMoteur, MissingInputsAreErrorsAndFlattenedMediaCount)
{
    fixe_planification_fftw(true, 1);
    Comptage t(petite_plaque(2));
    CComptage_colonies vide;
    EXPECT_THROW(vide.compte(CDemande_comptage{}), std::invalid_argument);
    CDemande_comptage sans_seconde = t.demande();
    sans_seconde.parametres.m_milieu = MILIEU_BAIRD_PARKER;
    EXPECT_THROW(vide.compte(sans_seconde), std::logic_error);

    // Media that need the background flattening count on the flattened picture:
    // the threshold and multi-resolution routes refuse to count without one of
    // the source's size, and the flattening plate systems build their detector on it.
    for (const auto& [milieu, type] : {std::pair{1, 2}, std::pair{6, 2}, std::pair{7, 3}}) {
        t.parametres.m_milieu = milieu;
        t.parametres.m_type_ensemencement = type;
        EXPECT_NO_THROW(t.compte()) << milieu;
    }
}

TEST(SchemaDetecteurs, SidesAndSchemeByMediumAndHeight)
{
    struct {
        int milieu, hauteur;
        CSchema_detecteurs attendu;
    } cas[] = {
        {2, 704, {2, 3, 110, 1}},   {2, 1024, {2, 3, 160, 1}},  {20, 768, {2, 3, 240, 1}},
        {20, 1024, {2, 5, 320, 1}}, {3, 1024, {1, 5, 160, 1}},  {23, 704, {1, 3, 110, 0}},
        {9, 2048, {1, 5, 80, 1}},   {24, 1024, {1, 9, 160, 1}}, {26, 704, {1, 5, 55, 1}},
        {1, 704, {0, 0, 0, 1}},     {6, 704, {0, 0, 0, 1}},     {21, 704, {0, 0, 0, 1}},
    };
    for (const auto& c : cas) {
        const CSchema_detecteurs s = schema_detecteurs(c.milieu, c.hauteur);
        EXPECT_EQ(s.nombre, c.attendu.nombre) << c.milieu << " / " << c.hauteur;
        if (s.nombre == 0)
            continue;
        EXPECT_EQ(s.taille_min, c.attendu.taille_min) << c.milieu << " / " << c.hauteur;
        EXPECT_EQ(s.taille_max, c.attendu.taille_max) << c.milieu << " / " << c.hauteur;
        EXPECT_EQ(s.mode_plans, c.attendu.mode_plans) << c.milieu << " / " << c.hauteur;
    }
}

}  // namespace
