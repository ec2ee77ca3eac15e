/*
 * Changes one zone of a two-zone sample by a new antibiotic, a lost rule or a dragged ring, and
 * checks the cells and category handed back for the report. The table-driven cases build a fresh
 * sample, prepare it, make the change, then compare both the returned result and what the sample
 * now holds. A zone index outside the slots has to be refused. The last test builds the details
 * grid again from the changed sample and expects the same text and figure in each returned column,
 * so that a partial update can't differ from a full one.
 */
#include "model/antibio/changement_zone_rapport.h"
#include "model/antibio/table_resultats_antibio.h"
#include "tests/support/session_antibio_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Found by argument lookup: a cell prints as its column and text.
static void PrintTo(const CelluleZone& c, std::ostream* os)
{
    *os << "{" << c.colonne << ", \"" << c.texte.ToUtf8() << "\"}";
}

namespace {

using Cellules = std::vector<CelluleZone>;

// Zone 1 of a two-zone sample (disc at x 150, 21 mm, breakpoints 18/25 under
// the sample's EUCAST), prepared by each case.
struct Cas {
    const char* nom;
    std::function<void(CEchantillon_antibio&)> prepare;
    int zone;
    // Empty means the sample's own standard rules. A value replaces it for this one change: 1
    // gives CASFM's words on a EUCAST sample.
    std::optional<int> norme_document;
    // False only for a zone outside the slots; the category is then -1 and both cell lists are
    // empty.
    bool applique;
    int categorie;
    // For a zone in range this follows the disc's first flag, not its position: the case with x at
    // 0 still expects true.
    bool interpretee;
    // Compared as a whole vector, so a missing, extra or misplaced cell fails as a wrong text
    // does. Column 5 is the name, 6 the diameter and 7 the category.
    Cellules details;
    Cellules multilignes;
};

// What the report is given back is what the case expects.
void verifie(const Cas& c, const ResultatZoneRapport& r)
{
    EXPECT_EQ(r.applique, c.applique);
    EXPECT_EQ(r.categorie, c.categorie);
    EXPECT_EQ(r.interpretee, c.interpretee);
    EXPECT_EQ(r.details, c.details);
    EXPECT_EQ(r.multilignes, c.multilignes);
}

} // namespace

