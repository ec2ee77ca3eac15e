#include "model/compteur/verrou_session.h"

#include "platform/core/paths.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A lock file's bytes: UTF-16LE and its NUL.
std::string nom_utf16(const std::u16string& nom) { return to_utf16le(nom) + std::string(2, '\0'); }

TEST(VerrouSession, LockFileSitsBesideTheSession)
{
    EXPECT_EQ(chemin_verrou_session(u"/S/run1.sca"), CString(u"/S/run1.loc"));
    EXPECT_EQ(chemin_verrou_session(u"ab"), CString(u"loc"));
}

TEST(VerrouSession, HolderNameIsTheTextUpToItsNulWithinTwoThousandBytes)
{
    const std::string octets = nom_utf16(u"Zoé") + "garbage";
    EXPECT_EQ(detenteur_verrou(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size())),
              CString(u"Zoé"));
    const std::string long_nom(3000, 'a');  // "aa" = U+6161, no NUL
    const CString lu =
        detenteur_verrou(std::span(reinterpret_cast<const std::uint8_t*>(long_nom.data()), long_nom.size()));
    EXPECT_EQ(lu.GetLength(), 1000);
    const std::uint8_t impair[] = {'a', 0, 'b'};
    EXPECT_EQ(detenteur_verrou(impair), CString(u"a"));
}

TEST(VerrouSession, OneUserAtATimeAndTheSameUserTakesAStaleLockOver)
{
    TempFolder dossier;
    const CString chemin = from_fs_path(dossier / "run1.loc");
    CString detenteur;
    {
        CVerrou_session premier;
        EXPECT_EQ(premier.prend(chemin, u"ana", detenteur), CVerrou_session::PRIS);
        EXPECT_EQ(read_file(dossier / "run1.loc"), nom_utf16(u"ana"));

        CVerrou_session second;
        EXPECT_EQ(second.prend(chemin, u"bob", detenteur), CVerrou_session::TENU);
        EXPECT_EQ(detenteur, CString(u"ana"));
        // Refused, it holds nothing: its close leaves the holder's lock.
        second.libere();
        EXPECT_EQ(read_file(dossier / "run1.loc"), nom_utf16(u"ana"));
    }
    EXPECT_FALSE(fs::exists(dossier / "run1.loc"));

    // A crash left the lock: its user gets the session back, and closing
    // removes the lock.
    write_file(dossier / "run1.loc", nom_utf16(u"ana"));
    {
        CVerrou_session repris;
        EXPECT_EQ(repris.prend(chemin, u"ana", detenteur), CVerrou_session::REPRIS);
        EXPECT_TRUE(fs::exists(dossier / "run1.loc"));
    }
    EXPECT_FALSE(fs::exists(dossier / "run1.loc"));
}

// The shared-file rule, with a umask that would leave a new file 0644: in
// a shared folder (the group's, mode 2770) the lock file is the group's to
// read and write; elsewhere nobody else may write it.
TEST(VerrouSession, TheLockFileFollowsTheSharedFileRule)
{
    struct Cas {
        const char* dossier;
        mode_t mode_dossier;
        mode_t attendu;
    } cas[] = {{"shared folder", 02770, 0660}, {"own folder", 0755, 0640}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.dossier);
        TempFolder dossier;
        ASSERT_EQ(::chmod(dossier.path().c_str(), c.mode_dossier), 0);
        const mode_t ancien = ::umask(022);
        CVerrou_session verrou;
        CString detenteur;
        const auto pris = verrou.prend(from_fs_path(dossier / "run1.loc"), u"ana", detenteur);
        ::umask(ancien);
        ASSERT_EQ(pris, CVerrou_session::PRIS);
        struct stat st {};
        ASSERT_EQ(::stat((dossier / "run1.loc").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.attendu);
    }
}

// A second copy of the program run by the same user must not take the lock
// the first still holds, nor may a close remove a lock file it no longer
// holds (its own removed and another user's made in its place).
TEST(VerrouSession, ASecondCopyOfTheSameUserWaitsForTheFirstAndACloseRemovesOnlyItsOwnLock)
{
    TempFolder dossier;
    const CString chemin = from_fs_path(dossier / "run1.loc");
    CString detenteur;
    CVerrou_session premier, second;
    ASSERT_EQ(premier.prend(chemin, u"ana", detenteur), CVerrou_session::PRIS);
    EXPECT_EQ(second.prend(chemin, u"ana", detenteur), CVerrou_session::TENU);
    EXPECT_EQ(detenteur, CString(u"ana"));
    second.libere();
    EXPECT_EQ(read_file(dossier / "run1.loc"), nom_utf16(u"ana"));
    premier.libere();
    EXPECT_FALSE(fs::exists(dossier / "run1.loc"));
    EXPECT_EQ(second.prend(chemin, u"ana", detenteur), CVerrou_session::PRIS);

    fs::remove(dossier / "run1.loc");
    CVerrou_session troisieme;
    ASSERT_EQ(troisieme.prend(chemin, u"bob", detenteur), CVerrou_session::PRIS);
    second.libere();
    EXPECT_EQ(read_file(dossier / "run1.loc"), nom_utf16(u"bob"));
    EXPECT_EQ(CVerrou_session().prend(chemin, u"carl", detenteur), CVerrou_session::TENU);
}

// The lock of a copy whose process ended without closing (killed) is taken
// over by the same user.
TEST(VerrouSession, TheLockOfAKilledCopyIsTakenOverByItsUser)
{
    TempFolder dossier;
    const CString chemin = from_fs_path(dossier / "run1.loc");
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        CString d;
        CVerrou_session verrou;
        ::_exit(verrou.prend(chemin, u"ana", d) == CVerrou_session::PRIS ? 0 : 1);  // no close
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    ASSERT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    ASSERT_TRUE(fs::exists(dossier / "run1.loc"));
    CString detenteur;
    CVerrou_session repris;
    EXPECT_EQ(repris.prend(chemin, u"ana", detenteur), CVerrou_session::REPRIS);
}

TEST(VerrouSession, ALockThatCannotBeMadeLeavesNothingToRemove)
{
    TempFolder dossier;
    CVerrou_session verrou;
    CString detenteur;
    EXPECT_EQ(verrou.prend(from_fs_path(dossier / "missing" / "run1.loc"), u"ana", detenteur),
              CVerrou_session::SANS_VERROU);
    // A lock made at that name since is not this object's to remove.
    fs::create_directory(dossier / "missing");
    write_file(dossier / "missing" / "run1.loc", nom_utf16(u"bob"));
    verrou.libere();
    EXPECT_EQ(read_file(dossier / "missing" / "run1.loc"), nom_utf16(u"bob"));
}

} // namespace
