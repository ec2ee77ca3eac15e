#pragma once
// Another program holding a SQLite database locked: the sqlite3 command-line
// shell, in a process of its own, runs BEGIN EXCLUSIVE and keeps the lock
// until it is released (or the object goes). Every wait is bounded.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

extern char** environ;

class VerrouSqliteExterne {
public:
    // Starts the shell on `base` and returns once it holds the lock
    // (tient() tells whether it does).
    explicit VerrouSqliteExterne(const std::filesystem::path& base)
    {
        int entree[2], sortie[2];
        if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
        posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
        posix_spawn_file_actions_adddup2(&actions, sortie[1], 2);
        std::string chemin = base.string();
        char programme[] = "sqlite3";
        char* argv[] = {programme, chemin.data(), nullptr};
        if (posix_spawnp(&m_pid, "sqlite3", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(entree[0]);
        ::close(sortie[1]);
        m_entree = entree[1];
        m_sortie = sortie[0];
        if (m_pid < 0)
            return;
        ecrit("BEGIN EXCLUSIVE;\nSELECT 'verrou tenu';\n");
        m_tient = attend_sortie("verrou tenu");
    }
    ~VerrouSqliteExterne() { libere(); }
    VerrouSqliteExterne(const VerrouSqliteExterne&) = delete;
    VerrouSqliteExterne& operator=(const VerrouSqliteExterne&) = delete;

    bool tient() const { return m_tient; }
    const std::string& sortie() const { return m_lu; }

    // Ends the transaction and the shell; the lock goes with the process.
    void libere()
    {
        if (m_pid < 0)
            return;
        ecrit("ROLLBACK;\n.quit\n");
        ::close(m_entree);
        m_entree = -1;
        // The shell closes its output as it ends.
        if (!attend_sortie({}))
            ::kill(m_pid, SIGKILL);
        int etat = 0;
        ::waitpid(m_pid, &etat, 0);
        ::close(m_sortie);
        m_pid = -1;
        m_tient = false;
    }

private:
    void ecrit(const std::string& texte)
    {
        if (m_entree >= 0)
            (void)!::write(m_entree, texte.data(), texte.size());
    }
    // Reads the shell's output until it holds `attendu` (empty: until its
    // end), for 10 s at most.
    bool attend_sortie(const std::string& attendu)
    {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            if (!attendu.empty() && m_lu.find(attendu) != std::string::npos)
                return true;
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - std::chrono::steady_clock::now());
            if (reste.count() <= 0)
                return false;
            pollfd p{m_sortie, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(reste.count())) <= 0)
                continue;
            char tampon[256];
            const ssize_t n = ::read(m_sortie, tampon, sizeof tampon);
            if (n == 0)
                return attendu.empty();
            if (n > 0)
                m_lu.append(tampon, static_cast<size_t>(n));
        }
    }

    pid_t m_pid = -1;
    int m_entree = -1;
    int m_sortie = -1;
    bool m_tient = false;
    std::string m_lu;
};
