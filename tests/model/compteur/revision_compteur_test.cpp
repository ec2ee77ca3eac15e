// The review workflow of counter samples, the history of changes, deletion
// and restore, the review buttons a user sees and the record dialog's walk.

#include "model/compteur/revision_compteur.h"

#include "security/comptes/droits.h"
#include "tests/support/fake_services.h"

#include "tests/support/recorded_samples.h"

#include <gtest/gtest.h>

namespace {

// The tests compare these three texts with what the record and the audit hold, character for
// character, so changing one here means changing the expectations below.
const AuteurModification k_auteur{u"ana", u"12/13/2026", u"10:11:12"};

// Each row presses one button on a new sample of one status, so no row depends on the result of
// another. A refused press must leave the status, the history and the audit as they were.
TEST(RevisionCompteur, ButtonsAndStatuses)
{
    struct Cas {
        int bouton;
        int statut;
        bool change;
        int nouveau;
    };
    // Reviewing a reviewed sample again still counts as a change. Once the review is signed, a
    // plain review is refused, and approval or rejection is accepted from that status but not from
    // an earlier one. A rejected sample can go back through review.
    const Cas cas[] = {
        {BOUTON_REVISER, STATUT_NON_REVISE, true, STATUT_REVISE},
        {BOUTON_REVISER, STATUT_REVISE, true, STATUT_REVISE},
        {BOUTON_REVISER, STATUT_REJETE, true, STATUT_REVISE},
        {BOUTON_REVISER, STATUT_REVISION_SIGNEE, false, STATUT_REVISION_SIGNEE},
        {BOUTON_REVISER, STATUT_APPROUVE, false, STATUT_APPROUVE},
        {BOUTON_SIGNER_REVISION, STATUT_NON_REVISE, true, STATUT_REVISION_SIGNEE},
        {BOUTON_SIGNER_REVISION, STATUT_REJETE, true, STATUT_REVISION_SIGNEE},
        {BOUTON_SIGNER_REVISION, STATUT_APPROUVE, false, STATUT_APPROUVE},
        {BOUTON_SIGNER_APPROBATION, STATUT_REVISE, false, STATUT_REVISE},
        {BOUTON_SIGNER_APPROBATION, STATUT_REVISION_SIGNEE, true, STATUT_APPROUVE},
        {BOUTON_SIGNER_REJET, STATUT_REVISION_SIGNEE, true, STATUT_REJETE},
        {BOUTON_SIGNER_REJET, STATUT_NON_REVISE, false, STATUT_NON_REVISE},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "bouton " << c.bouton << " statut " << c.statut);
        CEchantillon_compteur depart;
        depart.m_numero = u"7";
        depart.m_statut_revision = c.statut;
        SessionOfOne un(depart);
        // Read through this reference after the call, the sample shows what applique_revision did
        // to the session's record at index 0.
        const CEchantillon_compteur& e = un.record();
        RecordingAudit audit;
        EXPECT_EQ(applique_revision(c.bouton, un.session, 0, k_auteur, audit), c.change);
        EXPECT_EQ(e.m_statut_revision, c.nouveau);
        EXPECT_EQ(e.m_historique.size(), c.change ? 1u : 0u);
        EXPECT_EQ(audit.entries.size(), c.change ? 1u : 0u);
        // A refused press leaves both lists empty, so the reads of entry 0 below would go past
        // their end.
        if (!c.change)
            continue;
        // This holds only while the two review buttons have lower values than the two approval
        // ones. A rejection is on the approval side: it fills the approver's name, date and time.
        const bool revision = c.bouton <= BOUTON_SIGNER_REVISION;
        EXPECT_EQ(revision ? e.m_reviseur : e.m_approbateur, u"ana");
        EXPECT_EQ(revision ? e.m_date_revision : e.m_date_approbation, u"12/13/2026");
        EXPECT_EQ(revision ? e.m_heure_revision : e.m_heure_approbation, u"10:11:12");
        EXPECT_EQ(e.m_nombre_modifications, 1);
        EXPECT_EQ(audit.entries[0].second, e.m_historique[0].m_texte);
    }
}

// Tries four buttons against each status from STATUT_NON_REVISE to STATUT_REJETE, which relies on
// these being the first and last of consecutive values. It includes pairs that are accepted when
// the sample is not deleted, such as approval of a signed review.
TEST(RevisionCompteur, ADeletedOneNeverChanges)
{
    for (int bouton : {BOUTON_REVISER, BOUTON_SIGNER_REVISION, BOUTON_SIGNER_APPROBATION, BOUTON_SIGNER_REJET}) {
        for (int statut = STATUT_NON_REVISE; statut <= STATUT_REJETE; ++statut) {
            CEchantillon_compteur e;
            e.m_supprime = true;
            e.m_statut_revision = statut;
            EXPECT_FALSE(revision_eligible(bouton, e));
        }
    }
    EXPECT_EQ(message_revision_impossible(BOUTON_REVISER), 2777);
    EXPECT_EQ(message_revision_impossible(BOUTON_SIGNER_APPROBATION), 2778);
}

// The text comes from the sample's status and number, not from a button, so the new status must be
// set before the text is asked for. A sample not reviewed gives an empty text.
TEST(RevisionCompteur, HistoryTexts)
{
    CEchantillon_compteur e;
    e.m_numero = u"S4";
    const std::pair<int, const char16_t*> cas[] = {
        {STATUT_REVISE, u"\"S4\" sample review."},
        {STATUT_REVISION_SIGNEE, u"Signed review of \"S4\" sample."},
        {STATUT_APPROUVE, u"Signed approval of \"S4\" sample."},
        {STATUT_REJETE, u"Signed rejection of \"S4\" sample."},
        {STATUT_NON_REVISE, u""},
    };
    for (const auto& [statut, texte] : cas) {
        e.m_statut_revision = statut;
        EXPECT_EQ(commentaire_revision(e), texte);
    }
}

