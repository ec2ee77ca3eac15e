// Files shared between the users of the machine: their locks, the atomic
// writer in a shared folder, and settings files written by two processes.

#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/identity.h"
#include "platform/core/profile.h"
#include "platform/core/shared_access.h"

#include "tests/support/files.h"

#include "tests/support/root_only.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A group and a user that exist nowhere else: the test's second user of the
// program's group.
constexpr gid_t k_groupe = 64242;
constexpr uid_t k_autre_utilisateur = 64243;

std::string lit(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `corps` in a child that became another user of the group; true when
// it returned true.
template <typename Fn>
bool comme_autre_utilisateur(Fn corps)
{
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        const gid_t groupes[] = {k_groupe};
        if (::setgroups(1, groupes) != 0 || ::setgid(k_groupe) != 0 || ::setuid(k_autre_utilisateur) != 0)
            ::_exit(2);
        ::_exit(corps() ? 0 : 1);
    }
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

// A shared folder as the installation makes it: the group's, mode 2770.
void partage(const fs::path& dossier)
{
    ASSERT_EQ(::chown(dossier.c_str(), static_cast<uid_t>(-1), k_groupe), 0);
    ASSERT_EQ(::chmod(dossier.c_str(), 02770), 0);
}

// A lock made by one user is taken by the next user of the group, whatever
// the first one's umask, and also when an older copy left it 0640. The
// program's group is the test's own (ZENT_GROUP, the setting the
// installation scripts read too), so that a machine where the program is
// installed, with its group "zent", runs the test the same.
TEST(SharedFiles, SecondUserOfTheGroupTakesTheLock)
{
    ZENT_ROOT_ONLY("runs a child as another user");
    const char* avant = std::getenv("ZENT_GROUP");
    const std::optional<std::string> groupe_avant = avant ? std::optional<std::string>(avant) : std::nullopt;
    const GroupSettings reglages_machine = group_settings();
    ASSERT_EQ(::setenv("ZENT_GROUP", "zent-test-shared-files", 1), 0);
    set_group_settings(GroupSettings{});
    ASSERT_EQ(group_settings().program_group, "zent-test-shared-files");
    struct Retour {
        GroupSettings reglages;
        std::optional<std::string> groupe;
        ~Retour()
        {
            set_group_settings(reglages);
            if (groupe)
                ::setenv("ZENT_GROUP", groupe->c_str(), 1);
            else
                ::unsetenv("ZENT_GROUP");
        }
    } retour{reglages_machine, groupe_avant};
    struct Cas {
        const char* nom;
        mode_t mode_existant;  // 0: the lock file is made by the first user
    } cas[] = {{"made now", 0}, {"left 0640 by an older copy", 0640}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        partage(dossier.path());
        const fs::path verrou = dossier / ".zent_user_account.lock";
        if (c.mode_existant) {
            std::ofstream(verrou).put('\0');
            ASSERT_EQ(::chmod(verrou.c_str(), c.mode_existant), 0);
        }
        const mode_t masque = ::umask(022);
        {
            FileLock premier(verrou.string());
            ASSERT_TRUE(premier.locked());
        }
        ::umask(masque);
        struct stat st {};
        ASSERT_EQ(::stat(verrou.c_str(), &st), 0);
        if (!c.mode_existant) {
            EXPECT_EQ(st.st_mode & 07777, 0660u);
            EXPECT_EQ(st.st_gid, k_groupe);
        }
        EXPECT_TRUE(comme_autre_utilisateur([&] { return FileLock(verrou.string()).locked(); }));
    }
}

TEST(SharedFiles, LockThatCannotBeTakenSaysSo)
{
    TempFolder dossier;
    fs::create_directory(dossier / "occupe.lock");  // a folder holds the name
    EXPECT_FALSE(FileLock((dossier / "occupe.lock").string()).locked());
    EXPECT_FALSE(FileLock((dossier / "absent" / "x.lock").string()).locked());
}

// A link planted at a file's name in a folder other users may write to is
// refused, and the file it points at stays as it was; in a folder of one's
// own a link is still followed.
TEST(SharedFiles, LinkPlantedInASharedFolderIsRefused)
{
    struct Cas {
        mode_t mode_dossier;
        bool suivi;
    } cas[] = {{0700, true}, {0755, true}, {02770, false}, {0770, false}, {01777, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mode_dossier);
        TempFolder ailleurs, dossier;
        std::ofstream(ailleurs / "victime") << "keep me";
        fs::create_symlink(ailleurs / "victime", dossier / "zent.ini");
        ASSERT_EQ(::chmod(dossier.path().c_str(), c.mode_dossier), 0);
        const CString cible = CString::FromUtf8((dossier / "zent.ini").string());
        if (c.suivi) {
            atomic_write(cible, std::string_view("[A]\r\n"));
            EXPECT_EQ(lit(ailleurs / "victime"), "[A]\r\n");
        } else {
            EXPECT_THROW(atomic_write(cible, std::string_view("[A]\r\n")), CFileException);
            EXPECT_FALSE(WritePrivateProfileString(u"A", u"k", u"v", cible));
            EXPECT_EQ(lit(ailleurs / "victime"), "keep me");
            EXPECT_TRUE(fs::is_symlink(dossier / "zent.ini"));
        }
    }
}

// Two processes writing 200 keys each to one settings file keep all 400
// (the read-modify-write once held only a lock between threads).
TEST(SharedFiles, TwoProcessesWritingOneSettingsFileKeepEveryKey)
{
    TempFolder dossier;
    const CString ini = CString::FromUtf8((dossier / "ZENT.INI").string());
    pid_t enfants[2];
    for (int k = 0; k < 2; ++k) {
        enfants[k] = ::fork();
        if (enfants[k] == 0) {
            bool ok = true;
            for (int i = 0; i < 200; ++i)
                ok = WritePrivateProfileString(u"Race", CString::Formatted(u"p%d_%d", k, i).c_str(), u"1", ini) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (const pid_t p : enfants) {
        int etat = 0;
        ::waitpid(p, &etat, 0);
        EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    }
    EXPECT_EQ(profile_key_names(u"Race", ini).size(), 400u);
}

// A writer killed between writing its temporary file and the rename leaves
// the file behind; the next successful write removes it, and only files of
// the writer's own pattern for that name.
TEST(SharedFiles, NextWriteRemovesStaleTemporariesOfItsOwnFile)
{
    TempFolder dossier;
    const CString ini = CString::FromUtf8((dossier / "ZENT.INI").string());
    const char* restes[] = {".ZENT.INI.0123abcd0001.tmp", ".ZENT.INI.ffffffff0000.tmp"};
    const char* autres[] = {".ZENT.INI.notours.tmp", ".OTHER.INI.0123abcd0001.tmp", "ZENT.INI.0123abcd0001.tmp",
                            ".ZENT.INI.0123ABCD0001.tmp"};
    for (const char* nom : restes)
        std::ofstream(dossier / nom) << "half";
    for (const char* nom : autres)
        std::ofstream(dossier / nom) << "other";
    ASSERT_TRUE(WritePrivateProfileString(u"A", u"k", u"v", ini));
    for (const char* nom : restes)
        EXPECT_FALSE(fs::exists(dossier / nom)) << nom;
    for (const char* nom : autres)
        EXPECT_TRUE(fs::exists(dossier / nom)) << nom;
}

}  // namespace

// A link at the name of a file the program makes in its own places: with
// modeNoFollow the replacement takes the link's place and the file it led
// to stays as it was, in a folder of one's own as in a shared one; a plain
// open for writing refuses it.
TEST(SharedFiles, AFileMadeWithoutFollowingReplacesTheLinkNeverItsTarget)
{
    for (const mode_t mode_dossier : {0700, 0755, 02770, 03770}) {
        SCOPED_TRACE(mode_dossier);
        TempFolder ailleurs, dossier;
        std::ofstream(ailleurs / "photo.jpg") << "user's photo";
        fs::create_symlink(ailleurs / "photo.jpg", dossier / "e_anna_1_S1_1_A.png");
        fs::create_symlink(ailleurs / "absent.jpg", dossier / "dangling.png");
        ASSERT_EQ(::chmod(dossier.path().c_str(), mode_dossier), 0);
        for (const char* nom : {"e_anna_1_S1_1_A.png", "dangling.png"}) {
            SCOPED_TRACE(nom);
            const CString cible = CString::FromUtf8((dossier / nom).string());
            CFile ouverture;
            EXPECT_FALSE(ouverture.Open(cible, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                                   CFile::modeNoFollow));
            atomic_write(cible, std::string_view("plate"), CFile::modeNoFollow);
            EXPECT_FALSE(fs::is_symlink(dossier / nom));
            EXPECT_EQ(lit(dossier / nom), "plate");
        }
        EXPECT_EQ(lit(ailleurs / "photo.jpg"), "user's photo");
        EXPECT_FALSE(fs::exists(ailleurs / "absent.jpg"));
    }
}

// In a folder where each user keeps files of their own (mode 3770, as the
// data folder is made), a second member of the group can neither rename,
// remove, replace nor write the first one's recovery copy or working
// picture, and can still make and remove files of its own there.
TEST(SharedFiles, ASecondUserOfTheGroupCannotTouchTheFirstOnesOwnFiles)
{
    ZENT_ROOT_ONLY("runs a child as another user");
    TempFolder dossier, fait;
    struct stat st {};
    // The mode the program gives such a folder.
    (void)share_with_program_group(CString::FromUtf8(fait.path().string()), true);
    ASSERT_EQ(::stat(fait.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 03770u);
    ASSERT_EQ(::chown(dossier.path().c_str(), static_cast<uid_t>(-1), k_groupe), 0);
    ASSERT_EQ(::chmod(dossier.path().c_str(), 03770), 0);
    const fs::path copie = dossier / "session.sca.recovery";
    const fs::path image = dossier / "e_anna_1_S1_1_A.png";
    atomic_write(CString::FromUtf8(copie.string()), std::string_view("copy"), CFile::modeOwnFile);
    atomic_write(CString::FromUtf8(image.string()), std::string_view("plate"));
    for (const fs::path& p : {copie, image}) {
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << p;
    }
    EXPECT_TRUE(comme_autre_utilisateur([&] {
        bool aucun = true;
        for (const fs::path& p : {copie, image}) {
            aucun = aucun && ::rename(p.c_str(), (dossier / "moved").c_str()) != 0;
            aucun = aucun && ::unlink(p.c_str()) != 0;
            aucun = aucun && ::open(p.c_str(), O_WRONLY) < 0;
            try {
                atomic_write(CString::FromUtf8(p.string()), std::string_view("forged"));
                aucun = false;
            } catch (const CException&) {
            }
        }
        // Its own file: made and removed.
        const fs::path sienne = dossier / "its own.png";
        try {
            atomic_write(CString::FromUtf8(sienne.string()), std::string_view("own"));
        } catch (const CException&) {
            return false;
        }
        return aucun && ::unlink(sienne.c_str()) == 0;
    }));
    EXPECT_EQ(lit(copie), "copy");
    EXPECT_EQ(lit(image), "plate");
}
