/*
 * Checks how CFile opens, replaces and edits files on disk, and that CMemFile follows the same
 * rules in memory. Opening with modeCreate writes to a temporary file beside the target, and only
 * Close, or a normal end of scope, renames it over the old one. Abort, an exception or a killed
 * process therefore leaves the former contents in place. Failures arrive as a CFileException
 * cause, through Open's last argument or thrown by the constructor.
 */
#include "platform/core/file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and short helpers that take bare file names. The helpers
// read and write without CFile, so they show what is really on disk while a CFile is still open.
class FileTest : public ::testing::Test {
protected:
    // A test may leave the folder read-only; the folder's removal needs it writable.
    void TearDown() override { fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add); }
    CString path(const char* name) const { return CString::FromUtf8((dir / name).string()); }
    std::string contents(const char* name) const { return read_file(dir / name); }
    void put(const char* name, const std::string& text) const { write_file(dir / name, text); }
    // Counts what is in the folder, so that a forgotten temporary file shows up.
    size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }

    // Must be declared before dir, which is initialised from it.
    TempFolder folder;
    const fs::path dir = folder.path();
};

} // namespace

TEST_F(FileTest, ReplacingAFileTakesEffectOnlyAtClose)
{
    // Working copies skip the wait for the disk, not the temporary file.
    for (UINT extra : {0u, static_cast<UINT>(CFile::osNoSync)}) {
        put("data.bin", "old contents");
        CFile file(path("data.bin"), CFile::modeCreate | CFile::modeWrite | extra);
        file.Write("new", 3);
        // The written bytes are still in the temporary file, so another reader sees the old
        // contents whole.
        EXPECT_EQ(contents("data.bin"), "old contents");
        file.Close();
        EXPECT_EQ(contents("data.bin"), "new");
        EXPECT_EQ(entries(), 1u); // no temporary file left behind
    }
}

