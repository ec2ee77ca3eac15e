// A long session opened from Session > Open in the window: its digest is
// checked on another thread while the window serves its events, an end the
// system asks meanwhile (SIGTERM) is answered and leaves every file as it
// was; a sparse tail longer than any run of zeros a session holds is told
// as changed at once, without hashing the tail.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "model/echantillons/empreinte_session.h"
#include "platform/core/file_lock.h"
#include "resource_ids.h"
#include "tests/support/files.h"
#include "tests/support/holes.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Every name in `dossier` (hidden ones included): a temporary left by a
// write cut short shows there.
std::set<std::string> noms(const fs::path& dossier)
{
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(dossier))
        n.insert(e.path().filename().string());
    return n;
}

struct Etat {
    ino_t inode = 0;
    off_t taille = 0;
    timespec modification{};
};

Etat etat(const fs::path& chemin)
{
    struct stat st {};
    EXPECT_EQ(::stat(chemin.c_str(), &st), 0) << chemin;
    return {st.st_ino, st.st_size, st.st_mtim};
}

bool meme(const Etat& a, const Etat& b)
{
    return a.inode == b.inode && a.taille == b.taille && a.modification.tv_sec == b.modification.tv_sec &&
           a.modification.tv_nsec == b.modification.tv_nsec;
}

struct Cas {
    const char* nom;
    std::uint64_t longueur;  // of the session once its sparse tail is added
    bool fin_systeme;        // the system ends the program while it checks
    int trous = 0;           // else: this many holes of `longueur`, each followed by a byte
};

const Cas CAS[] = {
    // Longer than what is hashed on the window's thread, shorter than any
    // hole told at once: hashed off the window's thread.
    {"a 1 GiB sparse tail, SIGTERM while it is checked", std::uint64_t{1} << 30, true},
    // A hole no session the program writes holds: told without hashing it.
    {"a 40 GB sparse tail", 40'000'000'000ULL, false},
    // Holes that together hold more zeros than a session can, each shorter
    // than that: told without hashing them too.
    {"eight holes of 7 GiB, each followed by a byte", std::uint64_t{7} << 30, false, 8},
};

// Adds the case's sparse part to `session`; its length then, nothing when
// the file system keeps no such file.
std::optional<std::uint64_t> ajoute_trous(const fs::path& session, const Cas& c)
{
    if (c.trous == 0) {
        std::error_code ec;
        fs::resize_file(session, c.longueur, ec);
        return ec ? std::nullopt : std::optional<std::uint64_t>(c.longueur);
    }
    const int fd = ::open(session.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::uint64_t fin = fs::file_size(session);
    bool fait = true;
    for (int t = 0; t < c.trous && fait; ++t) {
        fin += c.longueur;
        fait = ::pwrite(fd, "x", 1, static_cast<off_t>(fin)) == 1;
        ++fin;
    }
    ::close(fd);
    return fait ? std::optional<std::uint64_t>(fin) : std::nullopt;
}

} // namespace

TEST(VerificationEmpreinteFenetre, ALongSessionOpenedFromTheMenuKeepsTheWindowServingAndAnEndIsAnswered)
{
    for (const Cas& c : CAS) {
        SCOPED_TRACE(c.nom);
        Machine m;
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        auto app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());

        const fs::path dossier = m.racine() / "sessions";
        fs::create_directories(dossier);
        const fs::path session = dossier / "longue.sca";
        fs::copy_file(fs::path(ZENT_SOURCE_DIR) / "tests/model/echantillons/anciennes/deux.sca", session);
        const std::optional<std::uint64_t> longueur = ajoute_trous(session, c);
        if (!longueur)
            GTEST_SKIP() << "this file system keeps no sparse file of that length";
        if (*longueur > OCTETS_ZEROS_MAX_SESSION && !holes_told(session))
            GTEST_SKIP() << "this file system tells no holes";
        // A digest in the program's form stating that length.
        const fs::path empreinte = to_fs_path(chemin_empreinte(from_fs_path(session)));
        write_file(empreinte, "ZENT session digest 1\nlength " + std::to_string(*longueur) + "\nsha256 " +
                                  std::string(64, 'a') + "\n");
        const Etat session_avant = etat(session);
        const std::string empreinte_avant = read_file(empreinte);
        const std::set<std::string> noms_avant = noms(dossier);

        // Posted before the open: served only by a loop that runs while the
        // open is under way, the check's wait.
        bool ouverture_rendue = false;
        bool servi = false;
        bool servi_pendant_ouverture = false;
        QTimer::singleShot(0, [&] {
            servi = true;
            servi_pendant_ouverture = !ouverture_rendue;
            if (c.fin_systeme) {
                // As the program's signal handler, then its notifier.
                note_end_requested();
                app->fin_systeme();
            }
        });
        m.hote.expect_file({from_fs_path(session)}).expect_box(IDS_SESSION_CHANGEE, IDOK);
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRIR_SESSION));
        ouverture_rendue = true;
        EXPECT_TRUE(servi);
        EXPECT_TRUE(servi_pendant_ouverture);
        EXPECT_TRUE(m.hote.done());
        ASSERT_FALSE(m.hote.boxes.empty());
        EXPECT_GE(m.hote.boxes.back().text.Find(from_fs_path(session)), 0);

        if (c.fin_systeme) {
            app->termine_apres_fin_systeme();
        } else {
            traite_evenements();
            app->ferme_programme();
        }
        app->ExitInstance();
        app.reset();
        note_end_requested(false);
        // Nothing written over, nothing half-written beside it.
        EXPECT_TRUE(meme(etat(session), session_avant));
        EXPECT_EQ(read_file(empreinte), empreinte_avant);
        EXPECT_EQ(noms(dossier), noms_avant);
    }
}
