// The names of counter session files: the clock's title of a session saved
// without a dialog, its path in the session folder, and the "_Old" rename of
// the robot chain, which must never replace a file already there.

#include "model/compteur/nom_session.h"

#include "platform/core/paths.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(NomSession, TitleFromTheClockPadsEveryField)
{
    EXPECT_EQ(titre_horodate(local_time_point(2024, 3, 7, 14, 5, 9)), CString(u"2024-03-07-14-05-09"));
    EXPECT_EQ(titre_horodate(local_time_point(2031, 12, 31, 0, 0, 0)), CString(u"2031-12-31-00-00-00"));
    // The title is a file name: nothing in it a folder would refuse.
    const CString titre = titre_horodate(local_time_point(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(titre.Find(u'/'), -1);
    EXPECT_EQ(titre.Find(u':'), -1);
}

TEST(NomSession, PathInTheSessionFolderAddsTheExtensionOnlyWhenMissing)
{
    const struct {
        const char16_t* titre;
        const char16_t* chemin;
    } cas[] = {
        {u"2024-03-07-14-05-09", u"/S/2024-03-07-14-05-09.sca"},
        {u"run.sca", u"/S/run.sca"},
        // The extension is compared exactly: another case is part of the title.
        {u"run.SCA", u"/S/run.SCA.sca"},
        {u"sca", u"/S/sca.sca"},
        {u".sca", u"/S/.sca"},
        {u"run.sca.bak", u"/S/run.sca.bak.sca"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(chemin_session_dossier(u"/S", c.titre), CString(c.chemin)) << CString(c.titre).ToUtf8();
}

TEST(NomSession, OldNameReplacesTheExtension)
{
    EXPECT_EQ(chemin_session_ancienne(u"/S/run1.sca"), CString(u"/S/run1_Old.sca"));
    EXPECT_EQ(chemin_session_ancienne(u"/S/run1.SCA"), CString(u"/S/run1_Old.sca"));
    // A name shorter than an extension leaves only the suffix.
    EXPECT_EQ(chemin_session_ancienne(u"abc"), CString(u"_Old.sca"));
}

TEST(NomSession, TheOldNameNeverReplacesAFile)
{
    TempFolder dossier;
    write_file(dossier / "a.sca", "new");
    write_file(dossier / "a_Old.sca", "old");
    EXPECT_FALSE(renomme_sans_remplacer(from_fs_path(dossier / "a.sca"), from_fs_path(dossier / "a_Old.sca")));
    EXPECT_EQ(read_file(dossier / "a_Old.sca"), "old");
    EXPECT_EQ(read_file(dossier / "a.sca"), "new");
    fs::remove(dossier / "a_Old.sca");
    EXPECT_TRUE(renomme_sans_remplacer(from_fs_path(dossier / "a.sca"), from_fs_path(dossier / "a_Old.sca")));
    EXPECT_EQ(read_file(dossier / "a_Old.sca"), "new");
    EXPECT_FALSE(fs::exists(dossier / "a.sca"));
}

TEST(NomSession, AMissingSessionIsNotRenamedAndMakesNoFile)
{
    TempFolder dossier;
    EXPECT_FALSE(renomme_sans_remplacer(from_fs_path(dossier / "absent.sca"), from_fs_path(dossier / "absent_Old.sca")));
    EXPECT_FALSE(fs::exists(dossier / "absent_Old.sca"));
}

} // namespace
