// The one entry of a traced edit: the change and its lines are one unit.

#include "model/modification_tracee.h"
#include "model/session/stockage_session.h"

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/ligne_validation_lims.h"
#include "model/compteur/revision_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/model/compteur/session_un_echantillon.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// The two failing states differ in when they fail. A refused trail stops the edit before it is
// made, whereas a failing write shows up after the change is done, so the change has to be undone.
enum class Trail { utilisable, refuse, ecriture_echoue };

const struct {
    const char* nom;
    Trail etat;
} k_etats[] = {{"usable", Trail::utilisable}, {"refused", Trail::refuse}, {"write fails", Trail::ecriture_echoue}};

RecordingAudit audit_dans(Trail etat)
{
    // Both flags stay false for the usable state, which lets the edit through and records its
    // lines.
    RecordingAudit audit;
    audit.refused = etat == Trail::refuse;
    audit.writes_fail = etat == Trail::ecriture_echoue;
    return audit;
}

const AuteurModification k_auteur{u"alice", u"05/14/2024", u"12:00:00"};

CEchantillon_compteur compteur_enregistre()
{
    CEchantillon_compteur e;
    e.m_numero = u"12";
    e.m_nombre_ufc = 58;
    e.m_commentaire = u"OK";
    return e;
}

CEchantillon_antibio antibio_enregistre()
{
    CEchantillon_antibio e;
    e.m_numero = u"20";
    e.m_commentaire = u"OK";
    return e;
}

} // namespace

