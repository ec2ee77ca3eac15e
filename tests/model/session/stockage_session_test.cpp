// The session store's whole save, on a session file and on one reached
// through a link, with and without a digest file beside its name: a line
// that cannot be written leaves the file and its digest byte for byte as
// they were (a digest the save made is gone), the link still a link, and no
// set-aside copy behind; and the set-aside copies a stopped program left
// are removed at the next start by their listed names, nothing else.

#include "model/echantillons/empreinte_session.h"
#include "model/session/copies_de_cote.h"
#include "model/session/stockage_session.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> contenu(const fs::path& chemin)
{
    if (!fs::exists(fs::symlink_status(chemin)))
        return std::nullopt;
    return read_file(chemin);
}

// The names in `dossier` that a save sets aside.
std::vector<std::string> mises_de_cote(const fs::path& dossier)
{
    std::vector<std::string> noms;
    for (const auto& f : fs::recursive_directory_iterator(dossier))
        if (f.path().filename().string().find(".before-save.") != std::string::npos)
            noms.push_back(f.path().filename().string());
    return noms;
}

// A save through the store that writes `octets` whole at `chemin` and its
// digest, as a document's save does.
ModificationFichierSession sauvegarde(const CString& chemin, const std::string& octets)
{
    return ModificationFichierSession(
        chemin,
        [chemin, octets] {
            atomic_write(chemin, octets);
            note_empreinte_session(chemin);
            return true;
        },
        {{u"alice", u"Save session file"}});
}

} // namespace

TEST(StockageSession, ASaveWhoseLineFailsLeavesFileAndDigestAsTheyWere)
{
    const struct {
        const char* nom;
        bool existait;
        bool empreinte;
        bool lien;
    } k_cas[] = {
        {"a session with its digest", true, true, false},
        {"a session without a digest", true, false, false},
        {"a new session (Save As to a new name)", false, false, false},
        {"a session reached through a link, with its digest", true, true, true},
        {"a session reached through a link, without a digest", true, false, true},
    };
    for (const auto& c : k_cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier("zstock");
        const fs::path nom = dossier / "essai.sca";
        const fs::path cible = c.lien ? dossier / "stock" / "essai.sca" : nom;
        if (c.existait) {
            dossier.write(c.lien ? "stock/essai.sca" : "essai.sca", "former session");
            if (c.lien)
                fs::create_symlink(cible, nom);
            if (c.empreinte)
                note_empreinte_session(from_fs_path(nom));
        }
        const std::optional<std::string> session_avant = contenu(cible);
        const std::optional<std::string> empreinte_avant = contenu(dossier / "essai.sca.digest");
        const EtatEmpreinte etat_avant = verifie_empreinte_session(from_fs_path(nom));

        RecordingAudit audit;
        audit.writes_fail = true;
        ModificationFichierSession enregistrement = sauvegarde(from_fs_path(nom), "new session, longer");
        EXPECT_EQ(applique_modification(audit, enregistrement), IssueModification::sans_trace);

        EXPECT_EQ(contenu(cible), session_avant);
        EXPECT_EQ(contenu(dossier / "essai.sca.digest"), empreinte_avant);
        EXPECT_EQ(fs::is_symlink(nom), c.lien);
        EXPECT_EQ(verifie_empreinte_session(from_fs_path(nom)), etat_avant);
        EXPECT_EQ(mises_de_cote(dossier.path()), std::vector<std::string>{});
        EXPECT_TRUE(audit.entries.empty());

        // With its line the save is kept, through the link, digest and all.
        RecordingAudit utilisable;
        ModificationFichierSession encore = sauvegarde(from_fs_path(nom), "new session, longer");
        EXPECT_EQ(applique_modification(utilisable, encore), IssueModification::faite);
        EXPECT_EQ(contenu(cible), "new session, longer");
        EXPECT_EQ(fs::is_symlink(nom), c.lien);
        EXPECT_EQ(verifie_empreinte_session(from_fs_path(nom)), EtatEmpreinte::conforme);
        EXPECT_EQ(mises_de_cote(dossier.path()), std::vector<std::string>{});
    }
}

// A session whose name leaves no room for the name of its set-aside copy
// (the system refuses it as too long): the save is refused and told at
// once, the file stays, and nothing is written or traced.
TEST(StockageSession, ASessionWhoseCopyCannotBeNamedIsRefusedAndTold)
{
    TempFolder dossier("zstock");
    const fs::path nom = dossier / (std::string(240, 'n') + ".sca");
    write_file(nom, "former session");
    RecordingUi ui;
    RecordingAudit audit;
    ModificationFichierSession enregistrement = sauvegarde(from_fs_path(nom), "new session");
    EXPECT_EQ(applique_modification(audit, enregistrement), IssueModification::refusee);
    EXPECT_EQ(read_file(nom), "former session");
    EXPECT_EQ(ui.ids(), std::vector<int>{IDS_FICHIER_NON_ECRIT});
    EXPECT_TRUE(audit.entries.empty());
    EXPECT_EQ(mises_de_cote(dossier.path()), std::vector<std::string>{});
}

