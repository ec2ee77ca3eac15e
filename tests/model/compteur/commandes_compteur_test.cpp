// The rules of the counter document's own commands: the count typed by hand
// and the desktop copy of the audit trail's backup.

#include "model/compteur/commandes_compteur.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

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

TEST(SauvegardeAuditTrail, CopiedToTheDesktopReplacingTheFormerCopy)
{
    TempFolder racine{"zsvg"};
    Paths::Folders dossiers;
    dossiers.common_documents = from_fs_path(racine / "common");
    dossiers.desktop = from_fs_path(racine / "home" / "Desktop");
    set_paths(Paths(dossiers));
    // No backup yet: nothing is made.
    EXPECT_FALSE(copie_sauvegarde_audit_trail_bureau());
    EXPECT_FALSE(fs::exists(racine / "home" / "Desktop" / "zent_audit_trail.zip"));
    racine.write("common/svg_at_vel.zip", std::string("PK\x03\x04zip", 7));
    racine.write("home/Desktop/zent_audit_trail.zip", "old");
    EXPECT_TRUE(copie_sauvegarde_audit_trail_bureau());
    EXPECT_EQ(read_file(racine / "home" / "Desktop" / "zent_audit_trail.zip"), std::string("PK\x03\x04zip", 7));
    set_paths(std::nullopt);
}