// Each model change of a record, in each state of the trail: with the trail
// usable it is made with its history entry and its line; otherwise the
// record is left whole as it was and nothing reaches the trail.
TEST(ModificationTracee, ARecordChangesOnlyWithItsLine)
{
    // An edit that exists for one kind of record leaves the other function empty. The loop tests
    // each function before use, since calling an empty std::function throws.
    struct Cas {
        const char* nom;
        // The counter's edits change the session's record 0.
        std::function<bool(CSession_compteur&, AuditSink&)> compteur;
        // Works on the record itself, with no session around it.
        std::function<bool(CEchantillon_antibio&, AuditSink&)> antibio;
        // Restoring needs a record that is already deleted, so the setup deletes it first.
        bool supprime_avant;
    };
    const Cas cas[] = {
        {"delete", [](auto& s, auto& a) { return supprime_echantillon(s, 0, k_auteur, a); },
         [](auto& e, auto& a) { return supprime_echantillon_antibio(e, k_auteur, a); }, false},
        {"restore", [](auto& s, auto& a) { return restaure_echantillon(s, 0, k_auteur, a); },
         [](auto& e, auto& a) { return restaure_echantillon_antibio(e, k_auteur, a); }, true},
        {"review", [](auto& s, auto& a) { return applique_revision(BOUTON_REVISER, s, 0, k_auteur, a); }, {}, false},
        {"signed review",
         [](auto& s, auto& a) { return applique_revision(BOUTON_SIGNER_REVISION, s, 0, k_auteur, a); }, {}, false},
        {"history entries",
         [](auto& s, auto& a) {
             // Two entries in one call: both must reach the history and the trail, or neither. The
             // user is an argument here, while the antibiogram version takes it from the model
             // entry.
             return ajoute_entrees_historique(s, 0, {u"Comment changed", u"Count forced"}, {}, u"alice", a);
         },
         [](auto& e, auto& a) {
             CEntree_historique modele;
             modele.m_utilisateur = u"alice";
             return ajoute_entrees_historique(e, {u"Zone 1 changed", u"Zone 2 changed"}, modele, a);
         },
         false},
        {"validated once the LIMS row is written",
         [](auto& s, auto& a) { return note_validation_lims(s, 0, {}, u"alice", a); }, {}, false},
        {"a change of the set",
         {},
         [](auto& e, auto& a) { return ajoute_modification_antibio(e, u"Parameter set changed", k_auteur, a); },
         false},
    };
    for (const Cas& c : cas) {
        for (const auto& etat : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", trail " + etat.nom);
            if (c.compteur) {
                // A new trail for each combination, so its entry count starts at zero and can be
                // compared directly with the growth of the history.
                RecordingAudit audit = audit_dans(etat.etat);
                CSession_compteur session;
                ASSERT_TRUE(prepare_session_un_echantillon(session, compteur_enregistre(), c.supprime_avant, k_auteur));
                // A reference into the session, so it shows the edit as soon as it is made; the
                // next line takes a copy to compare with. This relies on the edit changing the
                // record in place: replacing the object would leave the reference dangling.
                const CEchantillon_compteur& e = *session.echantillons()[0];
                const CEchantillon_compteur avant = e;
                const bool fait = c.compteur(session, audit);
                EXPECT_EQ(fait, etat.etat == Trail::utilisable);
                if (fait) {
                    EXPECT_FALSE(e.est_egal(avant));
                    EXPECT_GT(e.m_historique.size(), avant.m_historique.size());
                    // One line per history entry, so the case that adds two entries must leave two
                    // lines.
                    EXPECT_EQ(audit.entries.size(), e.m_historique.size() - avant.m_historique.size());
                } else {
                    EXPECT_TRUE(e.est_egal(avant));
                    // These fields are compared one by one besides est_egal, so the check does not
                    // depend on which fields that comparison covers.
                    EXPECT_EQ(e.m_historique.size(), avant.m_historique.size());
                    EXPECT_EQ(e.m_nombre_modifications, avant.m_nombre_modifications);
                    EXPECT_EQ(e.m_statut_revision, avant.m_statut_revision);
                    EXPECT_TRUE(audit.entries.empty());
                }
            }
            if (c.antibio) {
                RecordingAudit audit = audit_dans(etat.etat);
                CEchantillon_antibio e = antibio_enregistre();
                if (c.supprime_avant) {
                    // The preparatory deletion goes to a trail of its own. On the tested one it
                    // would fail in the refused and failing states, and in the usable state its
                    // line would be counted with the edit's.
                    RecordingAudit libre;
                    ASSERT_TRUE(supprime_echantillon_antibio(e, k_auteur, libre));
                }
                // Copied after the preparatory deletion, so a restore that fails must leave the
                // record deleted, marks and history included.
                const CEchantillon_antibio avant = e;
                const bool fait = c.antibio(e, audit);
                EXPECT_EQ(fait, etat.etat == Trail::utilisable);
                if (fait) {
                    EXPECT_GT(e.m_historique.size(), avant.m_historique.size());
                    EXPECT_EQ(audit.entries.size(), e.m_historique.size() - avant.m_historique.size());
                } else {
                    EXPECT_TRUE(e.est_egal(avant));
                    EXPECT_EQ(e.m_supprime, avant.m_supprime);
                    EXPECT_EQ(e.m_numero, avant.m_numero);
                    EXPECT_EQ(e.m_historique.size(), avant.m_historique.size());
                    EXPECT_EQ(e.m_nombre_modifications, avant.m_nombre_modifications);
                    EXPECT_TRUE(audit.entries.empty());
                }
            }
        }
    }
}

