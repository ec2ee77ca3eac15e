// What the user was told of a name another user holds is kept as the thing
// that stood there: the same thing is known as told, another one is not;
// a note that is not a regular file of the folder (a pipe, a link) is no
// note, read without blocking and never written through.

#include "model/fichiers/noms_tenus.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(NomsTenus, TheSameThingAtTheNameIsToldOnceAnotherAgain)
{
    TempFolder dossier;
    const fs::path notes = dossier / "own";
    fs::create_directories(notes);
    const CString propre = from_fs_path(notes);
    const fs::path nom = dossier / "recovery.lst";
    const CString tenu = from_fs_path(nom);

    // Nothing there: nothing to tell, nothing noted.
    EXPECT_FALSE(nom_tenu_deja_signale(propre, tenu));
    note_nom_tenu_signale(propre, tenu);
    EXPECT_FALSE(fs::exists(to_fs_path(chemin_noms_tenus(propre))));

    ASSERT_EQ(::mkfifo(nom.c_str(), 0666), 0);
    EXPECT_FALSE(nom_tenu_deja_signale(propre, tenu));
    note_nom_tenu_signale(propre, tenu);
    EXPECT_TRUE(nom_tenu_deja_signale(propre, tenu));
    // Noted twice, kept once.
    note_nom_tenu_signale(propre, tenu);
    const std::string texte = read_file(to_fs_path(chemin_noms_tenus(propre)));
    EXPECT_EQ(std::count(texte.begin(), texte.end(), '\n'), 1) << texte;

    // Another thing put there since, even under a freed inode number.
    fs::remove(nom);
    write_file(nom, "theirs");
    EXPECT_FALSE(nom_tenu_deja_signale(propre, tenu));
}

TEST(NomsTenus, ANoteThatIsNoRegularFileIsNoNote)
{
    struct Cas {
        const char* nom;
        std::function<void(const fs::path& note, const fs::path& ailleurs)> pose;
    };
    const Cas cas[] = {
        {"a pipe", [](const fs::path& note, const fs::path&) { ASSERT_EQ(::mkfifo(note.c_str(), 0666), 0); }},
        {"a link to a file elsewhere",
         [](const fs::path& note, const fs::path& ailleurs) {
             write_file(ailleurs, "");
             fs::create_symlink(ailleurs, note);
         }},
        {"a folder", [](const fs::path& note, const fs::path&) { fs::create_directory(note); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        const fs::path propre = dossier / "own";
        fs::create_directories(propre);
        const fs::path nom = dossier / "recovery.lst";
        ASSERT_EQ(::mkfifo(nom.c_str(), 0666), 0);
        const fs::path note = to_fs_path(chemin_noms_tenus(from_fs_path(propre)));
        const fs::path ailleurs = dossier / "elsewhere";
        ASSERT_NO_FATAL_FAILURE(c.pose(note, ailleurs));
        // Not read through (nothing blocks on the pipe) before the note.
        EXPECT_FALSE(nom_tenu_deja_signale(from_fs_path(propre), from_fs_path(nom)));
        note_nom_tenu_signale(from_fs_path(propre), from_fs_path(nom));
        // Never written through the link.
        if (fs::exists(ailleurs)) {
            EXPECT_EQ(read_file(ailleurs), "");
        }
    }
}

} // namespace
