// Cancel in the zone record dialog: the record goes back to what it was when
// the dialog showed it, but for the changes the trail already holds.

#include "model/antibio/saisie_fiche_antibio.h"

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const AuteurModification k_auteur{u"alice", u"05/14/2024", u"12:00:00"};

CEchantillon_antibio fiche(bool supprime)
{
    CEchantillon_antibio e;
    e.m_numero = supprime ? u"X20X" : u"20";
    e.m_supprime = supprime;
    e.m_commentaire = u"OK";
    e.m_champ_mm = 90.0f;
    e.m_largeur_image = e.m_hauteur_image = 1000;
    e.m_parametre.m_nombre_antibiotiques = 2;
    e.m_nombre_zones = 2;
    for (int i = 0; i < 2; ++i) {
        e.m_disques[i].x = 100 + 50 * i;
        e.m_rayons_zones[i] = 12.0f;
    }
    e.m_historique.resize(1);
    e.m_historique[0].m_texte = u"Analysed";
    e.m_nombre_modifications = 1;
    return e;
}

} // namespace

// Each row: what was done in the dialog before Cancel, and the traced change
// of it that must survive (applied alone to the reference gives the record
// expected after Cancel).
TEST(SaisieFicheAntibio, CancelKeepsOnlyWhatTheTrailHolds)
{
    using Geste = std::function<void(CEchantillon_antibio&, AuditSink&)>;
    const Geste tape = [](CEchantillon_antibio& e, AuditSink&) { prend_saisie_fiche(e, u"21", u"checked"); };
    const Geste anneau = [](CEchantillon_antibio& e, AuditSink&) { ASSERT_TRUE(applique_rayon_zone(e, 1, 40.0)); };
    const Geste commente = [](CEchantillon_antibio& e, AuditSink& a) {
        CEntree_historique m;
        m.m_utilisateur = u"alice";
        ASSERT_TRUE(ajoute_entrees_historique(e, {u"plate re-read"}, m, a));
    };
    const Geste restaure = [](CEchantillon_antibio& e, AuditSink& a) {
        ASSERT_TRUE(restaure_echantillon_antibio(e, k_auteur, a));
    };
    const struct {
        const char* nom;
        bool supprime;
        std::vector<Geste> gestes;
        std::vector<Geste> traces;
        bool modifie;
    } cas[] = {
        {"nothing", false, {}, {}, false},
        {"number and comment typed", false, {tape}, {}, false},
        {"ring dragged", false, {anneau}, {}, false},
        {"comment added", false, {commente}, {commente}, true},
        {"typed, then comment added", false, {tape, commente}, {commente}, true},
        {"restored", true, {restaure}, {restaure}, true},
        {"restored, then typed and dragged", true, {restaure, tape, anneau}, {restaure}, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        RecordingUi ui(true);
        const CEchantillon_antibio reference = fiche(c.supprime);
        CEchantillon_antibio e = reference;
        RecordingAudit audit;
        for (const Geste& g : c.gestes)
            g(e, audit);
        CEchantillon_antibio attendu = reference;
        RecordingAudit autre;
        for (const Geste& g : c.traces)
            g(attendu, autre);

        EXPECT_EQ(annule_fiche(e, reference), c.modifie);
        EXPECT_TRUE(e.est_egal(attendu));
        EXPECT_EQ(e.m_numero, attendu.m_numero);
        EXPECT_EQ(e.m_supprime, attendu.m_supprime);
        EXPECT_EQ(e.m_nombre_modifications, attendu.m_nombre_modifications);
        ASSERT_EQ(e.m_historique.size(), attendu.m_historique.size());
        for (size_t i = 0; i < e.m_historique.size(); ++i)
            EXPECT_EQ(e.m_historique[i].m_texte, attendu.m_historique[i].m_texte);
        // Every line written stays, and has its entry in the record.
        EXPECT_EQ(audit.entries.size(), autre.entries.size());
    }
}

// The page printed before saving shows what was typed; the record does not
// take it.
TEST(SaisieFicheAntibio, ThePageTakesTheTypingNotTheRecord)
{
    const CEchantillon_antibio e = fiche(false);
    const CEchantillon_antibio page = page_fiche(e, u"21", u"to check");
    EXPECT_EQ(page.m_numero, CString(u"21"));
    EXPECT_EQ(page.m_commentaire, CString(u"to check"));
    EXPECT_TRUE(e.est_egal(fiche(false)));
    CEchantillon_antibio sans_saisie = page;
    prend_saisie_fiche(sans_saisie, e.m_numero, e.m_commentaire);
    EXPECT_TRUE(sans_saisie.est_egal(e));
}
