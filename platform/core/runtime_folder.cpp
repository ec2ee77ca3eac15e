#include "platform/core/runtime_folder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder of this user that nobody else may enter or change (not a link).
bool private_folder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

CString user_runtime_folder()
{
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && private_folder(run))
        return CString::FromUtf8(run);
    const std::string own = "/tmp/zent-" + std::to_string(::geteuid());
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return private_folder(own) ? CString::FromUtf8(own) : CString();
}