TEST(RevisionCompteur, DeletionAndRestoration)
{
    CEchantillon_compteur depart;
    depart.m_numero = u"12";
    SessionOfOne un(depart);
    const CEchantillon_compteur& e = un.record();
    RecordingAudit audit;
    ASSERT_TRUE(supprime_echantillon(un.session, 0, k_auteur, audit));
    EXPECT_TRUE(e.m_supprime);
    // Deletion wraps the number in X, so 12 becomes X12X, while the audit line still quotes 12.
    // The history text leaves out the sample number that the audit line carries.
    EXPECT_EQ(e.m_numero, u"X12X");
    ASSERT_EQ(audit.entries.size(), 1u);
    EXPECT_EQ(audit.entries[0].first, u"ana");
    EXPECT_EQ(audit.entries[0].second, u"Sample N° 12. Record deleted");
    EXPECT_EQ(e.m_historique.back().m_texte, u"Record deleted");
    // A second deletion is refused and adds no audit line. If it wrapped the number again,
    // restoring once would not give back 12.
    EXPECT_FALSE(supprime_echantillon(un.session, 0, k_auteur, audit));
    EXPECT_EQ(audit.entries.size(), 1u);

    ASSERT_TRUE(restaure_echantillon(un.session, 0, k_auteur, audit));
    EXPECT_EQ(e.m_numero, u"12");
    EXPECT_FALSE(e.m_supprime);
    EXPECT_EQ(audit.entries.back().second, u"Sample N° 12. Record restored");
    // One for the deletion and one for the restoration; the refused deletion between them is not
    // counted.
    EXPECT_EQ(e.m_nombre_modifications, 2);
    EXPECT_FALSE(restaure_echantillon(un.session, 0, k_auteur, audit));
}

TEST(RevisionCompteur, VisibleButtons)
{
    struct Cas {
        int comptes, niveau;
        bool edition, approbation;
        bool r, sr, sa, sj;
    };
    // With comptes 0 or 1 the edition and approbation flags decide. With 2 or 3 the level does and
    // the flags are ignored: a manager with both false sees the review buttons, a reader with both
    // true sees none.
    const Cas cas[] = {
        {1, NIVEAU_AUCUN, true, false, true, true, false, false},
        {0, NIVEAU_AUCUN, false, true, false, false, true, true},
        {2, NIVEAU_MANAGER_ADMIN, false, false, true, true, false, false},
        {2, NIVEAU_ANALYSTE, false, false, true, true, false, false},
        {3, NIVEAU_MANAGER, false, false, true, true, false, false},
        {2, NIVEAU_APPROBATEUR, true, true, false, false, true, true},
        {2, NIVEAU_LECTEUR, true, true, false, false, false, false},
        {2, NIVEAU_ADMINISTRATEUR, true, true, false, false, false, false},
    };
    for (const Cas& c : cas) {
        const BoutonsRevision b = boutons_revision_visibles(c.comptes, c.niveau, c.edition, c.approbation);
        EXPECT_EQ(b.reviser, c.r) << c.comptes << " " << c.niveau;
        EXPECT_EQ(b.signer_revision, c.sr);
        EXPECT_EQ(b.signer_approbation, c.sa);
        EXPECT_EQ(b.signer_rejet, c.sj);
    }
}

TEST(RevisionCompteur, Navigation)
{
    std::vector<std::unique_ptr<CEchantillon_compteur>> v;
    for (int i = 0; i < 5; ++i) {
        v.push_back(std::make_unique<CEchantillon_compteur>());
        v.back()->m_numero = CString::Formatted(u"%d", i);
        v.back()->m_images[0].chemin = u"/p.png";
    }
    // Sample 1 is deleted and sample 2 has no picture path, so the walk can stop only at 0, 3 and
    // 4.
    v[1]->m_supprime = true;
    v[2]->m_images[0].chemin.Empty();
    const TableResultats t = construit_table_resultats(v, MODE_DETAILS);
    long courant = 0;
    // The walk moves courant itself. A move with nowhere to go returns -1 and leaves courant in
    // place, which includes asking for the first or last sample when already on it.
    NavigationEchantillons nav(v, t, courant);
    EXPECT_EQ(nav.precedent(), -1);
    EXPECT_EQ(nav.premier(), -1);
    EXPECT_EQ(courant, 0);
    EXPECT_EQ(nav.suivant(), 3);
    EXPECT_EQ(nav.suivant(), 4);
    EXPECT_EQ(nav.suivant(), -1);
    EXPECT_EQ(courant, 4);
    EXPECT_EQ(nav.dernier(), -1);
    EXPECT_EQ(nav.precedent(), 3);
    EXPECT_EQ(nav.precedent(), 0);
    EXPECT_EQ(nav.dernier(), 4);
    EXPECT_EQ(nav.premier(), 0);

    // Rows out of step with the samples: nothing is reached.
    const TableResultats vide;
    courant = 0;
    NavigationEchantillons hors(v, vide, courant);
    // From the same position the full table led to sample 3, so the -1 here comes from the empty
    // table alone.
    EXPECT_EQ(hors.suivant(), -1);
    EXPECT_EQ(courant, 0);
}

} // namespace
