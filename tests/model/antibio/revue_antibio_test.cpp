// The end of a zone review: its corrections are kept with their entries and
// lines, or, where no line can be written, not kept at all.

#include "model/antibio/revue_antibio.h"

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

enum class Trail { utilisable, refuse, ecriture_echoue };

const AuteurModification k_auteur{u"alice", u"05/14/2024", u"12:00:00"};

// Four discs as the analysis recorded them, each interpreted.
CEchantillon_antibio analyse()
{
    CEchantillon_antibio e;
    e.m_numero = u"20";
    e.m_commentaire = u"OK";
    e.m_parametre.m_nombre_antibiotiques = 4;
    e.m_nombre_zones = 4;
    e.m_rayon_disques = 12;
    for (int i = 0; i < 4; ++i) {
        e.m_disques[i].x = 100 + 50 * i;
        e.m_disques[i].y = 200;
        e.m_rayons_zones[i] = 10.0f + 0.5f * static_cast<float>(i);
        e.m_codes_antibiotiques[i] = CString::Formatted(u"A%d", i);
        e.m_interpretations[i] = u"S";
        e.m_seuils_bas[i] = 15;
        e.m_seuils_haut[i] = 20;
    }
    return e;
}

// The review's corrections on the canvas: disc 2 moved, zone 1 dragged to
// a 31.2 mm diameter and interpreted again.
void corrige(CEchantillon_antibio& e)
{
    e.m_disques[2].x += 30;
    e.m_disques[2].drapeaux[DISQUE_DEPLACE] = 1;
    e.m_rayons_zones[1] = 15.6f;
    e.m_disques[1].drapeaux[DISQUE_ZONE_EDITEE] = 1;
    e.m_interpretations[1] = u"R";
    e.m_seuils_bas[1] = 25;
}

CEntree_historique modele()
{
    CEntree_historique m;
    m.m_date = u"05/14/2024";
    m.m_heure = u"12:05:00";
    m.m_utilisateur = u"alice";
    return m;
}

void expect_meme_fiche(const CEchantillon_antibio& e, const CEchantillon_antibio& attendu)
{
    EXPECT_TRUE(e.est_egal(attendu));
    EXPECT_EQ(e.m_nombre_modifications, attendu.m_nombre_modifications);
    ASSERT_EQ(e.m_historique.size(), attendu.m_historique.size());
    for (size_t i = 0; i < e.m_historique.size(); ++i)
        EXPECT_EQ(e.m_historique[i].m_texte, attendu.m_historique[i].m_texte) << i;
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        EXPECT_EQ(e.m_disques[i].x, attendu.m_disques[i].x) << i;
        EXPECT_EQ(e.m_disques[i].drapeaux[DISQUE_ZONE_EDITEE], attendu.m_disques[i].drapeaux[DISQUE_ZONE_EDITEE]);
        EXPECT_EQ(e.m_rayons_zones[i], attendu.m_rayons_zones[i]) << i;
        EXPECT_EQ(e.m_interpretations[i], attendu.m_interpretations[i]) << i;
    }
}

} // namespace

// Over the trail's states, with and without corrections, and with a traced
// deletion made during the review: the record, its history and the trail
// agree afterwards. A correction is kept only with its line; the traced
// deletion stays whatever becomes of the corrections.
TEST(RevueAntibio, CorrectionsAreKeptOnlyWithTheirLines)
{
    const struct {
        const char* nom;
        Trail trail;
        bool corrections;
        bool supprime_pendant;
        IssueRevue issue;
    } cas[] = {
        {"usable, corrected", Trail::utilisable, true, false, IssueRevue::tracee},
        {"refused, corrected", Trail::refuse, true, false, IssueRevue::annulee},
        {"write fails, corrected", Trail::ecriture_echoue, true, false, IssueRevue::annulee},
        {"write fails, corrected and deleted", Trail::ecriture_echoue, true, true, IssueRevue::annulee},
        {"usable, corrected and deleted", Trail::utilisable, true, true, IssueRevue::tracee},
        {"usable, nothing corrected", Trail::utilisable, false, false, IssueRevue::sans_correction},
        {"refused, nothing corrected", Trail::refuse, false, false, IssueRevue::sans_correction},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const CEchantillon_antibio analysee = analyse();
        CEchantillon_antibio revu = analysee;
        const CEchantillon_antibio avant = revu;
        if (c.corrections)
            corrige(revu);
        RecordingAudit trace_avant;
        if (c.supprime_pendant) {
            ASSERT_TRUE(supprime_echantillon_antibio(revu, k_auteur, trace_avant));
        }
        const CEchantillon_antibio corrige_seul = revu;

        RecordingAudit audit;
        audit.refused = c.trail == Trail::refuse;
        audit.writes_fail = c.trail == Trail::ecriture_echoue;
        EXPECT_EQ(trace_corrections_revue(revu, analysee, avant, {}, 4, modele(), audit), c.issue);

        CEchantillon_antibio attendu = c.issue == IssueRevue::annulee ? avant : corrige_seul;
        if (c.issue == IssueRevue::annulee && c.supprime_pendant) {
            RecordingAudit autre;
            ASSERT_TRUE(supprime_echantillon_antibio(attendu, k_auteur, autre));
        }
        if (c.issue == IssueRevue::tracee) {
            const std::vector<CString> textes = messages_corrections(analysee, corrige_seul, {}, 4);
            ASSERT_EQ(textes.size(), 2u);  // the move and the zone
            RecordingAudit autre;
            ASSERT_TRUE(ajoute_entrees_historique(attendu, textes, modele(), autre));
            ASSERT_EQ(audit.entries.size(), textes.size());
            for (size_t i = 0; i < textes.size(); ++i)
                EXPECT_EQ(audit.entries[i].second, u"Sample N° " + revu.m_numero + u". " + textes[i]);
        }
        else
            EXPECT_TRUE(audit.entries.empty());
        expect_meme_fiche(revu, attendu);
    }
}

