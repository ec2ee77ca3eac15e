/*
 * Starts the built program as a child process, bounds the waits on it and sees that it ends, with
 * helpers that prepare its folders and variables. A process descriptor opened at the start lets a
 * wait have a time limit. The wait that succeeds stores the status, and later calls answer from
 * it; stopping, the destructor and the wait on a folder all go through that one method.
 */
#include "tests/app/processus_programme.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace fs = std::filesystem;

bool installe_dossier_machine(const fs::path& commun)
{
    return std::system(("'" + std::string(ZENT_SOURCE_DIR) + "/scripts/install-machine' '" + commun.string() +
                        "' >/dev/null")
                           .c_str()) == 0;
}

SessionBureau session_bureau(const fs::path& home, const fs::path& run)
{
    fs::create_directories(home);
    fs::create_directories(run);
    // XDG wants the runtime folder to be its user's alone, so mode 0700 replaces whatever the
    // umask gave.
    fs::permissions(run, fs::perms::owner_all);
    return {home, run};
}

std::vector<std::string> SessionBureau::environnement(const fs::path& racine) const
{
    return {
        "QT_QPA_PLATFORM=offscreen",
        "HOME=" + home.string(),
        "ZENT_COMMON_DATA=" + (racine / "common").string(),
        "ZENT_SYSTEM_SETTINGS=" + (racine / "etc").string(),
        "XDG_RUNTIME_DIR=" + run.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
    };
}

ProcessusProgramme::ProcessusProgramme(std::vector<std::string> env, bool muet,
                                       const std::optional<UtilisateurSysteme>& utilisateur)
{
    std::vector<char*> envp;
    // The pointers lead into `env`, taken by value: its strings must not change before the program
    // is started.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programme = ZENT_PROGRAM;
    char* argv[] = {programme.data(), nullptr};
    if (utilisateur) {
        // Between fork and exec only calls that are safe in a child of a
        // threaded process.
        const int nul = muet ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
        m_pid = ::fork();
        if (m_pid == 0) {
            // The user id changes last: once root is given up, the groups could no longer be set.
            if (::setgroups(utilisateur->groupes.size(), utilisateur->groupes.data()) != 0 ||
                ::setgid(utilisateur->gid) != 0 || ::setuid(utilisateur->uid) != 0)
                ::_exit(126);
            // The copies on 1 and 2 do not inherit close-on-exec and outlive the exec; `nul`
            // itself closes there.
            if (nul >= 0 && (::dup2(nul, 1) < 0 || ::dup2(nul, 2) < 0))
                ::_exit(126);
            ::execve(programme.c_str(), argv, envp.data());
            ::_exit(127);
        }
        if (nul >= 0)
            ::close(nul);
    } else {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (muet) {
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        }
        if (::posix_spawn(&m_pid, programme.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // The child is not reaped yet, so its number cannot belong to another process, even if it has
    // already ended.
    if (m_pid > 0)
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

ProcessusProgramme::~ProcessusProgramme()
{
    if (lance() && !m_statut) {
        ::kill(m_pid, SIGKILL);
        // No time limit after SIGKILL: the child is reaped and leaves no zombie.
        attend_fin(std::chrono::milliseconds(-1));
    }
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

void ProcessusProgramme::signale(int signal) const
{
    // After a failed start m_pid is -1, and kill(-1) would signal every process the user may
    // reach.
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

std::optional<int> ProcessusProgramme::attend_fin(std::chrono::milliseconds delai)
{
    if (m_statut || !lance())
        return m_statut;
    // The process descriptor is readable once the process has ended; a
    // negative time waits as long as it takes.
    pollfd p{m_pidfd, POLLIN, 0};
    int pret;
    while ((pret = ::poll(&p, 1, static_cast<int>(delai.count()))) < 0 && errno == EINTR) {
    }
    if (pret <= 0)
        return std::nullopt;
    int statut = 0;
    pid_t fini;
    while ((fini = ::waitpid(m_pid, &statut, 0)) < 0 && errno == EINTR) {
    }
    if (fini != m_pid)
        return std::nullopt;
    // Kept because a process is reaped only once: a second waitpid would fail.
    m_statut = statut;
    return m_statut;
}

void ProcessusProgramme::arrete(std::chrono::milliseconds delai)
{
    if (!lance() || m_statut)
        return;
    signale(SIGTERM);
    // Each signal has its own `delai`: with 5 s, a program that ignores SIGTERM is killed after
    // about 5 s.
    if (!attend_fin(delai)) {
        signale(SIGKILL);
        attend_fin(delai);
    }
}

bool attend_ecriture(const fs::path& dossier, ProcessusProgramme& p, std::chrono::milliseconds delai,
                     const std::function<bool()>& vu)
{
    const int notification = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(notification, dossier.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE);
    bool vue = false;
    // Each wait is a second at most: a write between a look and the watch
    // is seen at the next look.
    for (auto fin = std::chrono::steady_clock::now() + delai;
         !(vue = vu()) && p.en_cours() && std::chrono::steady_clock::now() < fin;) {
        pollfd attente{notification, POLLIN, 0};
        if (::poll(&attente, 1, 1000) > 0) {
            char tampon[4096];
            // Empties the queue until the non-blocking read fails; events left in it would make
            // the next poll return at once.
            while (::read(notification, tampon, sizeof tampon) > 0) {
            }
        }
    }
    ::close(notification);
    // A last look, for a write made just before the program ended or the time ran out.
    return vue || vu();
}
