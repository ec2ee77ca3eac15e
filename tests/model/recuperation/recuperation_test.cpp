// The names of recovery copies, their list in the data folder, and the
// recovery interval that the automatic-save option sets.

#include "model/recuperation/recuperation.h"
#include "model/compteur/session_compteur.h"
#include "model/fichiers/images_notees.h"
#include "model/reglages/reglages_application.h"

#include "platform/core/archive.h"
#include "platform/core/file.h"

#include "platform/core/paths.h"
#include "platform/core/process_stamp.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The stamp of the process that started this one: a program still running.
std::string stamp_of_parent()
{
    const std::string moi = current_process_stamp();
    std::ifstream in("/proc/" + std::to_string(::getppid()) + "/stat");
    std::string ligne;
    std::getline(in, ligne);
    std::istringstream champs(ligne.substr(ligne.rfind(')') + 1));
    std::string champ;
    for (int i = 3; i <= 22; ++i)
        champs >> champ;
    return moi.substr(0, moi.find('/')) + "/" + std::to_string(::getppid()) + "/" + champ;
}

} // namespace

namespace {

// A file that begins as every session file the program writes: its header.
void ecrit_entete_session(const std::filesystem::path& chemin)
{
    CMemFile memoire;
    {
        CArchive ar(&memoire, CArchive::store);
        ar << CString(CString(CSession_compteur::MAGIE) + u"641") << CString(u"Set");
        ar.Close();
    }
    const std::vector<std::uint8_t> octets = memoire.Detach();
    write_file(chemin, std::string(octets.begin(), octets.end()));
}

} // namespace

TEST(Recuperation, ACopyGoesBesideItsSessionOrInTheFolderOfNewSessions)
{
    struct Cas {
        const char16_t* session;
        const char16_t* titre;
        const char16_t* attendu;
    };
    for (const Cas& c : {Cas{u"/lab/s/run 1.sca", u"run 1.sca", u"/lab/s/run 1.sca.recovery"},
                         Cas{u"", u"Session1", u"/data/Session1.recovery"},
                         Cas{u"", u"2026-12-14-09-00-00", u"/data/2026-12-14-09-00-00.recovery"},
                         Cas{u"", u"a/b", u"/data/a_b.recovery"},
                         Cas{u"", u"", u"/data/session.recovery"}})
        EXPECT_EQ(chemin_copie_recuperation(c.session, c.titre, u"/data"), CString(c.attendu)) << CString(c.titre).ToUtf8();
}

TEST(Recuperation, TheListKeepsEachCopyOnceAndForgetsWhatIsGone)
{
    TempFolder dossier;
    const CListe_recuperation liste(from_fs_path(dossier / "recovery.lst"));
    EXPECT_TRUE(liste.lit().empty());

    const CopieRecuperation a{true, u"", u"Session1", from_fs_path(dossier.write("Session1.recovery", "a")), {}};
    const CopieRecuperation b{false, from_fs_path(dossier / "z.bio"), u"z\tbio",
                              from_fs_path(dossier.write("z.bio.recovery", "b")), {}};
    liste.note(a);
    liste.note(b);
    CopieRecuperation a2 = a;
    a2.titre = u"Session1 bis";
    liste.note(a2);  // the same copy: replaced, now last
    CopieRecuperation b_lu = b;
    b_lu.titre = u"z bio";  // a tab would split the line
    EXPECT_EQ(liste.lit(), (std::vector<CopieRecuperation>{b_lu, a2}));

    // A copy deleted behind the list is not offered; a damaged line is skipped.
    fs::remove(b.copie.ToUtf8());
    write_file(dossier / "recovery.lst", read_file(dossier / "recovery.lst") + "X\tonly two\n\xff\xfe\n");
    EXPECT_EQ(liste.lit(), (std::vector<CopieRecuperation>{a2}));

    EXPECT_TRUE(liste.retire(a.copie));
    EXPECT_FALSE(fs::exists(a.copie.ToUtf8()));
    EXPECT_TRUE(liste.lit().empty());
    EXPECT_FALSE(fs::exists(dossier / "recovery.lst"));
}

