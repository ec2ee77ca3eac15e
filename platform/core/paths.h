#pragma once
// The program's well-known folders and the one way to join paths.
//
// Where each folder of the original platform lives on Linux (the only place
// these defaults are decided):
//   common application data   $ZENT_COMMON_DATA, else /var/lib/zent
//                             (made at installation, owned by the program's
//                             group, setgid, mode 2770)
//   common documents          <common application data>/Documents
//   user application data     $XDG_DATA_HOME, else ~/.local/share
//   Documents                 XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs,
//                             else the home folder (as `xdg-user-dir DOCUMENTS`);
//                             where the file choosers open first (chooser_folder.h)
//   desktop                   XDG_DESKTOP_DIR of the same file, else ~/Desktop
//   program folder            the folder of the running executable
//   system settings           $ZENT_SYSTEM_SETTINGS, else /etc/zent: the
//                             machine's own copy of the settings file, read at
//                             start-up before the data folder is known (where
//                             the original platform used its Windows folder)
// Paths use '/' only; nothing here writes a backslash.

#include "platform/core/cstring.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class Folder { common_app_data, user_app_data, documents, common_documents, desktop, program, system_settings };

class Paths {
public:
    struct Folders {
        CString common_app_data;
        CString user_app_data;
        CString documents;
        CString common_documents;
        CString desktop;
        CString program;
        CString system_settings;
    };
    // Reads an environment variable; nothing when unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    explicit Paths(Folders folders) : m_folders(std::move(folders)) {}

    // The folders of this user and machine from the environment (the process's
    // own by default).
    static Paths from_environment(const Environment& env = {});

    const CString& folder(Folder which) const;
    const Folders& folders() const { return m_folders; }

private:
    Folders m_folders;
};

// `folder` and `name` with exactly one '/' between them; `name` alone when
// `folder` is empty.
CString join_path(const CString& folder, const CString& name);

// Conversions at the OS boundary (file names are UTF-8).
std::filesystem::path to_fs_path(const CString& path);
CString from_fs_path(const std::filesystem::path& path);

// The folders in force: from the environment until set_paths installs others.
const Paths& paths();
void set_paths(std::optional<Paths> paths);
