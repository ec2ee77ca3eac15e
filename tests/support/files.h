#pragma once
// File helpers for tests: whole-file reads and writes, and a fresh temporary
// folder that is removed with its content when the test ends.

#include "platform/core/paths.h"

#include <filesystem>
#include <string>
#include <string_view>

std::string read_file(const std::filesystem::path& file);
// Writes `bytes` to `file`, replacing it; the folder must exist.
void write_file(const std::filesystem::path& file, std::string_view bytes);

// Every folder of the program under `root`: root/common, root/common/Documents,
// root/home/.local/share, root/home/Documents, root/home/Desktop, root/program, root/etc.
Paths paths_under_root(const std::filesystem::path& root);

// A fresh folder under the system's temporary folder, named after the running
// test so a leftover tells which test left it, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "zent");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    // Writes `content` to the file `name` (relative), creating its folders.
    std::filesystem::path write(const std::string& name, std::string_view content) const;

private:
    std::filesystem::path m_path;
};