// A program stopped between setting the former file aside and the line (a
// child process ends inside the write): the next start of the user removes
// that copy, and its digest's, by the names listed, and nothing else: not
// the session, its digest, a file of the user's named like a set-aside
// copy, nor the copies of a program still running.
TEST(StockageSession, AStartRemovesTheSetAsideCopiesAStoppedProgramLeftAndNothingElse)
{
    TempFolder dossier("zstock");
    const fs::path donnees = dossier / "data";
    fs::create_directories(donnees);
    const fs::path session = dossier / "essai.sca";
    write_file(session, "former session");
    note_empreinte_session(from_fs_path(session));
    const std::string empreinte = read_file(dossier / "essai.sca.digest");
    // The user's own file, named like one of the program's copies.
    write_file(dossier / ".essai.sca.before-save.1-0", "the user's");
    definit_dossier_copies_de_cote(from_fs_path(donnees));

    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        RecordingAudit audit;
        ModificationFichierSession enregistrement(
            from_fs_path(session), [] { ::_exit(0); return true; }, {{u"alice", u"Save session file"}});
        (void)applique_modification(audit, enregistrement);
        ::_exit(1);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    ASSERT_EQ(mises_de_cote(dossier.path()).size(), 3u);  // the session's, the digest's, the user's

    // A save of this (running) program, stopped at the same point.
    std::optional<ModificationFichierSession> en_cours;
    const fs::path autre = dossier / "autre.sca";
    write_file(autre, "other session");
    en_cours.emplace(from_fs_path(autre), [] { return true; }, std::vector<AuditLine>{});
    ASSERT_TRUE(en_cours->applique());
    ASSERT_EQ(mises_de_cote(dossier.path()).size(), 4u);

    EXPECT_EQ(efface_copies_de_cote_laissees(from_fs_path(donnees)), 2);
    std::vector<std::string> restent = mises_de_cote(dossier.path());
    std::sort(restent.begin(), restent.end());
    ASSERT_EQ(restent.size(), 2u);
    EXPECT_EQ(restent[0].rfind(".autre.sca.before-save." + std::to_string(::getpid()) + "-", 0), 0u) << restent[0];
    EXPECT_EQ(restent[1], ".essai.sca.before-save.1-0");
    EXPECT_EQ(read_file(dossier / ".essai.sca.before-save.1-0"), "the user's");
    EXPECT_EQ(read_file(session), "former session");
    EXPECT_EQ(read_file(dossier / "essai.sca.digest"), empreinte);
    EXPECT_EQ(verifie_empreinte_session(from_fs_path(session)), EtatEmpreinte::conforme);

    // The running save lets its copy go: the list names nothing more.
    EXPECT_TRUE(en_cours->valide());
    en_cours.reset();
    EXPECT_EQ(mises_de_cote(dossier.path()), std::vector<std::string>{".essai.sca.before-save.1-0"});
    EXPECT_EQ(read_file(to_fs_path(chemin_liste_copies_de_cote(from_fs_path(donnees)))), "");
    definit_dossier_copies_de_cote({});
}

// A save whose line fails and whose former file cannot be put back under
// its name (something else took the name meanwhile): the former file stays
// where it was set aside, the user is told where, and it is no longer
// listed, so that no later start removes it.
TEST(StockageSession, AFormerFileThatCannotBePutBackIsKeptAndNoLongerListed)
{
    TempFolder dossier("zstock");
    const fs::path donnees = dossier / "data";
    fs::create_directories(donnees);
    const fs::path session = dossier / "essai.sca";
    write_file(session, "former session");
    definit_dossier_copies_de_cote(from_fs_path(donnees));
    RecordingUi ui;
    RecordingAudit audit;
    audit.writes_fail = true;
    ModificationFichierSession enregistrement(
        from_fs_path(session),
        [&] {
            fs::remove(session);
            fs::create_directories(session / "in the way");
            return true;
        },
        {{u"alice", u"Save session file"}});
    EXPECT_EQ(applique_modification(audit, enregistrement), IssueModification::sans_trace);
    const std::vector<std::string> restent = mises_de_cote(dossier.path());
    ASSERT_EQ(restent.size(), 1u);
    EXPECT_EQ(read_file(dossier / restent[0]), "former session");
    EXPECT_EQ(ui.ids(), std::vector<int>{IDS_FICHIER_NON_ECRIT});
    EXPECT_TRUE(copies_de_cote_notees(from_fs_path(donnees)).empty());
    EXPECT_EQ(efface_copies_de_cote_laissees(from_fs_path(donnees)), 0);
    EXPECT_EQ(read_file(dossier / restent[0]), "former session");
    definit_dossier_copies_de_cote({});
}
