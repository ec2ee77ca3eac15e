#pragma once
// The built program started in a process of its own, as a user's desktop
// session starts it on a machine: the machine root holds the shared folder
// (`common`) and the settings folder (`etc`); each user has a home and a
// private runtime folder. Offscreen, without a screen.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Prepares the machine's shared folder as the installation does; false when
// the installation script fails.
bool installe_dossier_machine(const std::filesystem::path& commun);

// A user's desktop session: `home` and the private runtime folder `run`,
// both made here.
struct SessionBureau {
    std::filesystem::path home;
    std::filesystem::path run;

    // The variables the session gives the program on the machine `racine`.
    std::vector<std::string> environnement(const std::filesystem::path& racine) const;
};
SessionBureau session_bureau(const std::filesystem::path& home, const std::filesystem::path& run);

// Another user of the machine (needs root to become): its ids and groups.
struct UtilisateurSysteme {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groupes;
};

// The program in its process, waited for with a bound; killed when the
// test ends before it does.
class ProcessusProgramme {
public:
    // `env` is the process's whole environment; `muet` sends its output to
    // /dev/null; with `utilisateur`, the program runs as that user.
    ProcessusProgramme(std::vector<std::string> env, bool muet,
                       const std::optional<UtilisateurSysteme>& utilisateur = std::nullopt);
    ~ProcessusProgramme();
    ProcessusProgramme(const ProcessusProgramme&) = delete;
    ProcessusProgramme& operator=(const ProcessusProgramme&) = delete;

    bool lance() const { return m_pid > 0 && m_pidfd >= 0; }
    pid_t pid() const { return m_pid; }
    bool en_cours() { return lance() && !attend_fin(std::chrono::milliseconds(0)); }
    void signale(int signal) const;
    // The wait status once the process ended within `delai`; nothing while
    // it runs.
    std::optional<int> attend_fin(std::chrono::milliseconds delai);
    // Asks the program to end as a desktop logout does (SIGTERM), then,
    // after `delai`, makes sure.
    void arrete(std::chrono::milliseconds delai);

private:
    pid_t m_pid = -1;
    int m_pidfd = -1;
    std::optional<int> m_statut;
};

// Waits until `vu` holds, looked at again whenever a file of `dossier` is
// written or replaced, while `p` runs and for `delai` at most; `vu`'s
// last answer.
bool attend_ecriture(const std::filesystem::path& dossier, ProcessusProgramme& p, std::chrono::milliseconds delai,
                     const std::function<bool()>& vu);