TEST(Recuperation, TheIntervalFollowsTheAutomaticSaveOption)
{
    EXPECT_FALSE(CReglages_application().recuperation().active);
    for (const bool automatique : {false, true}) {
        int configurations = 0;
        EnvironnementReglages env;
        env.recuperation_configuree = [&] { ++configurations; };
        CReglages_application r(env);
        r.definit_sauvegarde_automatique(automatique);
        r.configure_recuperation();
        EXPECT_TRUE(r.recuperation().active);
        EXPECT_EQ(r.recuperation().intervalle_ms,
                  automatique ? INTERVALLE_RECUPERATION_MS : INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
        EXPECT_EQ(configurations, 1);
    }
}

// Each copy belongs to the user and machine whose program wrote it, and is
// offered only once that program has ended; a line written before copies
// had an owner belongs to the owner of its file.
TEST(Recuperation, ACopyIsOfferedOnlyToItsOwnUserOnceItsProgramEnded)
{
    TempFolder dossier;
    const CListe_recuperation liste(from_fs_path(dossier / "recovery.lst"));
    const AuteurCopie moi{u"anna", u"bench-1", current_process_stamp()};
    // This process, started at another moment: the same number, an ended program.
    const std::string fini = moi.processus.substr(0, moi.processus.rfind('/')) + "/1";
    struct Cas {
        const char* nom;
        AuteurCopie auteur;
        DroitCopie attendu;
    };
    const Cas cas[] = {
        {"own, ended", {u"anna", u"bench-1", fini}, DroitCopie::proposer},
        {"own, another boot", {u"anna", u"bench-1", "0-0/" + std::to_string(::getpid()) + "/1"}, DroitCopie::proposer},
        {"own, no process", {u"anna", u"bench-1", ""}, DroitCopie::proposer},
        {"own, this program", moi, DroitCopie::autre_programme},
        {"own, running", {u"anna", u"bench-1", stamp_of_parent()}, DroitCopie::autre_programme},
        {"another user's, ended", {u"bob", u"bench-1", fini}, DroitCopie::autre_auteur},
        {"another machine's, ended", {u"anna", u"bench-2", fini}, DroitCopie::autre_auteur},
        {"no owner, own file", {}, DroitCopie::proposer},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const CopieRecuperation copie{true, u"", u"Session1", from_fs_path(dossier.write(c.nom, "x")), {}, c.auteur};
        liste.note(copie);
        // The owner is kept by the list, tabs and all.
        const std::vector<CopieRecuperation> lues = liste.lit();
        ASSERT_FALSE(lues.empty());
        EXPECT_EQ(lues.back(), copie);
        EXPECT_EQ(droit_copie(lues.back(), moi), c.attendu);
    }
    // A line of an earlier version (no owner) is still read.
    write_file(dossier / "recovery.lst", "C\t\tOld\t" + (dossier / "own, ended").string() + "\n");
    ASSERT_EQ(liste.lit().size(), 1u);
    EXPECT_EQ(liste.lit()[0].titre, CString(u"Old"));
    EXPECT_EQ(droit_copie(liste.lit()[0], moi), DroitCopie::proposer);
}

// A new copy never takes the name of another one: the next free name is
// taken at once.
TEST(Recuperation, ANewCopyTakesAFreeName)
{
    TempFolder dossier;
    const CString premiere = from_fs_path(dossier / "Session1.recovery");
    EXPECT_EQ(reserve_copie_recuperation(premiere), premiere);
    EXPECT_TRUE(fs::exists(dossier / "Session1.recovery"));
    EXPECT_EQ(reserve_copie_recuperation(premiere), from_fs_path(dossier / "Session1 (2).recovery"));
    EXPECT_EQ(reserve_copie_recuperation(premiere), from_fs_path(dossier / "Session1 (3).recovery"));
    EXPECT_TRUE(reserve_copie_recuperation(from_fs_path(dossier / "nowhere/Session1.recovery")).IsEmpty());
}

// The entries a start may act on: a copy or a kept picture the program
// wrote for this user in its own places. Anything else a line names is
// refused with its path and why, and ending such a "copy" deletes nothing.
TEST(Recuperation, OnlyTheProgramsOwnCopiesAndPicturesAreActedOn)
{
    TempFolder dossier;
    const std::filesystem::path lieu = dossier.path() / "data";
    const std::filesystem::path ailleurs = dossier.path() / "elsewhere";
    std::filesystem::create_directories(lieu);
    std::filesystem::create_directories(ailleurs);
    write_file(lieu / "s.recovery", "copy");
    ecrit_entete_session(ailleurs / "x.sca");
    ecrit_entete_session(ailleurs / "z.bio");
    write_file(ailleurs / "important.txt", "the user's text");
    write_file(ailleurs / "notes.sca", "not a session");
    std::filesystem::create_symlink(ailleurs / "important.txt", ailleurs / "linked.sca");
    write_file(ailleurs / "x.sca.recovery", "copy beside its session");
    write_file(ailleurs / "x.sca (2).recovery", "second copy beside its session");
    write_file(ailleurs / "y.recovery", "copy elsewhere");
    write_file(lieu / "my-session.sca", "the user's session");
    write_file(lieu / "e_anna_1_S1_1_A.png", "picture");
    write_file(ailleurs / "e_anna_1_S1_1_A.png", "picture elsewhere");
    write_file(lieu / "holiday.png", "photo");
    write_file(lieu / "e_anna_3_trip_1_A.png", "the user's photo named like a working picture");
    note_image_ecrite(from_fs_path(lieu / "e_anna_1_S1_1_A.png"));
    std::filesystem::create_symlink(lieu / "my-session.sca", lieu / "l.recovery");
    std::filesystem::create_symlink(lieu / "holiday.png", lieu / "e_anna_2_S1_1_A.png");
    std::filesystem::create_directories(lieu / "d.recovery");
    const CString l = from_fs_path(lieu);
    const auto p = [](const std::filesystem::path& f) { return from_fs_path(f); };
    const bool root = ::geteuid() == 0;
    if (root) {
        write_file(lieu / "o.recovery", "another user's");
        ASSERT_EQ(::chown((lieu / "o.recovery").c_str(), 54321, 54321), 0);
    }
    struct Cas {
        const char* nom;
        CopieRecuperation entree;
        const char* cause;  // empty: acted on
    };
    std::vector<Cas> cas = {
        {"a copy in a place", {true, u"", u"s", p(lieu / "s.recovery"), {}, {}}, ""},
        {"a copy beside its session", {true, p(ailleurs / "x.sca"), u"x", p(ailleurs / "x.sca.recovery"), {}, {}}, ""},
        {"a second copy beside its session",
         {true, p(ailleurs / "x.sca"), u"x", p(ailleurs / "x.sca (2).recovery"), {}, {}},
         ""},
        {"a loss's picture in a place", {true, u"", u"t", u"", {p(lieu / "e_anna_1_S1_1_A.png")}, {}}, ""},
        // Copies go into the session folder of their day, wherever it was.
        {"a copy in another folder", {true, u"", u"y", p(ailleurs / "y.recovery"), {}, {}}, ""},
        {"a session of the user's outside the places", {true, u"", u"x", p(ailleurs / "x.sca"), {}, {}}, "no name"},
        {"a session of the user's", {true, u"", u"m", p(lieu / "my-session.sca"), {}, {}}, "no name"},
        {"a relative path", {true, u"", u"r", u"s.recovery", {}, {}}, "full path"},
        {"a path through ..", {true, u"", u"r", p(lieu / "../data/s.recovery"), {}, {}}, "full path"},
        {"a link", {true, u"", u"l", p(lieu / "l.recovery"), {}, {}}, "symbolic link"},
        {"a folder", {true, u"", u"d", p(lieu / "d.recovery"), {}, {}}, "folder"},
        {"a loss's picture that is a link", {true, u"", u"t", u"", {p(lieu / "e_anna_2_S1_1_A.png")}, {}},
         "symbolic link"},
        {"a loss's picture outside the places",
         {true, u"", u"t", u"", {p(ailleurs / "e_anna_1_S1_1_A.png")}, {}},
         "outside"},
        {"a loss's photo of the user's", {true, u"", u"t", u"", {p(lieu / "holiday.png")}, {}}, "no name"},
        {"a loss's picture the program never wrote",
         {true, u"", u"t", u"", {p(lieu / "e_anna_3_trip_1_A.png")}, {}},
         "not written by the program"},
        // "Yes" gives the session back the name its line gives: only a
        // session file's of the line's mode.
        {"a zone session beside its copy", {false, p(ailleurs / "z.bio"), u"z", p(ailleurs / "y.recovery"), {}, {}},
         ""},
        {"a session since removed", {true, p(ailleurs / "gone.sca"), u"g", p(ailleurs / "y.recovery"), {}, {}}, ""},
        {"a text file as the session", {true, p(ailleurs / "important.txt"), u"i", p(ailleurs / "y.recovery"), {}, {}},
         "no session file"},
        {"a .sca that is no session", {true, p(ailleurs / "notes.sca"), u"n", p(ailleurs / "y.recovery"), {}, {}},
         "no session file"},
        {"a link named .sca to a text", {true, p(ailleurs / "linked.sca"), u"n", p(ailleurs / "y.recovery"), {}, {}},
         "no session file"},
        {"a counter session for a zone line",
         {false, p(ailleurs / "x.sca"), u"x", p(ailleurs / "y.recovery"), {}, {}},
         "no session file"},
        {"a relative session path", {true, u"x.sca", u"x", p(ailleurs / "y.recovery"), {}, {}}, "no session file"},
    };
    if (root)
        cas.push_back({"another user's file", {true, u"", u"o", p(lieu / "o.recovery"), {}, {}}, "another user"});
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const RefusEntree refus = refus_entree_recuperation(c.entree, {l});
        EXPECT_EQ(refus.refusee(), *c.cause != '\0') << refus.cause.ToUtf8();
        if (*c.cause) {
            EXPECT_NE(refus.cause.Find(CString::FromUtf8(c.cause)), -1) << refus.cause.ToUtf8();
            EXPECT_FALSE(refus.chemin.IsEmpty());
        }
    }

    // Ending a listed "copy" that is no copy of the program's deletes
    // nothing, and its line stays.
    const CListe_recuperation liste(p(lieu / "recovery.lst"));
    for (const char* nom : {"my-session.sca", "l.recovery", "d.recovery"}) {
        SCOPED_TRACE(nom);
        liste.note({true, u"", CString::FromUtf8(nom), p(lieu / nom), {}, {}});
        EXPECT_FALSE(liste.retire(p(lieu / nom)));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(lieu / nom)));
    }
    EXPECT_EQ(read_file(lieu / "my-session.sca"), "the user's session");
    EXPECT_TRUE(std::filesystem::is_symlink(lieu / "l.recovery"));
    EXPECT_TRUE(std::filesystem::is_directory(lieu / "d.recovery"));
    EXPECT_TRUE(liste.retire(p(lieu / "s.recovery")));
    EXPECT_FALSE(std::filesystem::exists(lieu / "s.recovery"));
}

