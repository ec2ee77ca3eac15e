// A count typed by hand: the classes it is split over and the volume and
// concentrations it takes, the same as the record dialog's forced counts.

#include "model/compteur/compte_force.h"

#include "analysis/codes/codes_analyse.h"
#include "analysis/comptage/etapes_comptage.h"
#include "model/compteur/historique_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/spirale.h"

#include <gtest/gtest.h>

namespace {

TEST(CompteForce, ClassZeroGetsTheRestAndConcentrationsFollowTheDilution)
{
    CEchantillon_compteur e;
    e.m_parametre.m_volume_inocule = 0.1f;
    e.m_taux_dilution = CTauxDilution(1, 100);
    e.m_compte_automatique = true;
    e.m_automatique_classe[2] = true;
    e.m_diametres = {1, 2, 3};
    e.m_diametres_classe[1] = {4, 5, 6};
    e.m_volume = 0.03f;
    CompteForce saisie;
    saisie.total = 40;
    saisie.nombre_classes = 3;
    saisie.classes = {10, 5, 5};
    saisie.commentaire = u"by hand";
    applique_compte_force(e, saisie);

    EXPECT_EQ(e.m_nombre_ufc, 40);
    EXPECT_EQ(e.m_nombre_classes, 3);
    EXPECT_EQ(e.m_ufc_classe[0], 20);
    EXPECT_EQ(e.m_ufc_classe[1], 10);
    EXPECT_EQ(e.m_ufc_classe[3], 5);
    // 40 / (0.1 mL x 1/100) = 40000 CFU/mL.
    EXPECT_NEAR(e.m_concentration, 40000.0f, 1.0f);
    EXPECT_NEAR(e.m_concentration_classe[0], 20000.0f, 1.0f);
    EXPECT_NEAR(e.m_concentration_classe[1], 10000.0f, 1.0f);
    EXPECT_EQ(e.m_commentaire, CString(u"by hand"));
    EXPECT_FALSE(e.m_compte_automatique);
    EXPECT_FALSE(e.m_automatique_classe[2]);
    EXPECT_EQ(e.m_diametres, CDiametres{});
    EXPECT_EQ(e.m_diametres_classe[1], CDiametres{});
    EXPECT_EQ(e.m_volume, 0.1f);
}

TEST(CompteForce, NoPlatedVolumeGivesTheNotComputableMarkAndClassesNeverGoNegative)
{
    CEchantillon_compteur e;
    e.m_parametre.m_volume_inocule = 0.0f;
    CompteForce saisie;
    saisie.total = 3;
    saisie.nombre_classes = 2;
    saisie.classes = {2147483647, 2147483647};
    applique_compte_force(e, saisie);
    EXPECT_EQ(e.m_concentration, concentration_non_calculable);
    EXPECT_EQ(e.m_concentration_classe[1], concentration_non_calculable);
    EXPECT_EQ(e.m_ufc_classe[0], 0);
}

// The forced count's volume is the one every forced record takes: the set's
// plated volume, or for a spiral set the counted spiral volume, so the
// figures of a forced count are those the record dialog shows for it.
TEST(CompteForce, VolumeAndConcentrationsAreThoseOfEveryForcedRecord)
{
    struct Cas {
        const char* nom;
        int ensemencement;
        float volume_inocule;
        float volume_attendu;
    };
    Cparametre spirale;
    spirale.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    const float volume_spirale = volume_compte_spirale(spirale.m_diametre_boite, spirale.m_ensemenceur, spirale.m_mode_depot,
                                                       spirale.m_grille_standard, spirale.m_volumes_secteurs) *
                                 0.001f;
    ASSERT_GT(volume_spirale, 0.0f);
    const Cas cas[] = {
        {"poured 1 mL", 2, 1.0f, 1.0f},
        {"surface 0.1 mL", 3, 0.1f, 0.1f},
        {"spiral", ENSEMENCEMENT_SPIRALE, 1.0f, volume_spirale},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur e;
        e.m_parametre.m_type_ensemencement = c.ensemencement;
        e.m_parametre.m_volume_inocule = c.volume_inocule;
        e.m_taux_dilution = CTauxDilution(1, 1000);
        CompteForce saisie;
        saisie.total = 90;
        saisie.nombre_classes = 2;
        saisie.classes = {60, 20};
        applique_compte_force(e, saisie);
        EXPECT_EQ(e.m_volume, c.volume_attendu);
        // 90 colonies in a thousandth of that volume.
        const double attendue = 90.0 / (c.volume_attendu * 1e-3);
        EXPECT_NEAR(e.m_concentration, attendue, attendue * 1e-5);

        // The record dialog's recomputation of the same forced record
        // changes nothing.
        CEchantillon_compteur dialogue = e;
        concentrations_forcees(dialogue);
        EXPECT_EQ(dialogue.m_volume, e.m_volume);
        EXPECT_EQ(dialogue.m_concentration, e.m_concentration);
        for (int k = 0; k <= 2; ++k) {
            EXPECT_EQ(dialogue.m_concentration_classe[k], e.m_concentration_classe[k]) << k;
        }
    }
}

}  // namespace
