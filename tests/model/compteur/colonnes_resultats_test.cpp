// The shared column layout of the counter results lists: order, header drags,
// widths and the column menu.

#include "model/compteur/colonnes_resultats.h"

#include "model/compteur/table_resultats.h"
#include "model/reglages/reglages_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

class ColonnesResultats : public ::testing::Test {
protected:
    void SetUp() override { colonnes_par_defaut(true); }
    void TearDown() override { colonnes_par_defaut(true); }
};

TEST_F(ColonnesResultats, DefaultOrderWithoutClassColumns)
{
    std::vector<int> attendu(20);
    std::iota(attendu.begin(), attendu.end(), 0);
    EXPECT_EQ(ordre_colonnes(MODE_DETAILS, 20), attendu);
    const std::vector<int> avec_classe_1 = ordre_colonnes(MODE_DETAILS, 22);
    EXPECT_EQ(std::vector<int>(avec_classe_1.begin(), avec_classe_1.begin() + 8),
              (std::vector<int>{0, 1, 2, 3, 4, 20, 21, 5}));
    EXPECT_EQ(ordre_colonnes(MODE_MULTILIGNES, 21).front(), 0);
    EXPECT_EQ(ordre_colonnes(MODE_MULTILIGNES, 21)[1], COLONNE_CLASSE);
}

// Each drag as the header shows it (details, only the fixed columns and
// class 1 present), then the order of all 34 stored positions.
TEST_F(ColonnesResultats, DragsInDetailsModeWithMissingColumns)
{
    struct Cas {
        const char* nom;
        int colonne;
        int nouvelle_place;
        int cible;
    };
    const Cas cas[] = {
        // "Comment" (15) dropped in front of "Count" (place 2): stored 2.
        {"vers la gauche", 15, 2, 2},
        // "Count" (2) dropped on the place of column 5 (on screen 7): the
        // stored position of the column after it, minus one.
        {"vers la droite", 2, 7, 19 + 1 - 1},
        {"sur la derniere place", 0, 21, 33},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        colonnes_par_defaut(true);
        const std::vector<int> ordre = ordre_colonnes(MODE_DETAILS, 22);
        const int cible = cible_glissement_details(ordre, c.colonne, c.nouvelle_place);
        EXPECT_EQ(cible, c.cible);
        deplace_colonne(MODE_DETAILS, c.colonne, cible);
        EXPECT_TRUE(verifie_colonnes());
        EXPECT_EQ(positions_colonnes_details[c.colonne], c.cible);
    }
    // After the left move of "Comment": Count..V (mL) shifted right by one.
    colonnes_par_defaut(true);
    deplace_colonne(MODE_DETAILS, 15, 2);
    const std::vector<int> ordre = ordre_colonnes(MODE_DETAILS, 20);
    EXPECT_EQ(std::vector<int>(ordre.begin(), ordre.begin() + 6), (std::vector<int>{0, 1, 15, 2, 3, 4}));
    // "Count" to the right of column 5, as the header shows it.
    colonnes_par_defaut(true);
    deplace_colonne(MODE_DETAILS, 2, cible_glissement_details(ordre_colonnes(MODE_DETAILS, 20), 2, 5));
    const std::vector<int> apres = ordre_colonnes(MODE_DETAILS, 20);
    EXPECT_EQ(std::vector<int>(apres.begin(), apres.begin() + 6), (std::vector<int>{0, 1, 3, 4, 5, 2}));
}

TEST_F(ColonnesResultats, DraggingInMultiLineMode)
{
    deplace_colonne(MODE_MULTILIGNES, COLONNE_CLASSE, 5);
    EXPECT_TRUE(verifie_colonnes());
    EXPECT_EQ(ordre_colonnes(MODE_MULTILIGNES, 21)[5], COLONNE_CLASSE);
    EXPECT_EQ(ordre_colonnes(MODE_MULTILIGNES, 21)[1], 1);
}

TEST_F(ColonnesResultats, StoredWidths)
{
    stocke_largeur(MODE_DETAILS, 3, 42);
    EXPECT_EQ(largeurs_colonnes[3], 42);
    stocke_largeur(MODE_MULTILIGNES, COLONNE_CLASSE, 99);
    EXPECT_EQ(largeurs_colonnes[INDICE_LARGEUR_CLASSE], 99);
    EXPECT_EQ(largeurs_colonnes[20], 75);
    stocke_largeur(MODE_ICONES, 3, 7);
    EXPECT_EQ(largeurs_colonnes[3], 42);
}

TEST_F(ColonnesResultats, ColumnMenu)
{
    const auto details = menu_colonnes(MODE_DETAILS, 22, false);
    ASSERT_EQ(details.size(), 34u);
    EXPECT_EQ(details[1].titre, u"Approval");
    EXPECT_EQ(details[5].titre, u"Class 1");
    EXPECT_TRUE(details[5].coche);
    EXPECT_EQ(details[7].titre, u"Class 2");
    EXPECT_FALSE(details[7].coche);  // class 2 not inserted
    EXPECT_EQ(details[19].titre, u"CFU/mL");
    EXPECT_EQ(details[33].id, 34);
    EXPECT_EQ(menu_colonnes(MODE_DETAILS, 20, true)[1].titre, u"Validation");

    const auto multi = menu_colonnes(MODE_MULTILIGNES, 21, false);
    ASSERT_EQ(multi.size(), 21u);
    EXPECT_EQ(multi[1].titre, u"Class");
    EXPECT_EQ(multi[1].largeur, INDICE_LARGEUR_CLASSE);
}

TEST_F(ColonnesResultats, HidingThenShowingRestoresTheOriginalWidth)
{
    largeurs_colonnes[15] = 300;
    // "Comment" is item 14 + 15 - 4 = 25 in details mode.
    const auto menu = menu_colonnes(MODE_DETAILS, 20, false);
    const auto it = std::find_if(menu.begin(), menu.end(), [](const auto& m) { return m.largeur == 15; });
    ASSERT_NE(it, menu.end());
    ASSERT_TRUE(bascule_colonne(MODE_DETAILS, 20, false, it->id));
    EXPECT_EQ(largeurs_colonnes[15], 0);
    ASSERT_TRUE(bascule_colonne(MODE_DETAILS, 20, false, it->id));
    EXPECT_EQ(largeurs_colonnes[15], 85);
    EXPECT_FALSE(bascule_colonne(MODE_DETAILS, 20, false, 35));
}

TEST_F(ColonnesResultats, TheProrataColumnFollowsTheConcentrationOption)
{
    colonnes_par_defaut(false);
    EXPECT_EQ(largeurs_colonnes[COLONNE_CONCENTRATION], 0);
    EXPECT_EQ(largeur_colonne_defaut(COLONNE_CONCENTRATION), 85);
    EXPECT_EQ(largeur_colonne_defaut(19), 75);
    EXPECT_EQ(largeur_colonne_defaut(33), 140);
    EXPECT_EQ(largeur_colonne_defaut(34), 210);
}

} // namespace