// Only a list this user's program wrote names copies: a list others may
// write (its group's in a shared folder), a link to a list and another
// user's list name nothing, so a line put there is neither offered nor
// acted on, and the program never writes its lines into such a list.
TEST(Recuperation, OnlyAListThisUsersProgramWroteNamesItsCopies)
{
    struct Cas {
        const char* nom;
        std::function<void(const fs::path& liste, const fs::path& autre)> prepare;
        bool root;  // needs to give a file to another user
    };
    const Cas CAS[] = {
        {"a list its group may write in a shared folder",
         [](const fs::path& liste, const fs::path&) { ASSERT_EQ(::chmod(liste.c_str(), 0660), 0); }, false},
        {"a link to a list", [](const fs::path& liste, const fs::path& autre) {
             fs::rename(liste, autre);
             fs::create_symlink(autre, liste);
         }, false},
        {"another user's list",
         [](const fs::path& liste, const fs::path&) { ASSERT_EQ(::chown(liste.c_str(), 54321, 54321), 0); }, true},
    };
    for (const Cas& c : CAS) {
        SCOPED_TRACE(c.nom);
        if (c.root && ::geteuid() != 0)
            continue;
        TempFolder dossier, ailleurs;
        ASSERT_EQ(::chmod(dossier.path().c_str(), 02770), 0);
        write_file(dossier / "forged.recovery", "the user's file");
        const CListe_recuperation liste(from_fs_path(dossier / "recovery.lst"));
        const CopieRecuperation forgee{true, u"", u"forged", from_fs_path(dossier / "forged.recovery"), {}, {}};
        liste.note(forgee);
        struct stat etat {};
        ASSERT_EQ(::stat((dossier / "recovery.lst").c_str(), &etat), 0);
        EXPECT_EQ(etat.st_mode & 0777, 0640u);  // the program's own list: its user's alone
        EXPECT_EQ(liste.lit().size(), 1u);
        c.prepare(dossier / "recovery.lst", ailleurs / "list");
        const std::string avant = read_file(dossier / "recovery.lst");
        EXPECT_TRUE(liste.lit().empty());
        EXPECT_THROW(liste.note({true, u"", u"mine", from_fs_path(dossier / "mine.recovery"), {}, {}}), CFileException);
        liste.oublie_perte(forgee);
        EXPECT_EQ(read_file(dossier / "recovery.lst"), avant);
        EXPECT_EQ(read_file(dossier / "forged.recovery"), "the user's file");
    }
}

