/*
 * Checks the path of a count from the sample's settings to its stored figures: whether the dish
 * outline is located first, how the engine's result replaces the sample's figures, how manual
 * corrections are applied again, and how pixels become millimetres. The last tests run the real
 * engine on a synthetic plate. There the order matters: the sample makes the request, the engine
 * counts, the sample adopts the result, and only then can concentration and diameters be computed,
 * with the same engine object that did the counting.
 */
#include "model/compteur/comptage_compteur.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CMarque_colonie marque(int x, int y, int classe, bool compte = true)
{
    CMarque_colonie m;
    m.x = x;
    m.y = y;
    m.classe = classe;
    m.compte = compte ? 1 : 0;
    return m;
}

// Each row gives the option, preview, K40, spiral and measured flags, then the expected answer.
// The spiral and measured flags matter only on the K40: the last row is a spiral, unmeasured dish
// without a K40, and the outline is still located.
TEST(LocaliseMire, OnlyBeforeACountAndOnTheK40ForAMeasuredNonSpiralDish)
{
    struct Cas {
        bool option, apercu, k40, spirale, mesure, attendu;
    } cas[] = {
        {true, false, false, false, false, true},  {false, false, false, false, false, false},
        {true, true, false, false, false, false},  {true, false, true, false, true, true},
        {true, false, true, false, false, false},  {true, false, true, true, true, false},
        {true, false, false, true, false, true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(localise_mire_avant_comptage(c.option, c.apercu, c.k40, c.spirale, c.mesure), c.attendu)
            << c.option << c.apercu << c.k40 << c.spirale << c.mesure;
}

TEST(AdopteComptage, TheCountReplacesFiguresAndColoniesAndEveryClassIsAutomatic)
{
    CEchantillon_compteur e;
    e.m_ufc_classe[5] = 9;  // left over from the previous plate
    e.m_colonies_detectees.AddTail(marque(1, 1, 0));
    CResultat_comptage r;
    r.total = 3;
    r.par_categorie = {1, 2};
    r.colonies = {marque(10, 10, 0), marque(20, 20, 1), marque(30, 30, 1)};
    adopte_comptage(e, r, 12);
    EXPECT_EQ(e.m_nombre_ufc, 3);
    EXPECT_EQ(e.m_ufc_classe[0], 1);
    EXPECT_EQ(e.m_ufc_classe[1], 2);
    // Class 5 has no entry in par_categorie, so its old 9 must be cleared, not kept beside the new
    // total.
    EXPECT_EQ(e.m_ufc_classe[5], 0);
    EXPECT_EQ(e.m_colonies_detectees.GetCount(), 3);
    EXPECT_EQ(e.m_nombre_classes, NOMBRE_CLASSES_MAX);
    EXPECT_TRUE(e.m_compte_automatique);
    for (bool automatique : e.m_automatique_classe)
        EXPECT_TRUE(automatique);
}

TEST(ReappliqueCorrections, RemovalsTakeTheNearestColonyWithinThreePixelsAndAdditionsCountAgain)
{
    CEchantillon_compteur e;
    e.m_colonies_detectees.AddTail(marque(10, 10, 1));
    e.m_colonies_detectees.AddTail(marque(50, 50, 2));
    e.m_colonies_detectees.AddTail(marque(90, 90, 1, false));  // listed, not in the total
    e.m_nombre_ufc = 2;
    e.m_ufc_classe[1] = 2;
    e.m_ufc_classe[2] = 1;
    // The offset is (2, 1), a distance of about 2.24 pixels, so this removal matches the colony at
    // (10, 10).
    e.m_colonies_supprimees.AddTail(marque(12, 11, 0));  // within 3 pixels of the first
    e.m_colonies_supprimees.AddTail(marque(70, 70, 0));  // nothing near: dropped
    e.m_colonies_supprimees.AddTail(marque(90, 92, 0));  // the uncounted one
    e.m_colonies_ajoutees.AddTail(marque(5, 5, 2));

    e.applique_corrections_manuelles(CEchantillon_compteur::RepriseCorrections::apercu);

    EXPECT_EQ(e.m_colonies_detectees.GetCount(), 1);
    EXPECT_EQ(e.m_colonies_detectees.begin()->x, 50);
    // The removal at (70, 70) matched no colony and leaves the list; the two that matched stay in
    // it.
    EXPECT_EQ(e.m_colonies_supprimees.GetCount(), 2);
    // Removing the uncounted mark does not lower the total: one counted colony goes and one is
    // added, so 2 stays 2.
    EXPECT_EQ(e.m_nombre_ufc, 2 - 1 + 1);
    // Class figures include uncounted marks, so both class 1 removals lower this one, from 2 to 0.
    EXPECT_EQ(e.m_ufc_classe[1], 0);
    EXPECT_EQ(e.m_ufc_classe[2], 2);
}

TEST(EchelleComptage, MillimetresPerPixelAndDebrisNeedAPositiveScale)
{
    EXPECT_DOUBLE_EQ(mm_par_pixel(90.0, 900), 0.1);
    EXPECT_EQ(mm_par_pixel(0.0, 900), 0.0);
    EXPECT_EQ(mm_par_pixel(90.0, 0), 0.0);
    EXPECT_EQ(mm_par_pixel(-5.0, 900), 0.0);
    CEchantillon_compteur e;
    e.m_parametre.m_diametre_debris = 0.5f;
    e.m_champ_mm = 90.0f;
    // 0.5 mm at 90 / 900 = 0.1 mm per pixel is 5 pixels. Without a field width there is no scale,
    // and the result is 0 rather than a division by zero.
    EXPECT_DOUBLE_EQ(debris_pixels(e, 900), 5.0);
    e.m_champ_mm = 0.0f;
    EXPECT_EQ(debris_pixels(e, 900), 0.0);
}

// A small synthetic plate counted by the engine through the sample's request.
struct PlaqueComptee {
    synthetic::Plate plaque;
    CEchantillon_compteur e;
    CComptage_colonies moteur;

    // The outline is a circle on the dish centre, rounded to the nearest pixel, with a radius 4
    // pixels short of the dish edge. The 90 mm field gives the picture its scale.
    PlaqueComptee() : plaque(synthetic::make_plate(spec()))
    {
        e.m_champ_mm = 90.0f;
        e.m_mire.m_type = MIRE_CERCLE;
        e.m_mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
        e.m_mire.m_rayon = static_cast<int>(plaque.dish_radius) - 4;
        e.m_parametre.m_diametre_boite = 90.0f;
        e.m_parametre.m_diametre_debris = 0.0f;
        e.m_taux_dilution = CTauxDilution(1, 1);
    }
    static synthetic::PlateSpec spec()
    {
        synthetic::PlateSpec s;
        s.size = 256;
        s.seed = 5;
        s.agar = RGB(150, 110, 60);
        // Two rows of three colonies: x is 70, 110 or 150 and y is 90 or 150, far enough apart for
        // discs of size 6 not to touch.
        for (int i = 0; i < 6; ++i)
            s.colonies.push_back({70.0 + 40 * (i % 3), 90.0 + 60 * (i / 3), 6, RGB(240, 230, 200), false});
        return s;
    }
    void compte()
    {
        CDemande_comptage demande = demande_comptage(e, nullptr, false);
        // The request only points to the picture, which this object owns, so the picture outlives
        // the count.
        demande.source = &plaque.image;
        adopte_comptage(e, moteur.compte(demande), e.m_parametre.nombre_classes());
    }
};

TEST(CalculeResultatsComptage, NothingToComputeBeforeACountIsAnAnswerNotAnError)
{
    for (int type : {0, static_cast<int>(ENSEMENCEMENT_SPIRALE)}) {
        PlaqueComptee t;
        t.e.m_parametre.m_type_ensemencement = type;
        // The -7 values are markers: a refused computation must return false and leave the earlier
        // figures as they were, for a spiral plating as for type 0.
        t.e.m_concentration = -7.0f;
        t.e.m_diametres.moyen = -7.0;
        EXPECT_FALSE(calcule_resultats_comptage(t.moteur, t.e, 256, nullptr, false)) << type;
        EXPECT_EQ(t.e.m_concentration, -7.0f);
        EXPECT_EQ(t.e.m_diametres.moyen, -7.0);
    }
}

TEST(CalculeResultatsComptage, DiametersFollowTheScaleTheCallerGives)
{
    PlaqueComptee t;
    t.compte();
    // With no colony found the mean diameter would have nothing to measure, so the test stops
    // here.
    ASSERT_GT(t.e.m_nombre_ufc, 0);
    ASSERT_TRUE(calcule_resultats_comptage(t.moteur, t.e, 256, nullptr, false));
    const double moyenne = t.e.m_diametres.moyen;
    EXPECT_GT(moyenne, 0.0);
    EXPECT_GT(t.e.m_concentration, 0.0f);
    // The same plate said to be twice as many pixels across: half the size.
    ASSERT_TRUE(calcule_resultats_comptage(t.moteur, t.e, 512, nullptr, false));
    EXPECT_NEAR(t.e.m_diametres.moyen, moyenne / 2, 1e-9);
}

} // namespace
