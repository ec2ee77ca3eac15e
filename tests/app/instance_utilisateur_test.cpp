// One running copy per logged-on user, with the built program in processes
// of their own (offscreen, each user with the home and runtime folders a
// desktop session gives, all on one machine folder): two users' copies run
// side by side, and a second copy of a user hands over to the first and ends.

#include "app/zent_app.h"
#include "tests/app/processus_programme.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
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
SessionBureau utilisateur(const fs::path& racine, const std::string& nom)
{
    return session_bureau(racine / nom / "home", racine / nom / "run");
}

// The socket of the user's running copy.
fs::path socket_instance(const SessionBureau& u)
{
    return u.run / ("." + CString(NOM_INSTANCE_UNIQUE).ToUtf8() + ".sock");
}

// The environment of the program started by the user `u`.
std::vector<std::string> environnement_copie(const fs::path& racine, const SessionBureau& u)
{
    std::vector<std::string> env = u.environnement(racine);
    for (const char* garde : {"PATH", "TZ", "LC_ALL", "ZENT_GROUP"})
        if (const char* v = std::getenv(garde))
            env.push_back(std::string(garde) + "=" + v);
    return env;
}

// Waits until `chemin` exists (the running copy's socket), watching its folder.
bool attend_fichier(const fs::path& chemin, ProcessusProgramme& copie)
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
    ASSERT_TRUE(installe_dossier_machine(racine / "common"));
    const SessionBureau ana = utilisateur(racine.path(), "ana");
    const SessionBureau bob = utilisateur(racine.path(), "bob");

    ProcessusProgramme premiere(environnement_copie(racine.path(), ana), true);
    ASSERT_TRUE(premiere.lance());
    ASSERT_TRUE(attend_fichier(socket_instance(ana), premiere)) << "the first copy did not take its lock";

    // Another user of the same machine folder: a copy of their own.
    ProcessusProgramme autre(environnement_copie(racine.path(), bob), true);
    ASSERT_TRUE(autre.lance());
    EXPECT_TRUE(attend_fichier(socket_instance(bob), autre)) << "the other user's copy did not start: "
                                                   << autre.attend_fin(0ms).value_or(-1);
    EXPECT_TRUE(autre.en_cours());
    EXPECT_TRUE(premiere.en_cours());
    // Nothing of either lives in the machine folder.
    for (const auto& e : fs::recursive_directory_iterator(racine / "common"))
        EXPECT_EQ(e.path().filename().string().find(CString(NOM_INSTANCE_UNIQUE).ToUtf8()), std::string::npos)
            << e.path();

    // The first user starts the program again: it hands over and ends.
    ProcessusProgramme seconde(environnement_copie(racine.path(), ana), true);
    ASSERT_TRUE(seconde.lance());
    EXPECT_EQ(seconde.attend_fin(DELAI), std::optional<int>(0));
    EXPECT_TRUE(premiere.en_cours());
    EXPECT_TRUE(autre.en_cours());

    autre.arrete(DELAI);
    premiere.arrete(DELAI);
}