// The list the earlier versions kept for all the users of a folder, which
// any of them could write: a line of it gives back only a session copy of
// this user's (its name, its kind, its owner and its header), with the
// session its name was made from when that session is beside it and
// nothing else of the line; a loss, a forged session, a file that is no
// copy, a link and another user's file give nothing. The list is never
// written; a copy discarded from it goes, its line stays unread. The same
// list of this user's alone is read whole.
TEST(Recuperation, AListTheEarlierVersionsSharedGivesBackOnlyThisUsersSessionCopies)
{
    const auto p = [](const fs::path& chemin) { return from_fs_path(chemin); };
    TempFolder dossier, ailleurs;
    ASSERT_EQ(::chmod(dossier.path().c_str(), 02770), 0);
    ecrit_entete_session(dossier / "x.sca");
    ecrit_entete_session(dossier / "x.sca.recovery");
    ecrit_entete_session(dossier / "x.sca (2).recovery");
    ecrit_entete_session(dossier / "New session.recovery");
    ecrit_entete_session(dossier / "y.sca.recovery");
    ecrit_entete_session(ailleurs / "other.sca");
    write_file(ailleurs / "important.txt", "the user's text");
    write_file(dossier / "stray.recovery", "the user's file");
    fs::create_symlink(dossier / "x.sca.recovery", dossier / "link.recovery");
    write_file(dossier / "e_anna_1_S1_1_A.png", "picture");
    const bool root = ::geteuid() == 0;
    if (root) {
        ecrit_entete_session(dossier / "theirs.recovery");
        ASSERT_EQ(::chown((dossier / "theirs.recovery").c_str(), 54321, 54321), 0);
    }
    const AuteurCopie autre{u"anna", u"bench-2", "gone"};
    const std::string lignes =
        "C\t" + (dossier / "x.sca").string() + "\tforged title\t" + (dossier / "x.sca.recovery").string() + "\n" +
        "C\t" + (ailleurs / "important.txt").string() + "\tt\t" + (dossier / "x.sca (2).recovery").string() + "\n" +
        "C+\tanna\tbench-2\tgone\t\tT\t" + (dossier / "New session.recovery").string() + "\n" +
        "C\t" + (ailleurs / "other.sca").string() + "\ty\t" + (dossier / "y.sca.recovery").string() + "\n" +
        "C\t\ts\t" + (dossier / "stray.recovery").string() + "\n" +
        "C\t\tl\t" + (dossier / "link.recovery").string() + "\n" +
        "C\t\tlost\t\t" + (dossier / "e_anna_1_S1_1_A.png").string() + "\n" +
        "C\t\to\t" + (dossier / "theirs.recovery").string() + "\n";
    write_file(dossier / "recovery.lst", lignes);
    ASSERT_EQ(::chmod((dossier / "recovery.lst").c_str(), 0660), 0);
    const CListe_recuperation liste = CListe_recuperation::ancienne(p(dossier / "recovery.lst"));
    EXPECT_TRUE(liste.est_ancienne());
    const std::vector<CopieRecuperation> attendues = {
        {true, p(dossier / "x.sca"), u"x.sca", p(dossier / "x.sca.recovery"), {}, {}},
        {true, p(dossier / "x.sca"), u"x.sca", p(dossier / "x.sca (2).recovery"), {}, {}},
        {true, u"", u"New session", p(dossier / "New session.recovery"), {}, autre},
        {true, u"", u"y.sca", p(dossier / "y.sca.recovery"), {}, {}},
    };
    EXPECT_EQ(liste.lit(), attendues);
    // The same lines under this user's own list's rule name nothing.
    EXPECT_TRUE(CListe_recuperation(p(dossier / "recovery.lst")).lit().empty());

    EXPECT_THROW(liste.note({true, u"", u"mine", p(dossier / "mine.recovery"), {}, {}}), CFileException);
    EXPECT_TRUE(liste.retire(p(dossier / "y.sca.recovery")));
    EXPECT_FALSE(fs::exists(dossier / "y.sca.recovery"));
    liste.oublie_perte({true, u"", u"lost", u"", {p(dossier / "e_anna_1_S1_1_A.png")}, {}});
    EXPECT_EQ(read_file(dossier / "recovery.lst"), lignes);
    EXPECT_EQ(liste.lit(), std::vector<CopieRecuperation>(attendues.begin(), attendues.end() - 1));
    for (const char* reste : {"stray.recovery", "e_anna_1_S1_1_A.png", "x.sca"})
        EXPECT_TRUE(fs::exists(dossier / reste)) << reste;

    // This user's alone (as its own list would be): read as it stands.
    ASSERT_EQ(::chmod((dossier / "recovery.lst").c_str(), 0600), 0);
    const std::vector<CopieRecuperation> toutes = liste.lit();
    EXPECT_EQ(std::count_if(toutes.begin(), toutes.end(), [](const CopieRecuperation& c) { return c.perte(); }), 1);
    EXPECT_NE(std::find_if(toutes.begin(), toutes.end(),
                           [](const CopieRecuperation& c) { return c.titre == CString(u"forged title"); }),
              toutes.end());
}

