/*
 * Checks the column layouts and saved settings of the colony counter and the inhibition zone mode:
 * the built-in tables, what a load makes of stored keys, and a save followed by a reload. Stored
 * values go into the ini of a temporary machine folder, a load function reads them, and the result
 * shows in global tables. Those globals outlive a test, so each test resets or loads them before
 * it checks them. A stored counter layout is taken whole or not at all, while the inhibition zone
 * tables are taken key by key.
 */
#include "analysis/fourier/plans_fftw.h"
#include "model/fichiers/copie_fichier.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/profile.h"
#include "tests/model/reglages/machine_temporaire.h"
#include "tests/support/resource_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

struct ReglagesModes : ::testing::Test {
    ReglagesModes()
    {
        app.detecte_modele();
        EXPECT_TRUE(app.choisit_dossier_donnees());
        app.chemin_fichier_ini_donnees();
    }
    void ecrit(const char16_t* section, const CString& cle, int valeur) { app.WriteProfileInt(section, cle, valeur); }
    static CString cle(const char16_t* format, int i)
    {
        CString c;
        c.Format(format, i);
        return c;
    }
    // Column i gets width 50 + i, `jusqua` excluded. Column 34 thus gets 84 where the built-in
    // width is 210, which tells a loaded layout from the built-in one.
    void ecrit_toutes_les_largeurs(int jusqua)
    {
        for (int i = 0; i < jusqua; ++i)
            ecrit(u"ColonyCounter", cle(u"Largeur colonne %d", i), 50 + i);
    }
    // A copy, so it keeps its values when a later load or reset rewrites the global table.
    static std::vector<int> details() { return {std::begin(positions_colonnes_details), std::end(positions_colonnes_details)}; }

    // Must stay declared before `app`, whose initializer reads the folder from it.
    MachineTemporaire machine;
    CReglages_application app = settings_installed_at(machine.racine.path());
};

TEST_F(ReglagesModes, BuiltInColonyCounterLayout)
{
    colonnes_par_defaut(true);
    EXPECT_TRUE(verifie_colonnes());
    // Entries 5 to 19 hold 19 to 33 and entries 20 to 33 hold 5 to 18, so each position from 0 to
    // 33 appears once.
    const std::vector<int> attendu = {0, 1, 2, 3, 4, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                      31, 32, 33, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    EXPECT_EQ(details(), attendu);
    EXPECT_EQ(positions_colonnes_multilignes[0], 0);
    EXPECT_EQ(positions_colonnes_multilignes[1], 2);
    EXPECT_EQ(positions_colonnes_multilignes[20], 1);
    EXPECT_EQ(largeurs_colonnes[6], 85);
    EXPECT_EQ(largeurs_colonnes[19], 75);
    EXPECT_EQ(largeurs_colonnes[32], 75);
    EXPECT_EQ(largeurs_colonnes[33], 140);
    EXPECT_EQ(largeurs_colonnes[34], 210);
    colonnes_par_defaut(false);
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 0);

    colonnes_par_defaut_antibio();
    EXPECT_EQ(largeurs_colonnes_antibio[15], 105);
    EXPECT_EQ(largeurs_colonnes_antibio[16], 105);
    EXPECT_EQ(largeurs_colonnes_antibio[17], 145);
    EXPECT_EQ(largeurs_colonnes_antibio[63], 60);
    EXPECT_EQ(largeurs_colonnes_antibio[64], 85);
    EXPECT_EQ(largeurs_colonnes_antibio[69], 85);
    EXPECT_EQ(positions_colonnes_details_antibio[55], 55);
}

