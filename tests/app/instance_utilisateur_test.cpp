// One running copy per logged-on user, with the built program in processes
// of their own (offscreen, each user with the home and runtime folders a
// desktop session gives, all on one machine folder): two users' copies run
// side by side, and a second copy of a user hands over to the first and ends.

#include "app/zent_app.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Start-ups on a machine shared with other builds: generous.
constexpr auto DELAI = 60s;

// One user's session folders, as the on-screen tool makes them.
struct Utilisateur {
    fs::path home;
    fs::path run;
    fs::path socket() const
    {
        return run / ("." + CString(NOM_INSTANCE_UNIQUE).ToUtf8() + ".sock");
    }
};

Utilisateur utilisateur(const fs::path& racine, const std::string& nom)
{
    Utilisateur u{racine / nom / "home", racine / nom / "run"};
    fs::create_directories(u.home);
    fs::create_directories(u.run);
    fs::permissions(u.run, fs::perms::owner_all);
    return u;
}

// The program, started in a process of its own.
class Copie {
public:
    Copie(const fs::path& racine, const Utilisateur& u)
    {
        std::vector<std::string> env = {
            "QT_QPA_PLATFORM=offscreen",
            "HOME=" + u.home.string(),
            "ZENT_COMMON_DATA=" + (racine / "common").string(),
            "ZENT_SYSTEM_SETTINGS=" + (racine / "etc").string(),
            "XDG_RUNTIME_DIR=" + u.run.string(),
            "XDG_CONFIG_HOME=" + (u.home / ".config").string(),
            "XDG_DATA_HOME=" + (u.home / ".local/share").string(),
        };
        for (const char* garde : {"PATH", "TZ", "LC_ALL", "ZENT_GROUP"})
            if (const char* v = std::getenv(garde))
                env.push_back(std::string(garde) + "=" + v);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string programme = ZENT_PROGRAM;
        char* argv[] = {programme.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, programme.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid > 0)
            m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~Copie() { arrete(); }

    bool lancee() const { return m_pid > 0 && m_pidfd >= 0; }
    // The exit status once the process ended within `delai`; nothing while it runs.
    std::optional<int> fin(std::chrono::milliseconds delai)
    {
        if (m_code)
            return m_code;
        pollfd p{m_pidfd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(delai.count())) <= 0)
            return std::nullopt;
        int etat = 0;
        if (::waitpid(m_pid, &etat, 0) != m_pid)
            return std::nullopt;
        m_code = WIFEXITED(etat) ? WEXITSTATUS(etat) : 128 + WTERMSIG(etat);
        return m_code;
    }
    bool en_cours() { return lancee() && !fin(0ms); }
    // Asks the program to end as a desktop logout does, then makes sure.
    void arrete()
    {
        if (!lancee() || m_code)
            return;
        ::kill(m_pid, SIGTERM);
        if (!fin(DELAI)) {
            ::kill(m_pid, SIGKILL);
            fin(DELAI);
        }
        ::close(m_pidfd);
        m_pidfd = -1;
    }

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    std::optional<int> m_code;
};

// Waits until `chemin` exists (the running copy's socket), watching its folder.
bool attend_fichier(const fs::path& chemin, Copie& copie)
{
    const int veille = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (veille < 0)
        return false;
    ::inotify_add_watch(veille, chemin.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
    const auto fin = std::chrono::steady_clock::now() + DELAI;
    bool vu = false;
    while (!(vu = fs::exists(chemin)) && copie.en_cours()) {
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
        if (reste <= 0ms)
            break;
        // Woken by a change in the folder, or by the copy's end.
        pollfd p{veille, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min(reste, 1000ms).count())) > 0) {
            char tampon[4096];
            while (::read(veille, tampon, sizeof tampon) > 0) {
            }
        }
    }
    ::close(veille);
    return vu;
}

// A machine root of a short path: local sockets take about a hundred bytes.
class RacineCourte {
public:
    RacineCourte()
    {
        char modele[] = "/tmp/zu.XXXXXX";
        if (::mkdtemp(modele))
            m_chemin = modele;
    }
    ~RacineCourte()
    {
        std::error_code erreur;
        if (!m_chemin.empty())
            fs::remove_all(m_chemin, erreur);
    }
    const fs::path& path() const { return m_chemin; }
    fs::path operator/(const std::string& nom) const { return m_chemin / nom; }

private:
    fs::path m_chemin;
};

} // namespace

TEST(InstanceUtilisateur, TwoUsersRunSideBySideAndASecondCopyOfAUserHandsOverToTheFirst)
{
    RacineCourte racine;
    ASSERT_FALSE(racine.path().empty());
    fs::create_directories(racine / "etc");
    ASSERT_EQ(std::system(("'" + std::string(ZENT_SOURCE_DIR) + "/scripts/install-machine' '" +
                           (racine / "common").string() + "' >/dev/null")
                              .c_str()),
              0);
    const Utilisateur ana = utilisateur(racine.path(), "ana");
    const Utilisateur bob = utilisateur(racine.path(), "bob");

    Copie premiere(racine.path(), ana);
    ASSERT_TRUE(premiere.lancee());
    ASSERT_TRUE(attend_fichier(ana.socket(), premiere)) << "the first copy did not take its lock";

    // Another user of the same machine folder: a copy of their own.
    Copie autre(racine.path(), bob);
    ASSERT_TRUE(autre.lancee());
    EXPECT_TRUE(attend_fichier(bob.socket(), autre)) << "the other user's copy did not start: "
                                                   << autre.fin(0ms).value_or(-1);
    EXPECT_TRUE(autre.en_cours());
    EXPECT_TRUE(premiere.en_cours());
    // Nothing of either lives in the machine folder.
    for (const auto& e : fs::recursive_directory_iterator(racine / "common"))
        EXPECT_EQ(e.path().filename().string().find(CString(NOM_INSTANCE_UNIQUE).ToUtf8()), std::string::npos)
            << e.path();

    // The first user starts the program again: it hands over and ends.
    Copie seconde(racine.path(), ana);
    ASSERT_TRUE(seconde.lancee());
    EXPECT_EQ(seconde.fin(DELAI), std::optional<int>(0));
    EXPECT_TRUE(premiere.en_cours());
    EXPECT_TRUE(autre.en_cours());

    autre.arrete();
    premiere.arrete();
}