TEST_F(FileTest, AbortOrExceptionKeepsTheFormerFile)
{
    put("data.bin", "old");
    {
        CFile file(path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        file.Write("half", 4);
        file.Abort();
    }
    EXPECT_EQ(contents("data.bin"), "old");
    try {
        CFile file(path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        file.Write("half", 4);
        // The CFile is destroyed while the exception unwinds. Its destructor has to tell this from
        // a normal end of scope and drop the half-written data instead of replacing the file.
        throw std::runtime_error("writer failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(contents("data.bin"), "old");
    EXPECT_EQ(entries(), 1u);
    // Going out of scope normally still closes and replaces.
    {
        CFile file(path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        file.Write("whole", 5);
    }
    EXPECT_EQ(contents("data.bin"), "whole");
}

// A save killed before its rename leaves its temporary file; the next save
// of that file removes it, whichever writer (CFile, atomic_write, a writer of
// its own) it goes through, and keeps the temporary of a writer still at work
// and the temporaries of other files.
TEST_F(FileTest, TheNextSaveRemovesTheTemporariesOfKilledSaves)
{
    const auto temporaires = [&] {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".tmp")
                noms.push_back(e.path().filename().string());
        return noms;
    };
    // Leaves behind what a killed save would. The child ends with _exit, which runs no
    // destructors, so its CFile neither closes nor removes its temporary.
    const auto sauvegarde_tuee = [&](const char* name) {
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            CFile file(path(name), CFile::modeCreate | CFile::modeWrite);
            file.Write("half a save", 11);
            ::_exit(0);  // dies before its close: the temporary stays
        }
        // Waits for the child to be gone, since the temporary of a writer still running would
        // rightly be kept.
        int etat = 0;
        ::waitpid(enfant, &etat, 0);
    };
    put("session.sca", "saved");
    put("other.ini", "other");
    // Six saves are killed, but each one first clears the leftover of its own file, so one
    // temporary per file remains: two, not six.
    for (int i = 0; i < 3; ++i) {
        sauvegarde_tuee("session.sca");
        sauvegarde_tuee("other.ini");
    }
    // Each save, even one killed later, removed those before it.
    ASSERT_EQ(temporaires().size(), 2u);
    EXPECT_EQ(contents("session.sca"), "saved");

    // A writer of session.sca still at work keeps its temporary.
    CFile au_travail(path("session.sca"), CFile::modeCreate | CFile::modeWrite);
    au_travail.Write("later", 5);
    // A second writer finishes while the first is still open. It uses a temporary of its own and
    // must leave the first one's alone.
    atomic_write(path("session.sca"), std::string_view("next"));
    EXPECT_EQ(contents("session.sca"), "next");
    EXPECT_EQ(temporaires().size(), 2u);  // the worker's and other.ini's
    au_travail.Close();
    // The last to close wins: the older writer's rename replaces "next".
    EXPECT_EQ(contents("session.sca"), "later");
    EXPECT_EQ(temporaires().size(), 1u);

    std::string nom;
    // Opening a temporary by hand also clears the leftover of other.ini, so the only one left is
    // the new one, whose name comes back in nom. Removing the file and closing the descriptor are
    // up to the caller.
    const int fd = open_temporary_beside((dir / "other.ini").string(), nom);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(temporaires(), std::vector<std::string>{fs::path(nom).filename().string()});
    ::unlink(nom.c_str());
    ::close(fd);
    EXPECT_TRUE(temporaires().empty());
}

TEST_F(FileTest, ReplacementKeepsThePermissions)
{
    put("shared.txt", "x");
    // The replacement is a new file, so the group-write bit survives only if it is carried over
    // from the old one.
    fs::permissions(dir / "shared.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write);
    atomic_write(path("shared.txt"), std::string_view("y"));
    const auto perms = fs::status(dir / "shared.txt").permissions();
    EXPECT_NE(perms & fs::perms::group_write, fs::perms::none);
    EXPECT_EQ(contents("shared.txt"), "y");
}

TEST_F(FileTest, OpenFailuresCarryTheirCause)
{
    put("taken.bin", "x");
    // Stays open to the end of the test, so that both "taken.bin" cases meet its exclusive share.
    CFile holder(path("taken.bin"), CFile::modeRead | CFile::shareExclusive);
    fs::create_directories(dir / "folder");
    struct Case {
        const char* name;
        UINT flags;
        int cause;
    };
    // A missing file in an existing folder gives fileNotFound, a missing folder badPath, for
    // reading and writing alike. A writer meets the sharing violation at Open, not later at Close.
    const Case cases[] = {
        {"missing.bin", CFile::modeRead, CFileException::fileNotFound},
        {"no/such/folder.bin", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"no/such/folder.bin", CFile::modeRead, CFileException::badPath},
        {"taken.bin", CFile::modeRead | CFile::shareDenyWrite, CFileException::sharingViolation},
        {"taken.bin", CFile::modeCreate | CFile::modeWrite, CFileException::sharingViolation},
        {"folder", CFile::modeRead, CFileException::accessDenied},
        {"", CFile::modeRead, CFileException::fileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile file;
        CFileException error;
        // The empty name is passed as an empty string, because path("") would name the test folder
        // itself.
        EXPECT_FALSE(file.Open(c.name[0] ? path(c.name) : CString(), c.flags, &error));
        EXPECT_EQ(error.m_cause, c.cause);
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_THROW(CFile(path("missing.bin"), CFile::modeRead), CFileException);
}

TEST_F(FileTest, ReadOnlyFolderRefusesReplacement)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores permissions";
    put("locked.bin", "keep");
    // The folder can still be searched and listed, but no temporary can be created in it. Open has
    // to fail even though locked.bin itself is writable.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path("locked.bin"), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    EXPECT_EQ(contents("locked.bin"), "keep");
}

TEST_F(FileTest, ReadWriteInPlaceSeekAndLength)
{
    put("data.bin", "0123456789");
    // Without modeCreate there is no temporary file: writes go straight into the existing one.
    CFile file(path("data.bin"), CFile::modeReadWrite | CFile::shareExclusive);
    EXPECT_EQ(file.GetLength(), 10u);
    file.Seek(4, CFile::begin);
    // Overwrites without inserting: the file becomes 0123ab6789 and the length stays 10.
    file.Write("ab", 2);
    EXPECT_EQ(file.GetPosition(), 6u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 4u); // short read at the end
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file.SeekToEnd(), 10u);
    // From position 10 this would land at -1, before the start of the file.
    EXPECT_THROW(file.Seek(-11, CFile::current), CFileException);
    // Cuts after the fifth byte, which leaves "0123a" of the edited text.
    file.SetLength(5);
    file.Close();
    EXPECT_EQ(contents("data.bin"), "0123a");
}

TEST(MemFile, BehavesLikeAFile)
{
    CMemFile file;
    file.Write("hello", 5);
    // Two bytes before the end of five is position 3, so only "lo" remains to be read.
    file.Seek(-2, CFile::end);
    char two[4] = {};
    EXPECT_EQ(file.Read(two, 4), 2u);
    EXPECT_EQ(std::string(two, 2), "lo");
    // Seeking past the end is allowed and does not change the length by itself. The write then
    // lands at position 10, making 11 bytes with 5 to 9 zero.
    file.Seek(10, CFile::begin);
    file.Write("!", 1); // writing past the end fills the gap with zeros
    EXPECT_EQ(file.GetLength(), 11u);
    EXPECT_EQ(file.data()[7], 0);
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
}
