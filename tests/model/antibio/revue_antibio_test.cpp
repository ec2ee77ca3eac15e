// The review of a zone sample: each correction, and each set change, is one
// traced edit when it is made: kept with its entries and lines, or, where no
// line can be written, not kept at all.

#include "model/antibio/revue_antibio.h"

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class Trail { utilisable, refuse, ecriture_echoue };


// Four discs as the analysis recorded them, each interpreted, on a set of
// five places.
CEchantillon_antibio analyse()
{
    CEchantillon_antibio e;
    e.m_numero = u"20";
    e.m_commentaire = u"OK";
    e.m_parametre.m_nombre_antibiotiques = 5;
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

// The review's corrections on the canvas, one gesture each.
bool deplace_disque_2(CEchantillon_antibio& e, OrigineDisques&)
{
    e.m_disques[2].x += 30;
    e.m_disques[2].drapeaux[DISQUE_DEPLACE] = 1;
    return true;
}

// Zone 1 dragged to a 31.2 mm diameter and interpreted again.
bool tire_zone_1(CEchantillon_antibio& e, OrigineDisques&)
{
    e.m_rayons_zones[1] = 15.6f;
    e.m_disques[1].drapeaux[DISQUE_ZONE_EDITEE] = 1;
    e.m_interpretations[1] = u"R";
    e.m_seuils_bas[1] = 25;
    return true;
}

// Zone 0 moved within the same tenth of a millimetre: no text changes.
bool effleure_zone_0(CEchantillon_antibio& e, OrigineDisques&)
{
    e.m_rayons_zones[0] += 0.01f;
    return true;
}

// A disc added by hand in slot 4, then that disc removed: the slots the
// discs came from follow.
bool ajoute_disque(CEchantillon_antibio& e, OrigineDisques& origine)
{
    e.m_disques[4].x = 400;
    e.m_disques[4].y = 300;
    e.m_disques[4].drapeaux[DISQUE_AJOUTE] = 1;
    e.m_rayons_zones[4] = 9.0f;
    ++e.m_nombre_zones;
    origine = {0, 1, 2, 3, -1};
    return true;
}

// As the canvas removes a disc it added: the slot emptied, without a
// removed flag (the disc was none of the analysis's).
bool retire_disque_ajoute(CEchantillon_antibio& e, OrigineDisques& origine)
{
    e.m_disques[4] = CDisque_antibiotique();
    e.m_disques[4].drapeaux[DISQUE_INTERPRETE] = 1;
    --e.m_nombre_zones;
    origine = {0, 1, 2, 3, -1};
    return true;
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

void prepare(RecordingAudit& audit, Trail trail)
{
    audit.refused = trail == Trail::refuse;
    audit.writes_fail = trail == Trail::ecriture_echoue;
}

} // namespace

// Each gesture of a review, over the trail's states: the record in the
// session's list takes the gesture with the entries of that gesture alone
// and their lines, or stays whole as it was, with no line.
TEST(RevueAntibio, EachCorrectionIsKeptOnlyWithItsLines)
{
    const struct {
        const char* nom;
        CorrectionRevue geste;
        size_t entrees;
    } gestes[] = {
        {"disc moved", deplace_disque_2, 1},
        {"ring dragged", tire_zone_1, 1},
        {"ring moved within a tenth: refused, as nothing tells it", effleure_zone_0, 0},
        {"disc added", ajoute_disque, 2},
    };
    for (const auto& g : gestes)
        for (Trail trail : {Trail::utilisable, Trail::refuse, Trail::ecriture_echoue}) {
            SCOPED_TRACE(std::string(g.nom) + " under trail " + std::to_string(static_cast<int>(trail)));
            RecordingUi ui(true);
            ListeEchantillonsAntibio liste;
            liste.ajoute(std::make_unique<CEchantillon_antibio>(analyse()));
            const CEchantillon_antibio& revu = liste.back();
            const CEchantillon_antibio avant = revu;

            RecordingAudit audit;
            prepare(audit, trail);
            const IssueModification issue = corrige_revue(liste, revu, g.geste, 5, modele(), audit);

            CEchantillon_antibio attendu = avant;
            // A correction without a text is refused whatever the trail:
            // no line tells it, so nothing of it is kept.
            const bool gardee = trail == Trail::utilisable && g.entrees > 0;
            if (gardee) {
                OrigineDisques origine;
                g.geste(attendu, origine);
                const std::vector<CString> textes = audite_corrections(avant, attendu, origine, 5);
                ASSERT_EQ(textes.size(), g.entrees);
                RecordingAudit autre;
                ASSERT_TRUE(ajoute_entrees_historique(attendu, textes, modele(), autre));
                EXPECT_EQ(audit.entries, autre.entries);
            } else {
                EXPECT_TRUE(audit.entries.empty());
            }
            EXPECT_EQ(issue == IssueModification::faite, gardee);
            expect_meme_fiche(revu, attendu);
        }
}

// A disc added by hand and then removed: both gestures keep their lines, and
// the record's history holds one entry per line, in order.
TEST(RevueAntibio, ADiscAddedThenRemovedLeavesItsLines)
{
    RecordingUi ui(true);
    ListeEchantillonsAntibio liste;
    liste.ajoute(std::make_unique<CEchantillon_antibio>(analyse()));
    const CEchantillon_antibio& revu = liste.back();
    RecordingAudit audit;
    ASSERT_EQ(corrige_revue(liste, revu, ajoute_disque, 5, modele(), audit), IssueModification::faite);
    ASSERT_EQ(corrige_revue(liste, revu, retire_disque_ajoute, 5, modele(), audit), IssueModification::faite);

    ASSERT_EQ(revu.m_historique.size(), 4u);  // added and its diameters, removed and its diameters
    EXPECT_EQ(revu.m_historique[2].m_texte, CString(u"1 disc(s)/well(s)/peni cylinder manually removed"));
    ASSERT_EQ(audit.entries.size(), revu.m_historique.size());
    for (size_t i = 0; i < audit.entries.size(); ++i)
        EXPECT_EQ(audit.entries[i].second, u"Sample N° 20. " + revu.m_historique[i].m_texte) << i;
    EXPECT_EQ(revu.m_nombre_modifications, 4);
}

// A set change during the review: the record takes the set with its entry
// and line, or, with no line, stays as it was; a refused change leaves the
// corrections traced before it as they are.
TEST(RevueAntibio, ASetChangeIsKeptOnlyWithItsLine)
{
    const CString k_changement = u"Change settings \"Urine\"";
    const auto applique_jeu = [](CEchantillon_antibio& e) {
        e.m_codes_antibiotiques[3] = u"B3";
        e.m_interpretations[3] = u"I";
    };
    for (Trail trail : {Trail::utilisable, Trail::refuse, Trail::ecriture_echoue}) {
        SCOPED_TRACE(static_cast<int>(trail));
        RecordingUi ui(true);
        ListeEchantillonsAntibio liste;
        liste.ajoute(std::make_unique<CEchantillon_antibio>(analyse()));
        const CEchantillon_antibio& revu = liste.back();
        RecordingAudit avant_changement;
        ASSERT_EQ(corrige_revue(liste, revu, tire_zone_1, 4, modele(), avant_changement), IssueModification::faite);
        const CEchantillon_antibio corrige = revu;

        RecordingAudit audit;
        prepare(audit, trail);
        const bool fait =
            change_parametre_revue(liste, revu, k_changement, applique_jeu, modele(), audit) == IssueModification::faite;
        EXPECT_EQ(fait, trail == Trail::utilisable);
        CEchantillon_antibio attendu = corrige;
        if (fait) {
            applique_jeu(attendu);
            RecordingAudit autre;
            ASSERT_TRUE(ajoute_entrees_historique(attendu, {k_changement}, modele(), autre));
            EXPECT_EQ(audit.entries, autre.entries);
        } else {
            EXPECT_TRUE(audit.entries.empty());
        }
        expect_meme_fiche(revu, attendu);
        EXPECT_EQ(revu.m_codes_antibiotiques[3], attendu.m_codes_antibiotiques[3]);
    }
}
