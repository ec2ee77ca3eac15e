/*
 * Works out the well-known folders from environment variables, the account's home folder and the
 * desktop's user-dirs file, and keeps one set of them for the whole process. The first call of
 * paths() builds the set under a mutex, and later calls return the same object until set_paths
 * replaces it. The variables are read through a function the caller may supply, so the same rules
 * can be applied to an environment other than the process's own.
 */
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"
#include "platform/core/user_dirs.h"

#include "platform/core/chooser_folder.h"

#include <cstdlib>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> process_env(const char* name)
{
    const char* v = std::getenv(name);
    // An empty variable counts as unset: with HOME="" the account's home folder is used, where an
    // empty home would give "/.config".
    if (!v || !*v)
        return std::nullopt;
    return std::string(v);
}

std::string home_folder(const Paths::Environment& env)
{
    if (auto home = env("HOME"))
        return *home;
    return account_home_folder();
}

std::optional<std::string> user_dir(const std::string& config_home, const std::string& home, const std::string& key)
{
    std::string text;
    int error = 0;
    (void)read_regular_file(config_home + "/user-dirs.dirs", text, error, 1 << 20);
    return user_dir_entry(text, home, key);
}

std::string program_folder()
{
    std::error_code ec;
    // The kernel's link to the running executable, so the folder depends neither on the working
    // directory nor on how the program was called.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

std::mutex g_mutex;
// Empty until the first paths() and again after set_paths(std::nullopt), which makes the next
// paths() read the environment anew.
std::optional<Paths> g_paths;

} // namespace

Paths Paths::from_environment(const Environment& given)
{
    const Environment env = given ? given : Environment(process_env);
    const std::string home = home_folder(env);
    const std::string config_home = env("XDG_CONFIG_HOME").value_or(home + "/.config");
    Folders f;
    const std::string common = env("ZENT_COMMON_DATA").value_or("/var/lib/zent");
    f.common_app_data = CString::FromUtf8(common);
    f.common_documents = join_path(f.common_app_data, u"Documents");
    f.user_app_data = CString::FromUtf8(env("XDG_DATA_HOME").value_or(home + "/.local/share"));
    // As the desktop's own `xdg-user-dir DOCUMENTS`: the home folder when the
    // user has no documents folder of their own.
    f.documents = CString::FromUtf8(user_dir(config_home, home, "XDG_DOCUMENTS_DIR").value_or(home));
    f.desktop = CString::FromUtf8(user_dir(config_home, home, "XDG_DESKTOP_DIR").value_or(home + "/Desktop"));
    f.program = CString::FromUtf8(program_folder());
    f.system_settings = CString::FromUtf8(env("ZENT_SYSTEM_SETTINGS").value_or("/etc/zent"));
    return Paths(std::move(f));
}

const CString& Paths::folder(Folder which) const
{
    switch (which) {
    case Folder::common_app_data:
        return m_folders.common_app_data;
    case Folder::user_app_data:
        return m_folders.user_app_data;
    case Folder::documents:
        return m_folders.documents;
    case Folder::common_documents:
        return m_folders.common_documents;
    case Folder::desktop:
        return m_folders.desktop;
    case Folder::system_settings:
        return m_folders.system_settings;
    // Leaves the switch for the return below, which also serves a value that is none of the
    // enumerators.
    case Folder::program:
        break;
    }
    return m_folders.program;
}

CString join_path(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    CString result = folder;
    // "/a/" and "/b" lose one slash, "/a" and "b" gain one, and both give "/a/b". An empty name
    // counts as not starting with a slash, so "/a" becomes "/a/".
    const bool ends = result.view().back() == u'/';
    const bool starts = !name.IsEmpty() && name.view().front() == u'/';
    if (ends && starts)
        result += name.Mid(1);
    else if (ends || starts)
        result += name;
    else
        result += u'/' + name;
    return result;
}

fs::path to_fs_path(const CString& path) { return fs::path(path.ToUtf8()); }

CString from_fs_path(const fs::path& path) { return CString::FromUtf8(path.string()); }

const Paths& paths()
{
    std::lock_guard lock(g_mutex);
    if (!g_paths)
        g_paths = Paths::from_environment();
    return *g_paths;
}

void set_paths(std::optional<Paths> paths)
{
    std::lock_guard lock(g_mutex);
    g_paths = std::move(paths);
}