TEST_F(ReglagesModes, StoredColonyCounterLayoutIsUsedOnlyWhenWholeAndAPermutation)
{
    // A complete, valid layout: columns 5 and 6 swapped.
    ecrit_toutes_les_largeurs(NB_LARGEURS_COLONNES);
    // Built-in entries 5 and 6 are 19 and 20; swapped, they are still a permutation, so the load
    // keeps them.
    colonnes_par_defaut(true);
    std::vector<int> echange = details();
    std::swap(echange[5], echange[6]);
    for (int i = 0; i < NB_POSITIONS_DETAILS; ++i)
        ecrit(u"ColonyCounter", cle(u"Position colonne details %d", i), echange[size_t(i)]);
    lit_reglages_compteur(app);
    EXPECT_EQ(details(), echange);
    EXPECT_EQ(largeurs_colonnes[34], 84);

    // Each case spoils one key of a valid layout. In the first, entry 6 of `echange` already holds
    // 19, so 19 in entry 7 repeats it and 21 is lost. In the second, 34 is one past the last
    // position.
    const struct {
        const char* nom;
        const char16_t* cle;
        int valeur;
    } fautes[] = {
        {"a repeated detailed position", u"Position colonne details 7", 19},
        {"a detailed position out of range", u"Position colonne details 0", 34},
        {"a negative multi-line position", u"Position colonne multilignes 3", -1},
        {"a repeated multi-line position", u"Position colonne multilignes 20", 0},
        {"a missing width", u"Largeur colonne 34", -1},
    };
    colonnes_par_defaut(true);
    const std::vector<int> defaut = details();
    for (const auto& f : fautes) {
        SCOPED_TRACE(f.nom);
        // The ini still holds the previous round's fault, so the valid layout is stored again, and
        // the faulty key goes last or it would be overwritten.
        ecrit_toutes_les_largeurs(NB_LARGEURS_COLONNES);
        for (int i = 0; i < NB_POSITIONS_DETAILS; ++i)
            ecrit(u"ColonyCounter", cle(u"Position colonne details %d", i), echange[size_t(i)]);
        for (int i = 0; i < NB_POSITIONS_MULTILIGNES; ++i)
            ecrit(u"ColonyCounter", cle(u"Position colonne multilignes %d", i), positions_colonnes_multilignes[i]);
        ecrit(u"ColonyCounter", f.cle, f.valeur);
        lit_reglages_compteur(app);
        EXPECT_EQ(details(), defaut);
        EXPECT_EQ(largeurs_colonnes[34], 210);
        EXPECT_TRUE(verifie_colonnes());
    }

    // Widths for columns 0 to 33 only: the whole built-in layout.
    ecrit_toutes_les_largeurs(NB_LARGEURS_COLONNES);
    // A null value deletes the key. The last round left valid positions, so the absent width alone
    // makes column 0 read 140 instead of the stored 50.
    WritePrivateProfileString(u"ColonyCounter", u"Largeur colonne 34", nullptr, app.chemin_ini());
    lit_reglages_compteur(app);
    EXPECT_EQ(largeurs_colonnes[0], 140);
}

TEST_F(ReglagesModes, ConcentrationColumnHiddenWhenTheOptionIsOff)
{
    app.definit_option_concentration(false);
    ecrit_toutes_les_largeurs(NB_LARGEURS_COLONNES);
    lit_reglages_compteur(app);
    // The option wins over the nonzero width just stored for this column; column 5 keeps its
    // stored 55.
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 0);
    EXPECT_EQ(largeurs_colonnes[5], 55);
}

TEST_F(ReglagesModes, InhibitionZoneTablesAreUsedAsRead)
{
    // Entry 2 already reads 2, so this makes a repeated position, which the counter's load would
    // refuse.
    ecrit(u"Antibio", u"Position colonne details 3", 2);
    ecrit(u"Antibio", u"Largeur colonne 69", 12);
    lit_reglages_antibio(app);
    EXPECT_EQ(positions_colonnes_details_antibio[3], 2);
    EXPECT_EQ(positions_colonnes_details_antibio[2], 2);
    EXPECT_EQ(largeurs_colonnes_antibio[69], 12);
    EXPECT_EQ(largeurs_colonnes_antibio[68], 70);
    EXPECT_EQ(nom_parametre_defaut_antibio, CString(u"Default parameters"));
    EXPECT_TRUE(rappel_eclairage_antibio);
}

TEST_F(ReglagesModes, ExitWritesTheSettingsAndTheWisdomAndEmptiesTheList)
{
    const CString fichier = join_path(app.dossier_donnees(), u"wisdom.dat");
    charge_reglages_compteur(app);
    EXPECT_EQ(roi_taille_x, 7690);
    EXPECT_FALSE(liste_parametres_compteur().IsEmpty());
    roi_centre_x = 12;
    rappel_eclairage = false;
    nom_parametre_defaut = u"TSA 48h";
    // Entries 0 and 1 become 1 and 0, still a permutation, so the reload does not fall back on the
    // built-in layout.
    std::swap(positions_colonnes_details[0], positions_colonnes_details[1]);
    enregistre_reglages_compteur(app);
    EXPECT_TRUE(liste_parametres_compteur().IsEmpty());
    // FFTW's planning knowledge went to the data folder, in a form the next
    // start-up reads back.
    ASSERT_TRUE(fichier_existe(fichier));
    EXPECT_TRUE(importe_wisdom_fftw(fichier));

    // Cleared so that the 12 checked below can only come from the stored settings.
    roi_centre_x = 0;
    charge_reglages_compteur(app);
    EXPECT_EQ(roi_centre_x, 12);
    EXPECT_FALSE(rappel_eclairage);
    EXPECT_EQ(nom_parametre_defaut, CString(u"TSA 48h"));
    EXPECT_EQ(positions_colonnes_details[0], 1);
}

} // namespace
