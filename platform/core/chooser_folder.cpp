/*
 * Picks a file chooser's starting folder by testing candidates in order of preference, with the
 * account database standing in for an unset or empty HOME.
 */
#include "platform/core/chooser_folder.h"

#include "platform/core/paths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

std::string account_home_folder()
{
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // The entry's strings live in the local buffer; returning a std::string copies the path out
    // before the buffer goes.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

CString file_chooser_folder(const CString& asked, const CString& last_used)
{
    const char* home_variable = std::getenv("HOME");
    const CString home = CString::FromUtf8(home_variable && *home_variable ? home_variable : account_home_folder());
    const CString& documents = paths().folder(Folder::documents);
    for (const CString* folder : {&asked, &last_used, &documents, &home}) {
        // The error_code form makes a missing or unreachable folder count as no folder instead of
        // throwing.
        std::error_code ec;
        if (!folder->IsEmpty() && std::filesystem::is_directory(to_fs_path(*folder), ec))
            return *folder;
    }
    return {};
}