TEST(ChangementZoneRapport, AntibioticChangeGivesWhatTheReportShows)
{
    const auto rien = [](CEchantillon_antibio&) {};
    const Cas cas[] = {
        {"interpreted, sdd under the sample's standard",
         [](CEchantillon_antibio& e) {
             // Slot 1 is the zone under test. Its 21 mm lies between 18 and 25, where this mark
             // turns a plain intermediate into category 6, and the breakpoints cell then ends in
             // an asterisk.
             e.m_remarques[1] = u"sdd";
             e.m_noms_antibiotiques[1] = u"CTX Cefotaxime";
         },
         1, std::nullopt, true, 6, true,
         Cellules{{5, u"CTX Cefotaxime"}, {7, u"SDD"}},
         Cellules{{COL_ANTIBIOTIQUE, u"CTX Cefotaxime"},
                  {COL_CATEGORIE, u"SDD"},
                  {COL_SEUILS, u"18 / 25*"},
                  {COL_INCERTITUDE, u""}}},
        // 21 mm inside the uncertainty range: CASFM's words, not EUCAST's.
        {"the document's standard rules, with an uncertainty range",
         [](CEchantillon_antibio& e) {
             // The range 20 to 22 holds the 21 mm zone, so the intermediate word SFP gets the
             // range word ZIT after it.
             e.m_seuils_bas_2[1] = 20;
             e.m_seuils_haut_2[1] = 22;
         },
         1, 1, true, 1, true, Cellules{{5, u"A1 Name1"}, {7, u"SFP ZIT"}},
         Cellules{{COL_ANTIBIOTIQUE, u"A1 Name1"},
                  {COL_CATEGORIE, u"SFP ZIT"},
                  {COL_SEUILS, u"18 / 25"},
                  {COL_INCERTITUDE, u"20 / 22"}}},
        {"not interpreted: the name only",
         [](CEchantillon_antibio& e) { e.m_disques[1].drapeaux[0] = 0; }, 1, std::nullopt, true, 1, false,
         Cellules{{5, u"A1 Name1"}, {7, u""}},
         Cellules{{COL_ANTIBIOTIQUE, u"A1 Name1"}, {COL_CATEGORIE, u""}, {COL_SEUILS, u""}, {COL_INCERTITUDE, u""}}},
        {"no disc in the slot: no cell", [](CEchantillon_antibio& e) { e.m_disques[1].x = 0; }, 1, std::nullopt,
         true, 1, true, {}, {}},
        {"zone below the range", rien, -1, std::nullopt, false, -1, false, {}, {}},
        {"zone past the range", rien, NOMBRE_ANTIBIOTIQUES_MAX, std::nullopt, false, -1, false, {}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto e = echantillon_antibio_test(u"1", 2);
        c.prepare(*e);
        // Copied after the preparation, so that only what the call itself changes can show as a
        // difference.
        const CEchantillon_antibio avant = *e;
        const ResultatZoneRapport r = change_antibiotique_zone(*e, c.zone, c.norme_document);
        verifie(c, r);
        if (c.applique) {
            // The sample keeps what the report shows.
            EXPECT_EQ(e->m_disques[c.zone].categorie, r.categorie);
            // Zone 0 is the neighbour of the changed zone and must keep its interpretation.
            EXPECT_EQ(e->m_interpretations[0], avant.m_interpretations[0]);
        } else {
            // A refused index can't be used to read the sample, as it lies outside the array, so
            // both real zones are checked instead.
            for (int z = 0; z < 2; ++z) {
                EXPECT_EQ(e->m_disques[z].categorie, avant.m_disques[z].categorie);
                EXPECT_EQ(e->m_interpretations[z], avant.m_interpretations[z]);
            }
        }
    }
}

TEST(ChangementZoneRapport, LostRuleClearsTheZoneAndShowsSpaces)
{
    // An empty slot gets the same cells as a filled one here, whereas an antibiotic change gives
    // no cell for it.
    for (const bool disque : {true, false}) {
        SCOPED_TRACE(disque);
        auto e = echantillon_antibio_test(u"1", 2);
        if (!disque)
            e->m_disques[1].x = 0;
        const ResultatZoneRapport r = perd_regle_zone(*e, 1);
        EXPECT_TRUE(r.applique);
        EXPECT_EQ(r.categorie, -1);
        // One space, not the empty text an uninterpreted zone gets: the two don't compare equal.
        EXPECT_EQ(r.details, (Cellules{{5, u" "}, {7, u" "}}));
        EXPECT_EQ(r.multilignes,
                  (Cellules{{COL_ANTIBIOTIQUE, u" "}, {COL_CATEGORIE, u" "}, {COL_SEUILS, u" "}, {COL_INCERTITUDE, u" "}}));
        EXPECT_EQ(e->m_disques[1].categorie, -1);
        EXPECT_TRUE(e->m_interpretations[1].IsEmpty());
        // The breakpoints fall from 18 and 25 to 0, which the interpretation takes as no
        // breakpoint.
        EXPECT_EQ(e->m_seuils_bas[1], 0);
        EXPECT_EQ(e->m_seuils_haut[1], 0);
        // The other zone is left as it was.
        EXPECT_EQ(e->m_interpretations[0], u"S");
    }
    for (const int z : {-1, NOMBRE_ANTIBIOTIQUES_MAX}) {
        auto e = echantillon_antibio_test(u"1", 2);
        EXPECT_FALSE(perd_regle_zone(*e, z).applique) << z;
        EXPECT_EQ(e->m_interpretations[1], u"S");
    }
}

TEST(ChangementZoneRapport, DraggedRingGivesItsDiametersAndResult)
{
    // Zone 1 dragged to 26 mm (130 px at 100 mm over 1000 px), marked edited;
    // the norme column is not used by a ring edit.
    const auto anneau = [](bool interpretee) {
        // The flag is captured by value because the returned function runs later, when the outer
        // call's argument no longer exists.
        return [interpretee](CEchantillon_antibio& e) {
            e.m_disques[1].drapeaux[0] = interpretee ? 1 : 0;
            e.m_disques[1].drapeaux[3] = 1;
            // An old result that fits neither the diameter nor the breakpoints: the interpreted
            // case has to replace it with 2, the other has to keep it.
            e.m_disques[1].categorie = 5;
            e.m_disques[1].rayon_zone = 130.0;
        };
    };
    const Cas cas[] = {
        {"interpreted: S past the S breakpoint", anneau(true), 1, std::nullopt, true, 2, true,
         Cellules{{6, u"26.0"}, {7, u"S"}},
         Cellules{{COL_CATEGORIE, u"S"},
                  {COL_SEUILS, u"18 / 25"},
                  {COL_INCERTITUDE, u""},
                  {COL_DIAMETRE, u"26.0"},
                  {COL_RETENU, u"26"},
                  {COL_COMMENTAIRE, u"Manual"}}},
        // Not interpreted: the result stays as it was, the diameters change.
        {"not interpreted", anneau(false), 1, std::nullopt, true, 5, false, Cellules{{6, u"26.0"}},
         Cellules{{COL_DIAMETRE, u"26.0"}, {COL_RETENU, u"26"}, {COL_COMMENTAIRE, u"Manual"}}},
        {"zone below the range", anneau(true), -1, std::nullopt, false, -1, false, {}, {}},
        {"zone past the range", anneau(true), NOMBRE_ANTIBIOTIQUES_MAX, std::nullopt, false, -1, false, {}, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto e = echantillon_antibio_test(u"1", 2);
        c.prepare(*e);
        const ResultatZoneRapport r = zone_editee_rapport(*e, c.zone);
        verifie(c, r);
        if (c.applique) {
            // Holds for the uninterpreted zone too, where both sides are still 5.
            EXPECT_EQ(e->m_disques[c.zone].categorie, r.categorie);
        }
    }
}

// The details cells a zone's change gives are the ones the grid builds
// again from the changed sample.
TEST(ChangementZoneRapport, DetailsCellsAreTheGridsColumns)
{
    const std::function<ResultatZoneRapport(CEchantillon_antibio&)> changements[] = {
        [](CEchantillon_antibio& e) { return zone_editee_rapport(e, 1); },
        [](CEchantillon_antibio& e) { return change_antibiotique_zone(e, 1, std::nullopt); },
    };
    for (const auto& change : changements) {
        std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
        echantillons.push_back(echantillon_antibio_test(u"1", 2));
        // The change comes before the grid is built, since the grid is read from the sample as it
        // then stands.
        const ResultatZoneRapport r = change(*echantillons[0]);
        // With no cell returned, the loop below would compare nothing and pass.
        ASSERT_FALSE(r.details.empty());
        const TableResultatsAntibio table = construit_table_resultats_antibio(echantillons, MODE_DETAILS);
        ASSERT_EQ(table.lignes.size(), 1u);
        for (const CelluleZone& c : r.details) {
            // The cell's column is used directly as an index into the row, so the two numberings
            // have to stay the same.
            EXPECT_EQ(table.lignes[0].textes[static_cast<size_t>(c.colonne)], c.texte) << c.colonne;
            // A figure cell carries its figure, as the grid's own does.
            const ChiffreResultat& attendu = table.lignes[0].chiffre(c.colonne);
            EXPECT_EQ(c.chiffre.genre, attendu.genre) << c.colonne;
            EXPECT_EQ(c.chiffre.valeur, attendu.valeur) << c.colonne;
        }
    }
}
