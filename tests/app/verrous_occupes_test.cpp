// A lock of a shared file held by another process (a lab's script, a hung
// copy): the start tells the user which lock and who holds it once the
// wait's bound has passed, and the user waits on or ends the program; the
// system's end (SIGTERM) ends a program waiting for one.

#include "tests/app/machine.h"
#include "tests/app/processus_programme.h"

#include "platform/core/file_lock.h"
#include "tests/support/held_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Start-ups on a machine shared with other builds: generous.
constexpr auto DELAI = 60s;

struct VerrouPartage {
    const char* nom;
    fs::path (*chemin)(const Machine&);
};

const VerrouPartage k_verrous[] = {
    {"audit trail", [](const Machine& m) { return m.commun() / ".zent_audit_trail.lock"; }},
    {"accounts", [](const Machine& m) { return m.commun() / ".zent_user_account.lock"; }},
    {"settings", [](const Machine& m) { return m.ini().parent_path() / ".ZENT_VELMORANTICS.INI.lock"; }},
};

} // namespace

// Each lock held: the box names it and its holder; Retry asks again while it
// is held, Cancel ends the program without its main loop.
TEST(VerrousOccupes, TheStartNamesTheLockAndItsHolderAndCancelEndsTheProgram)
{
    for (const VerrouPartage& v : k_verrous) {
        SCOPED_TRACE(v.nom);
        const BorneAttenteNulle borne;
        Machine m;
        const fs::path verrou = v.chemin(m);
        fs::create_directories(verrou.parent_path());
        HeldLock tenu(verrou);
        ASSERT_TRUE(tenu.held());
        // The start goes as far as the lock: a new trail before the accounts'
        // lock. It writes no setting: the settings' lock held keeps it from
        // nothing.
        const std::string nom = v.nom;
        if (nom != "audit trail")
            m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK);
        if (nom == "settings") {
            m.hote.expect_box(IDS_ASTUCE, IDOK);
            CZentApp app(m.services());
            EXPECT_TRUE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            EXPECT_FALSE(app.fin_systeme_demandee());
            // The exit writes the user's settings as any exit does: the lock
            // is let go first.
            tenu.release();
            app.ferme_programme();
            app.ExitInstance();
            continue;
        }
        m.hote.expect_box(IDS_VERROU_OCCUPE_FIN, IDRETRY).expect_box(IDS_VERROU_OCCUPE_FIN, IDCANCEL);
        CZentApp app(m.services());
        app.InitInstance();
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(app.fin_systeme_demandee());
        std::vector<const ScriptedHost::Box*> boites;
        for (const ScriptedHost::Box& b : m.hote.boxes)
            if (b.string_id == IDS_VERROU_OCCUPE_FIN)
                boites.push_back(&b);
        ASSERT_EQ(boites.size(), 2u);
        EXPECT_NE(boites[0]->text.Find(from_fs_path(verrou)), -1) << boites[0]->text.ToUtf8();
        EXPECT_NE(boites[0]->text.Find(CString::FromUtf8("process " + std::to_string(tenu.pid()) + " (flock)")), -1)
            << boites[0]->text.ToUtf8();
        EXPECT_EQ(boites[0]->buttons(), static_cast<unsigned>(MB_RETRYCANCEL));
        app.ExitInstance();
    }
}

namespace {

// Waits until the program opens the lock file (it is then at the lock),
// watching the file; false when it ended first or the bound passed.
bool attend_ouverture(const fs::path& verrou, ProcessusProgramme& p)
{
    const int veille = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (veille < 0 || ::inotify_add_watch(veille, verrou.c_str(), IN_OPEN) < 0)
        return false;
    const auto fin = std::chrono::steady_clock::now() + DELAI;
    bool ouvert = false;
    while (!ouvert && p.en_cours() && std::chrono::steady_clock::now() < fin) {
        pollfd attente{veille, POLLIN, 0};
        if (::poll(&attente, 1, 1000) > 0) {
            char tampon[4096];
            ouvert = ::read(veille, tampon, sizeof tampon) > 0;
        }
    }
    ::close(veille);
    return ouvert;
}

} // namespace

// The real program, its start held by the trail's lock: SIGTERM ends it,
// through its own exit.
TEST(VerrousOccupes, SigtermEndsAStartWaitingForALock)
{
    Machine m;
    const fs::path racine = m.racine();
    fs::create_directories(racine / "etc");
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const fs::path verrou = m.commun() / ".zent_audit_trail.lock";
    HeldLock tenu(verrou);
    ASSERT_TRUE(tenu.held());
    const SessionBureau session = session_bureau(racine / "home", racine / "run");
    std::vector<std::string> env = session.environnement(racine);
    for (const char* garde : {"PATH", "TZ", "LC_ALL", "ZENT_GROUP"})
        if (const char* valeur = std::getenv(garde))
            env.push_back(std::string(garde) + "=" + valeur);
    ProcessusProgramme p(env, true);
    ASSERT_TRUE(p.lance());
    ASSERT_TRUE(attend_ouverture(verrou, p)) << "the program never reached the lock";
    p.signale(SIGTERM);
    const std::optional<int> statut = p.attend_fin(DELAI);
    ASSERT_TRUE(statut.has_value()) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(*statut)) << *statut;
    EXPECT_TRUE(tenu.held());
}
