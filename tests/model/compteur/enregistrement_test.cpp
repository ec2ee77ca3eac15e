/*
 * Checks what recording a counted sample produces: the number taken from a bar code, the share of
 * the plate that was counted, the history entry and the columns of a LIMS row. The plate and LIMS
 * tests start from one sample, 25 colonies on half a plate, and change a few fields before each
 * call. The share ties them together: pourcentage_compte gives it, compte_plaque_entiere uses such
 * a share to bring a count to the whole plate, and the LIMS row receives counts rescaled that way
 * when m_prorata is set.
 */
#include "model/compteur/enregistrement.h"

#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "tests/platform_core/time_zone.h"

#include <gtest/gtest.h>

namespace {

// A link row that records what the recording assigns.
class LienEnregistreur final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    bool est_a_conserver() override { return false; }
};

// 25 colonies in 0.5 mL of the 1.0 mL plated, so half the plate. The sample's classes are filled
// from index 1 and add up to the totals: 10 + 15 = 25 and 1000 + 1500 = 2500. m_prorata starts
// false, so a test that wants rescaled counts has to set it.
CEchantillon_compteur echantillon_lims()
{
    CEchantillon_compteur e;
    e.m_numero = u"S2";
    e.m_nombre_ufc = 25;
    e.m_compte_automatique = true;
    e.m_concentration = 2500.0f;
    e.m_nombre_classes = 2;
    e.m_ufc_classe[1] = 10;
    e.m_ufc_classe[2] = 15;
    e.m_concentration_classe[1] = 1000.0f;
    e.m_concentration_classe[2] = 1500.0f;
    e.m_commentaire = u"ok";
    e.m_parametre.m_volume_inocule = 1.0f;
    e.m_volume = 0.5f;
    e.m_prorata = false;
    return e;
}

} // namespace

