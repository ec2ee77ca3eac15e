#include "platform/core/shared_access.h"

#include "platform/core/identity.h"
#include "platform/core/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool share_with_program_group(const CString& path, bool own_files)
{
    const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool ok = false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        ok = true;
        const auto gid = identity().group_id(group_settings().program_group);
        if (!gid || (static_cast<gid_t>(*gid) != st.st_gid && ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(*gid)) != 0))
            ok = false;
        const mode_t dossier = S_ISGID | S_IRWXU | S_IRWXG | (own_files ? S_ISVTX : 0);
        const mode_t mode = S_ISDIR(st.st_mode) ? dossier : (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
        if (::fchmod(fd, mode) != 0)
            ok = false;
    }
    ::close(fd);
    return ok;
}

bool make_shared_folder(const CString& folder, bool own_files)
{
    namespace fs = std::filesystem;
    // Each missing level is made here, never with the process's umask, so no
    // level is left open to other users.
    const fs::path target = fs::path(folder.ToUtf8()).lexically_normal();
    fs::path level;
    for (const auto& part : target) {
        level /= part;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(level, ec)))
            continue;
        if (::mkdir(level.c_str(), S_IRWXU | S_IRWXG) != 0 && errno != EEXIST)
            return false;
        // A level made on the way holds what several users make there:
        // each one's is that user's alone to rename or remove.
        share_with_program_group(from_fs_path(level), level != target || own_files);
    }
    std::error_code ec;
    return fs::is_directory(target, ec) && share_with_program_group(folder, own_files);
}