// A session file written under the entry: kept with its line; when the
// line cannot be written, the file that was at its name is back byte for
// byte, and a file that was not there is gone.
TEST(ModificationTracee, ASessionFileIsKeptOnlyWithItsLine)
{
    for (const bool existait : {true, false}) {
        for (const auto& etat : k_etats) {
            SCOPED_TRACE(std::string(existait ? "replacing a file" : "a new file") + ", trail " + etat.nom);
            // Created anew for each combination, which lets the final count of files start from an
            // empty folder.
            TempFolder dossier("ztrace");
            const fs::path chemin = dossier.path() / "essai.sca";
            if (existait)
                write_file(chemin, "former session");
            RecordingAudit audit = audit_dans(etat.etat);
            // Tells whether the writing callback ran at all. With a refused trail it must not;
            // with a failing write it runs and its result is then taken back.
            bool ecrit = false;
            ModificationFichierSession enregistrement(
                from_fs_path(chemin),
                [&] {
                    // Replaced whole, as every session write does.
                    ecrit = true;
                    write_file(dossier.path() / "essai.sca.tmp", "new session");
                    // The rename replaces whatever bears the name, so the former bytes can come
                    // back only if they were kept elsewhere before this callback ran.
                    fs::rename(dossier.path() / "essai.sca.tmp", chemin);
                    return true;
                },
                {{u"alice", u"Save session file \"essai.sca\""}});
            const IssueModification issue = applique_modification(audit, enregistrement);
            EXPECT_EQ(ecrit, etat.etat != Trail::refuse);
            if (etat.etat == Trail::utilisable) {
                EXPECT_EQ(issue, IssueModification::faite);
                EXPECT_EQ(read_file(chemin), "new session");
                ASSERT_EQ(audit.entries.size(), 1u);
            } else {
                // The caller gets the same result whether the trail refused at once or failed
                // after the file was written.
                EXPECT_EQ(issue, IssueModification::sans_trace);
                if (existait)
                    EXPECT_EQ(read_file(chemin), "former session");
                else
                    EXPECT_FALSE(fs::exists(chemin));
                EXPECT_TRUE(audit.entries.empty());
            }
            // Nothing is left beside it.
            size_t fichiers = 0;
            for ([[maybe_unused]] const auto& f : fs::directory_iterator(dossier.path()))
                ++fichiers;
            // The folder may hold the session file and nothing else: a leftover temporary file, or
            // a former file still set aside, would raise the count.
            EXPECT_EQ(fichiers, fs::exists(chemin) ? 1u : 0u);
        }
    }
}

// The put-back itself refused (the name now a folder, which a file cannot
// be renamed over): the former file is never removed, it stays where it was
// set aside, and the user is told the name and where the former file is.
TEST(ModificationTracee, AFormerSessionFileThatCannotBePutBackIsKept)
{
    TempFolder dossier("ztrace");
    const fs::path chemin = dossier.path() / "essai.sca";
    write_file(chemin, "former session");
    {
        // In place before the edit is applied, so that it collects the message shown when the
        // put-back fails.
        RecordingUi ui;
        RecordingAudit audit;
        // The trail accepts the edit and fails on the line, which is what makes the callback run
        // and the put-back start.
        audit.writes_fail = true;
        ModificationFichierSession enregistrement(
            from_fs_path(chemin),
            [&] {
                // Removing a name that no longer exists is not an error, so this works whether the
                // former file was moved or copied aside.
                fs::remove(chemin);
                // Creating the subfolder turns the session's own name into a folder that is not
                // empty, so no file can be renamed onto it.
                fs::create_directories(chemin / "occupe");
                return true;
            },
            {{u"alice", u"Save session file \"essai.sca\""}});
        // A failed put-back does not change the result: the edit still counts as not made, and the
        // message box alone tells of the file.
        EXPECT_EQ(applique_modification(audit, enregistrement), IssueModification::sans_trace);
        ASSERT_EQ(ui.ids(), std::vector<int>{IDS_FICHIER_NON_ECRIT});
        // Find gives -1 when the text is absent, so the message must contain the full path.
        EXPECT_NE(ui.boxes[0].text.Find(from_fs_path(chemin)), -1) << ui.boxes[0].text.ToUtf8();
    }
    // The former bytes, beside the name.
    std::vector<std::string> gardes;
    // The session's name is a folder by now and is skipped, as is anything below it because the
    // iteration does not descend. What remains must be exactly one file with the former bytes,
    // whatever its name.
    for (const auto& f : fs::directory_iterator(dossier.path()))
        if (f.is_regular_file())
            gardes.push_back(read_file(f.path()));
    EXPECT_EQ(gardes, std::vector<std::string>{"former session"});

}