TEST(Enregistrement, ABarCodeOf32CharactersBecomesItsTwoPartsAndStaysAsComment)
{
    CString numero = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    CString commentaire = u"before";
    EXPECT_TRUE(applique_code_barre(numero, commentaire));
    // The last ten characters come first, then a hyphen and the four at indexes 9 to 12. The whole
    // code replaces the former comment, so no character is lost.
    EXPECT_EQ(numero, CString(u"WXYZ012345-JKLM"));
    EXPECT_EQ(commentaire, CString(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));

    // Lengths 31, 33 and 0: the call returns false and must leave both strings as they were.
    for (const char16_t* autre : {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", u""}) {
        CString n = autre;
        CString c = u"kept";
        EXPECT_FALSE(applique_code_barre(n, c));
        EXPECT_EQ(n, CString(autre));
        EXPECT_EQ(c, CString(u"kept"));
    }
}

TEST(Enregistrement, AHalfCountedPlateIsBroughtToTheWholePlateAndAZeroPortionIsNot)
{
    CEchantillon_compteur e = echantillon_lims();
    // The share is given although m_prorata is false here: the flag decides whether counts are
    // rescaled, not whether a share exists.
    ASSERT_TRUE(pourcentage_compte(e));
    EXPECT_FLOAT_EQ(*pourcentage_compte(e), 50.0f);
    EXPECT_EQ(compte_plaque_entiere(25, 50.0f), 50);
    EXPECT_EQ(compte_plaque_entiere(7, 30.0f), 23);  // 23.33 + 0.5 truncated
    e.m_volume = 0;
    // No value rather than 0 or infinity: a share of 0 would be a divisor when the count is
    // rescaled, and a plated volume of 0 would be the divisor of the share itself.
    EXPECT_FALSE(pourcentage_compte(e));
    e.m_volume = 0.5f;
    e.m_parametre.m_volume_inocule = 0;
    EXPECT_FALSE(pourcentage_compte(e));
}

// The area is the plate's: a square outline of 500 x 500 pixels on a
// 1000-pixel picture whose dish covers half of it is half the dish, whatever
// volume was plated, when the recorded volume is that half of it as a count
// makes it.
TEST(Enregistrement, TheAreaComesFromTheOutlineAndThePictureWhateverThePlatedVolume)
{
    for (const float plaque : {1.0f, 0.1f, 0.3f, 2.5f}) {
        SCOPED_TRACE(plaque);
        CEchantillon_compteur e = echantillon_lims();
        e.m_prorata = true;
        e.m_parametre.m_volume_inocule = plaque;
        e.m_volume = static_cast<float>(0.5 * static_cast<double>(plaque));
        e.m_mire.m_type = MIRE_RECTANGLE;
        e.m_mire.m_rectangle = CRect(100, 100, 600, 600);
        e.m_hauteur_image = e.m_largeur_image = 1000;
        e.m_champ_mm = 100.0f;
        e.m_parametre.m_surface = 5000.0f;
        // 1000 pixels span 100 mm, so the outline is 50 x 50 = 2500 mm², half of the 5000 given as
        // the dish's surface.
        EXPECT_EQ(surface_comptee(e), 50.0);
        ASSERT_TRUE(pourcentage_compte(e));
        EXPECT_EQ(*pourcentage_compte(e), 50.0f);
        // A volume that is not the outline's part (the outline moved since
        // the count) keeps its own share.
        e.m_mire.m_rectangle = CRect(100, 100, 600, 500);
        // The outline is now 500 x 400 pixels, 2000 mm² or 40 % of the dish, while the volume
        // still says half. The two disagree, so the volume's 50 % is returned.
        EXPECT_DOUBLE_EQ(surface_comptee(e), static_cast<double>(e.m_volume) * 100.0 / static_cast<double>(plaque));
    }
}

TEST(Enregistrement, TheHistoryEntryKeepsTheUtcTimeWhateverTheZone)
{
    // One zone on each side of UTC: 13:05 UTC is 14:05 in Paris and 08:05 in New York on that day,
    // so a local hour stored by mistake fails in both.
    for (const char* zone : {k_tz_paris, k_tz_new_york}) {
        TimeZone tz(zone);
        const CEntree_historique entree = entree_historique(utc_moment(2024, 3, 7, 13, 5, 9), u"ana", u"Sample analysis");
        // struct tm counts years from 1900 and months from 0, hence 124 for 2024 and 2 for March.
        EXPECT_EQ(entree.m_utc.tm_year, 124);
        EXPECT_EQ(entree.m_utc.tm_mon, 2);
        EXPECT_EQ(entree.m_utc.tm_mday, 7);
        EXPECT_EQ(entree.m_utc.tm_hour, 13);
        EXPECT_EQ(entree.m_utc.tm_min, 5);
        EXPECT_EQ(entree.m_utc.tm_sec, 9);
        EXPECT_EQ(entree.m_utilisateur, CString(u"ana"));
        EXPECT_EQ(entree.m_texte, CString(u"Sample analysis"));
        EXPECT_FALSE(entree.m_date.IsEmpty());
        EXPECT_FALSE(entree.m_heure.IsEmpty());
    }
}

TEST(Enregistrement, TheLimsRowGetsTheAutomaticColumnsAndTheManualOnesOnlyWhenAsked)
{
    CEchantillon_compteur e = echantillon_lims();
    ContexteLims contexte;
    contexte.heure = CTime(1709816709);
    contexte.appareil = u"K5-01";
    contexte.utilisateur = u"ana";

    LienEnregistreur lien;
    // Values the filling would not produce itself, so finding them again proves that the column
    // was not written.
    lien.m_ufc_man = -1;
    lien.m_operateur_validation = u"untouched";
    lien.m_volume = -1;
    remplit_lims_compteur(lien, e, contexte);
    EXPECT_EQ(lien.m_ufc_auto, 25);
    EXPECT_FLOAT_EQ(lien.m_ufc_ml_auto, 2500.0f);
    EXPECT_EQ(lien.m_heure_controle, contexte.heure);
    EXPECT_EQ(lien.m_id_appareil, CString(u"K5-01"));
    EXPECT_EQ(lien.m_commentaires, CString(u"ok"));
    // The row's classes start at 0 and the sample's at 1: m_ufc_classe[1] lands in m_classes[0].
    EXPECT_EQ(lien.m_classes[0].ufc_auto, 10);
    EXPECT_EQ(lien.m_classes[1].ufc_auto, 15);
    EXPECT_FLOAT_EQ(lien.m_classes[1].ufc_ml_auto, 1500.0f);
    EXPECT_EQ(lien.m_classes[2].ufc_auto, 0);
    EXPECT_EQ(lien.m_ufc_man, -1);
    EXPECT_EQ(lien.m_operateur_validation, CString(u"untouched"));
    EXPECT_FLOAT_EQ(lien.m_volume, -1.0f);  // not a spiral set

    // The concentration option rescales the counts; the manual columns,
    // the operator and a spiral's volume come when asked.
    e.m_prorata = true;
    // Counts double, 25 to 50, 10 to 20 and 15 to 30, but concentrations stay, being per mL
    // already. A spiral set does not stop the rescaling here, unlike in the CSV export.
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    contexte.colonnes_manuelles = true;
    contexte.operateur = true;
    LienEnregistreur complet;
    remplit_lims_compteur(complet, e, contexte);
    EXPECT_EQ(complet.m_ufc_auto, 50);
    EXPECT_EQ(complet.m_classes[0].ufc_auto, 20);
    EXPECT_EQ(complet.m_classes[1].ufc_auto, 30);
    EXPECT_EQ(complet.m_ufc_man, 50);
    EXPECT_FLOAT_EQ(complet.m_ufc_ml_man, 2500.0f);
    EXPECT_EQ(complet.m_classes[1].ufc_man, 30);
    EXPECT_FLOAT_EQ(complet.m_classes[0].ufc_ml_man, 1000.0f);
    EXPECT_EQ(complet.m_heure_validation, contexte.heure);
    EXPECT_EQ(complet.m_operateur_validation, CString(u"ana"));
    EXPECT_FLOAT_EQ(complet.m_volume, 0.5f);

    // A counted portion of 0 leaves the counts as counted.
    e.m_volume = 0;
    LienEnregistreur nul;
    remplit_lims_compteur(nul, e, contexte);
    EXPECT_EQ(nul.m_ufc_auto, 25);
}