namespace {

// The second correction of the review, after the set change: disc 2 moved.
void deplace_disque_2(CEchantillon_antibio& e)
{
    e.m_disques[2].x += 30;
    e.m_disques[2].drapeaux[DISQUE_DEPLACE] = 1;
}

// The first, before it: zone 1 dragged to a 31.2 mm diameter.
void tire_zone_1(CEchantillon_antibio& e)
{
    e.m_rayons_zones[1] = 15.6f;
    e.m_disques[1].drapeaux[DISQUE_ZONE_EDITEE] = 1;
    e.m_interpretations[1] = u"R";
}

// What the confirmed set gives the record: place 3 takes another
// antibiotic, interpreted again.
void applique_jeu(CEchantillon_antibio& e)
{
    e.m_codes_antibiotiques[3] = u"B3";
    e.m_interpretations[3] = u"I";
}

std::vector<CString> tries(std::vector<CString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// A review with a correction, then a set change confirmed, then another
// correction, then its end; over the trail's states at the set change and at
// the end. Whatever the record keeps of its corrections has its entry and
// line, told once; nothing it was given back has one. A correction made
// before a traced set change is traced with it, so that an end of review
// whose lines fail does not leave it without one.
TEST(RevueAntibio, ACorrectionBeforeASetChangeIsKeptOnlyWithItsLine)
{
    const CString k_changement = u"Change settings \"Urine\"";
    const struct {
        const char* nom;
        Trail au_changement, a_la_fin;
        bool zone_gardee, disque_garde;
    } cas[] = {
        {"both usable", Trail::utilisable, Trail::utilisable, true, true},
        {"end refused", Trail::utilisable, Trail::refuse, true, false},
        {"end's write fails", Trail::utilisable, Trail::ecriture_echoue, true, false},
        {"set change refused, end usable", Trail::refuse, Trail::utilisable, true, true},
        {"set change's write fails, end refused", Trail::ecriture_echoue, Trail::refuse, false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const CEchantillon_antibio analysee = analyse();
        CEchantillon_antibio revu = analysee;
        // As the document keeps them: what the corrections are told against
        // and what they are undone to.
        CEchantillon_antibio avant = revu;
        const CEchantillon_antibio* reference = &analysee;

        tire_zone_1(revu);
        RecordingAudit au_changement;
        au_changement.refused = c.au_changement == Trail::refuse;
        au_changement.writes_fail = c.au_changement == Trail::ecriture_echoue;
        const bool fait =
            trace_changement_parametre_revue(revu, *reference, {}, 4, k_changement, modele(), au_changement);
        EXPECT_EQ(fait, c.au_changement == Trail::utilisable);
        if (fait) {
            applique_jeu(revu);
            avant = revu;
            reference = &avant;
        } else {
            EXPECT_TRUE(revu.m_historique.empty());
        }
        deplace_disque_2(revu);

        RecordingAudit a_la_fin;
        a_la_fin.refused = c.a_la_fin == Trail::refuse;
        a_la_fin.writes_fail = c.a_la_fin == Trail::ecriture_echoue;
        trace_corrections_revue(revu, *reference, avant, {}, 4, modele(), a_la_fin);

        EXPECT_EQ(revu.m_rayons_zones[1] == 15.6f, c.zone_gardee);
        EXPECT_EQ(revu.m_disques[2].x != analysee.m_disques[2].x, c.disque_garde);
        EXPECT_EQ(revu.m_codes_antibiotiques[3] == u"B3", fait);
        // The history: the set change's entry when it was traced, and the
        // corrections the record keeps, each once.
        std::vector<CString> corrections;
        size_t changements = 0;
        for (const CEntree_historique& h : revu.m_historique) {
            if (h.m_texte == k_changement)
                ++changements;
            else
                corrections.push_back(h.m_texte);
        }
        EXPECT_EQ(changements, fait ? 1u : 0u);
        EXPECT_EQ(tries(corrections), tries(messages_corrections(analysee, revu, {}, 4)));
        EXPECT_EQ(static_cast<size_t>(revu.m_nombre_modifications), revu.m_historique.size());
        // Every entry has its line, in order, and no line is without one.
        std::vector<std::pair<CString, CString>> lignes = au_changement.entries;
        lignes.insert(lignes.end(), a_la_fin.entries.begin(), a_la_fin.entries.end());
        ASSERT_EQ(lignes.size(), revu.m_historique.size());
        for (size_t i = 0; i < lignes.size(); ++i)
            EXPECT_EQ(lignes[i].second, u"Sample N° 20. " + revu.m_historique[i].m_texte) << i;
    }
}
