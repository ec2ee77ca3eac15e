/*
 * Checks how program group names become Unix groups, how membership and administrator rights
 * follow from the current identity, and how files and folders are opened to the program group. The
 * functions under test take no identity or settings argument: they read process-wide state, which
 * a test changes through set_group_settings and by keeping a FakeIdentity alive. The SharedAccess
 * tests work on real files in a temporary folder, so they use the group the process already runs
 * under and compare the resulting mode bits.
 */
#include "platform/core/file.h"
#include "platform/core/identity.h"
#include "platform/core/paths.h"
#include "platform/core/shared_access.h"
#include "tests/support/files.h"
#include "tests/support/fake_identity.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Restores the default group settings after a test changed them.
struct GroupSettingsGuard {
    // Puts back default-constructed settings, not those in force before. Being a destructor, it
    // also runs when an ASSERT leaves the test early.
    ~GroupSettingsGuard() { set_group_settings(GroupSettings()); }
};

// The derived name is trimmed, lower-cased and has '_' turned into '-'. An entry in group_names
// replaces that result for its own key only, so the DATA_READER name is still derived after the
// change.
TEST(Identity, GroupNamesMapToUnixGroups)
{
    GroupSettingsGuard guard;
    const struct {
        const char16_t* name;
        const char* want;
    } cases[] = {
        {u"VELMORANTICS_ZENT_APPROVER", "velmorantics-zent-approver"},
        {u"VELMORANTICS_ZENT_LIMITED_USER", "velmorantics-zent-limited-user"},
        {u" Lab_Staff ", "lab-staff"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unix_group_name(c.name), c.want);
    GroupSettings s;
    s.group_names[u"VELMORANTICS_ZENT_APPROVER"] = "qa";
    set_group_settings(s);
    EXPECT_EQ(unix_group_name(u"VELMORANTICS_ZENT_APPROVER"), "qa");
    EXPECT_EQ(unix_group_name(u"VELMORANTICS_ZENT_DATA_READER"), "velmorantics-zent-data-reader");
}

TEST(Identity, MembershipAndAdministrators)
{
    GroupSettingsGuard guard;
    FakeIdentity id;
    // These are Unix names, while the questions below use program names, so a match proves that
    // the mapping ran first.
    id.groups = {"anna", "velmorantics-zent-approver", "lab"};
    EXPECT_EQ(current_user_name(), CString(u"anna"));
    EXPECT_TRUE(est_membre_groupe(u"VELMORANTICS_ZENT_APPROVER"));
    EXPECT_FALSE(est_membre_groupe(u"VELMORANTICS_ZENT_DATA_READER"));
    EXPECT_FALSE(est_membre_groupe(u""));
    EXPECT_FALSE(est_administrateur());

    const struct {
        std::vector<std::string> groups;
        bool superuser;
        bool admin;
    } cases[] = {
        {{"anna", "sudo"}, false, true}, // an administrator without elevation still counts
        {{"wheel"}, false, true},
        {{"anna"}, true, true},
        {{"sudoers", "administrators"}, false, false}, // names must match exactly
    };
    // The same fake is changed in place between calls, so an answer remembered from an earlier
    // case would fail here.
    for (const auto& c : cases) {
        id.groups = c.groups;
        id.superuser = c.superuser;
        EXPECT_EQ(est_administrateur(), c.admin) << c.groups.front();
    }
    GroupSettings s;
    // A configured list replaces the default one instead of adding to it: "sudo" counted above and
    // no longer does.
    s.administrator_groups = {"lab-admins"};
    set_group_settings(s);
    // Superuser alone makes an administrator, as the third case shows, so it must be off for the
    // groups to decide.
    id.superuser = false;
    id.groups = {"sudo"};
    EXPECT_FALSE(est_administrateur());
    id.groups = {"lab-admins"};
    EXPECT_TRUE(est_administrateur());
}

TEST(Identity, SystemAnswersAreConsistent)
{
    // This asks the real machine, so it checks only relations that hold whoever runs it, such as a
    // listed group having an id.
    const IdentitySource& sys = system_identity();
    EXPECT_FALSE(sys.user_name().IsEmpty());
    const auto groups = sys.group_names();
    // Must stop the test when empty, since front() on an empty vector is undefined.
    ASSERT_FALSE(groups.empty());
    EXPECT_TRUE(sys.group_id(groups.front()).has_value());
    EXPECT_FALSE(sys.group_id("no-such-group-zent-test").has_value());
    // Every Debian machine has root's home; a name nobody has has none.
    EXPECT_EQ(sys.home_folder(u"root"), std::optional<CString>(u"/root"));
    EXPECT_FALSE(sys.home_folder(u"no-such-user-zent-test").has_value());
    EXPECT_FALSE(sys.home_folder(u"").has_value());
    EXPECT_FALSE(sys.machine_name().IsEmpty());
}

// Keeps the setuid, setgid and sticky bits along with the permissions and drops the file type:
// 0100660 gives 0660. lstat reports a link itself, not its target.
mode_t mode_of(const std::filesystem::path& p)
{
    struct stat st {};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// An unprivileged process may give its files only to a group it belongs to, so the tests share
// with this one.
gid_t own_group() { return getegid(); }

// Empty when the group database has no entry for the id.
std::string own_group_name()
{
    const group* g = getgrgid(own_group());
    return g ? g->gr_name : std::string();
}

TEST(SharedAccess, FilesAndFoldersGoToTheProgramGroupAndNoOneElse)
{
    GroupSettingsGuard guard;
    FakeIdentity id;
    GroupSettings s;
    s.program_group = own_group_name();
    set_group_settings(s);
    // Without this entry the fake knows no such group and sharing would report failure.
    id.ids[s.program_group] = own_group();

    TempFolder root;
    const auto file = root.write("audit.log", "x");
    // Set explicitly because the mode at creation depends on the umask; sharing must then take
    // 0666 down to 0660.
    chmod(file.c_str(), 0666);
    EXPECT_TRUE(share_with_program_group(from_fs_path(file)));
    EXPECT_EQ(mode_of(file), 0660u);

    const auto folder = root / "Zent_Velmorantics";
    // With no umask, no bit is masked by chance and the modes below come from make_shared_folder
    // alone. The umask belongs to the whole process, hence the restore right after.
    const mode_t old_mask = umask(0);
    EXPECT_TRUE(make_shared_folder(from_fs_path(folder / "sub")));
    umask(old_mask);
    // A level made on the way holds what several users make there: sticky.
    EXPECT_EQ(mode_of(folder), 03770u);
    // The requested folder has setgid (02000) plus 0770, so new entries inherit its group, but not
    // the sticky bit (01000) its parent received.
    EXPECT_EQ(mode_of(folder / "sub"), 02770u);
    EXPECT_TRUE(make_shared_folder(from_fs_path(folder))); // already there
}

// Whoever writes a new file into a shared folder, with whatever umask, leaves
// it to the group; a file elsewhere, or one that existed, keeps its mode.
TEST(SharedAccess, NewFilesInASharedFolderFollowTheSharedRule)
{
    GroupSettingsGuard guard;
    FakeIdentity id;
    GroupSettings s;
    s.program_group = own_group_name();
    set_group_settings(s);
    id.ids[s.program_group] = own_group();

    TempFolder root;
    const auto shared = root / "Zent_Velmorantics";
    ASSERT_TRUE(make_shared_folder(from_fs_path(shared)));
    // Under 022 an ordinary new file gets 0666 less 022, that is 0644, so 0660 can only come from
    // the shared rule.
    const mode_t old_mask = umask(022);
    for (const UINT mode : {UINT(CFile::modeCreate | CFile::modeWrite),
                            UINT(CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite)}) {
        SCOPED_TRACE(mode);
        for (const auto& folder : {shared, root.path()}) {
            // The open mode is part of the name, so each pass creates a new file instead of
            // reopening the previous one.
            const auto path = folder / ("f" + std::to_string(mode));
            {
                CFile f(from_fs_path(path), mode);
                f.Write("x", 1);
                f.Close();
            }
            EXPECT_EQ(mode_of(path), folder == shared ? 0660u : 0644u);
        }
    }
    const auto kept = root.write("Zent_Velmorantics/kept", "x");
    // 0600 differs from both results above, so either rule applied to an existing file would show.
    chmod(kept.c_str(), 0600);
    atomic_write(from_fs_path(kept), std::string_view("y"));
    umask(old_mask);
    EXPECT_EQ(mode_of(kept), 0600u);
}

// A false result may still have narrowed the mode: with the group unknown, 0666 becomes 0660.
TEST(SharedAccess, FailuresNeverLeaveAFileMoreOpen)
{
    GroupSettingsGuard guard;
    FakeIdentity id; // knows no group at all
    TempFolder root;
    const auto file = root.write("accounts.lock", "x");
    chmod(file.c_str(), 0666);
    EXPECT_FALSE(share_with_program_group(from_fs_path(file))); // group unknown
    EXPECT_EQ(mode_of(file), 0660u);                            // still closed to others

    EXPECT_FALSE(share_with_program_group(from_fs_path(root / "missing")));
    const auto link = root / "link";
    std::filesystem::create_symlink(file, link);
    // Had the link been followed, others would have lost their read bit as above; an unchanged
    // 0644 shows the target was left alone.
    chmod(file.c_str(), 0644);
    EXPECT_FALSE(share_with_program_group(from_fs_path(link))); // links are refused
    EXPECT_EQ(mode_of(file), 0644u);
}

} // namespace