// Each user keeps a list of their own in a folder: its name carries the
// user's id, and the earlier versions' shared names and the locks beside
// them are the program's too.
TEST(Recuperation, EachUserOfAFolderHasAListOfTheirOwn)
{
    const std::string uid = std::to_string(::geteuid());
    EXPECT_EQ(chemin_liste_recuperation(u"/d", true), CString::FromUtf8("/d/recovery." + uid + ".lst"));
    EXPECT_EQ(chemin_liste_recuperation(u"/d", false), CString::FromUtf8("/d/zent-recovery." + uid + ".lst"));
    EXPECT_EQ(chemin_ancienne_liste_recuperation(u"/d", true), CString(u"/d/recovery.lst"));
    EXPECT_EQ(chemin_ancienne_liste_recuperation(u"/d", false), CString(u"/d/zent-recovery.lst"));
    for (const char* nom : {"recovery.0.lst", "recovery.64301.lst", "zent-recovery.1000.lst", "recovery.lst",
                            "zent-recovery.lst"})
        EXPECT_TRUE(est_nom_liste_recuperation(nom)) << nom;
    for (const char* nom : {"recovery..lst", "recovery.notes.lst", "recovery.1000.lst.bak", "my-recovery.1.lst", "lst",
                            "recovery."})
        EXPECT_FALSE(est_nom_liste_recuperation(nom)) << nom;
}
