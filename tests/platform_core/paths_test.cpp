/*
 * Checks how paths are joined, where each Folder value leads, and how the whole set can be moved
 * under one root. Paths::from_environment receives a lookup function, so most cases describe a
 * desktop with a small map and leave the real environment alone. The user's own folders may also
 * come from a user-dirs.dirs file in the configuration folder, which the tests write themselves.
 * Only the last test replaces the process-wide paths, and it must clear them again at its end.
 */
#include "platform/core/paths.h"
#include "platform/core/user_dirs.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The map is captured by value, so the returned function stays usable after the argument is gone.
// An absent name gives nullopt, which keeps an unset variable distinct from one set to an empty
// string.
Paths::Environment environment(std::map<std::string, std::string> values)
{
    return [values](const char* name) -> std::optional<std::string> {
        const auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

// Only the seam is adjusted: a slash is added when neither side has one and dropped when both do.
// An empty folder returns the name as it is, since "/zent.ini" would point at the root.
TEST(Paths, JoinUsesExactlyOneSlash)
{
    const struct {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* want;
    } cases[] = {
        {u"/var/lib/zent", u"Zent_Velmorantics", u"/var/lib/zent/Zent_Velmorantics"},
        {u"/var/lib/zent/", u"a.log", u"/var/lib/zent/a.log"},
        {u"/var/lib/zent", u"/a.log", u"/var/lib/zent/a.log"},
        {u"/var/lib/zent/", u"/a.log", u"/var/lib/zent/a.log"},
        {u"", u"zent.ini", u"zent.ini"},
        {u"dir", u"sub/file", u"dir/sub/file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(join_path(c.folder, c.name), CString(c.want));
}

TEST(Paths, DefaultsFollowTheDesktopConventions)
{
    const Paths p = Paths::from_environment(environment({{"HOME", "/home/anna"}}));
    EXPECT_EQ(p.folder(Folder::common_app_data), CString(u"/var/lib/zent"));
    EXPECT_EQ(p.folder(Folder::common_documents), CString(u"/var/lib/zent/Documents"));
    EXPECT_EQ(p.folder(Folder::user_app_data), CString(u"/home/anna/.local/share"));
    // No documents folder of the user's own: the home folder, as the desktop's
    // xdg-user-dir answers.
    EXPECT_EQ(p.folder(Folder::documents), CString(u"/home/anna"));
    EXPECT_EQ(p.folder(Folder::desktop), CString(u"/home/anna/Desktop"));
    // This folder depends on where the test binary is, so no fixed value can be expected.
    EXPECT_FALSE(p.folder(Folder::program).IsEmpty());
    EXPECT_EQ(p.folder(Folder::system_settings), CString(u"/etc/zent"));
    const Paths q = Paths::from_environment(environment({{"HOME", "/home/anna"}, {"ZENT_SYSTEM_SETTINGS", "/srv/etc"}}));
    EXPECT_EQ(q.folder(Folder::system_settings), CString(u"/srv/etc"));
}

TEST(Paths, EnvironmentAndUserDirsOverrideTheDefaults)
{
    TempFolder config;
    // $HOME is replaced by the HOME value, so the desktop becomes /home/anna/Bureau. The documents
    // entry holds backslash-escaped quotes in the file, which must be read back as plain quotes.
    config.write("user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                   "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                   "XDG_DOCUMENTS_DIR=\"/data/anna/Docs \\\"x\\\"\"\n"
                                   "XDG_MUSIC_DIR=\"$HOME/\"\n");
    const Paths p = Paths::from_environment(environment({{"HOME", "/home/anna"},
                                                         {"XDG_CONFIG_HOME", config.path().string()},
                                                         {"XDG_DATA_HOME", "/srv/anna/data"},
                                                         {"ZENT_COMMON_DATA", "/srv/zent"}}));
    EXPECT_EQ(p.folder(Folder::common_app_data), CString(u"/srv/zent"));
    // Derived from ZENT_COMMON_DATA, so moving the common data moves the shared documents with it.
    EXPECT_EQ(p.folder(Folder::common_documents), CString(u"/srv/zent/Documents"));
    EXPECT_EQ(p.folder(Folder::user_app_data), CString(u"/srv/anna/data"));
    EXPECT_EQ(p.folder(Folder::desktop), CString(u"/home/anna/Bureau"));
    EXPECT_EQ(p.folder(Folder::documents), CString(u"/data/anna/Docs \"x\""));

    // A folder set to the home folder itself, or to a relative path, is not configured.
    config.write("user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_DOCUMENTS_DIR=\"Docs\"\n");
    const Paths q = Paths::from_environment(
        environment({{"HOME", "/home/anna"}, {"XDG_CONFIG_HOME", config.path().string()}}));
    // The two fallbacks differ: a rejected desktop entry gives the Desktop folder under home, a
    // rejected documents entry gives home itself.
    EXPECT_EQ(q.folder(Folder::desktop), CString(u"/home/anna/Desktop"));
    EXPECT_EQ(q.folder(Folder::documents), CString(u"/home/anna"));
}

// Trailing slashes must not count, whether they come from HOME or from the entry. With HOME
// "/home/anna//", the entry "/home/anna" is a different string but the same folder, so it gives no
// value.
TEST(Paths, AUserDirSetToTheHomeFolderIsNotConfiguredHoweverHomeIsWritten)
{
    struct Cas {
        const char* home;
        const char* entree;
    };
    for (const Cas& c : {Cas{"/home/anna/", "$HOME"}, Cas{"/home/anna/", "$HOME/"}, Cas{"/home/anna//", "/home/anna"},
                         Cas{"/home/anna", "$HOME//"}}) {
        SCOPED_TRACE(std::string(c.home) + " " + c.entree);
        // Builds one complete line of the file, quotes included, because user_dir_entry takes the
        // file's text rather than a path.
        const std::string texte = std::string("XDG_DESKTOP_DIR=\"") + c.entree + "\"\n";
        EXPECT_EQ(user_dir_entry(texte, c.home, "XDG_DESKTOP_DIR"), std::nullopt);
    }
}

TEST(Paths, TestsPointEveryFolderUnderOneRoot)
{
    TempFolder root;
    // Replaces the paths for the whole process, which paths() then returns.
    set_paths(paths_under_root(root.path()));
    for (const Folder f : {Folder::common_app_data, Folder::user_app_data, Folder::documents, Folder::common_documents,
                           Folder::desktop, Folder::program, Folder::system_settings}) {
        const std::string folder = paths().folder(f).ToUtf8();
        // rfind with position 0 can match only at the start, so this is a prefix test. The added
        // slash rejects the root itself and a sibling whose name merely begins the same way.
        EXPECT_EQ(folder.rfind(root.path().string() + "/", 0), 0u) << folder;
        EXPECT_EQ(folder.find('\\'), std::string::npos);
    }
    EXPECT_EQ(to_fs_path(paths().folder(Folder::documents)), root.path() / "home/Documents");
    // Later tests in the same process would otherwise keep resolving folders under this test's
    // root.
    set_paths(std::nullopt);
}

} // namespace
