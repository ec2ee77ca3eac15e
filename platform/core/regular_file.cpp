/*
 * Opens, reads, checks and removes files by path so that only regular files are touched. Opening
 * checks the name, opens it without waiting and checks the descriptor again, since the name can
 * change in between; whole-file reads go through that same opening. Replacement and removal share
 * one check that resolves an allowed link to its target. A process-wide set of protected paths,
 * guarded by a mutex, makes opens for writing and replacements fail with EACCES until the path is
 * released.
 */
#include "platform/core/regular_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Expects a mode already found not to be regular; a regular one would also give ENXIO.
int refusal_for(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : ENXIO;
}

bool is_link(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The name a protected file is known by: its resolved path when it has one.
std::string protection_key(const std::string& path)
{
    // Resolving gives a link and its target the same key, so protecting one protects the other.
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::mutex& protection_mutex()
{
    static std::mutex m;
    return m;
}

std::set<std::string>& protected_files()
{
    static std::set<std::string> files;
    return files;
}

} // namespace

std::string folder_of_path(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/" rather than an empty string; "a/b/c" gives "a/b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool folder_writable_by_others(const std::string& folder)
{
    struct stat st {};
    // Mode 0775 & 0022 is 0020, so true; 0755 gives 0. The sticky bit is not considered, so a 1777
    // folder counts as shared.
    return ::stat(folder.c_str(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool written_only_by_this_user(int fd, const std::string& path)
{
    struct stat st {};
    struct stat name {};
    // Inode numbers are unique only within one device, so both must match to show that the name
    // still leads to the open file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        ::lstat(path.c_str(), &name) != 0 || !S_ISREG(name.st_mode) || name.st_ino != st.st_ino ||
        name.st_dev != st.st_dev)
        return false;
    // A 0664 file therefore passes in a 0700 folder but not in a 0750 one.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    struct stat folder {};
    return ::stat(folder_of_path(path).c_str(), &folder) == 0 && folder.st_uid == ::geteuid() &&
           (folder.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

int open_regular(const std::string& path, int flags, mode_t mode)
{
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    const bool shared = folder_writable_by_others(folder_of_path(path));
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = refusal_for(st.st_mode);
            return -1;
        }
    } else {
        // Saved first because is_link calls lstat, which can overwrite errno.
        const int e = errno;
        // Creating through a dangling link would make its target wherever
        // the link points.
        if (e != ENOENT || !(flags & O_CREAT) || is_link(path)) {
            errno = e;
            return -1;
        }
    }
    // The stat above followed the link, so a link to a regular file gets this far. O_NOFOLLOW
    // below covers a link put there after this check.
    if (shared && is_link(path)) {
        errno = EACCES;
        return -1;
    }
    if (writes && unread_file_protected(path)) {
        errno = EACCES;
        return -1;
    }
    // O_TRUNC is held back so that nothing is emptied before the descriptor is checked; O_NONBLOCK
    // keeps a pipe swapped in at the name from stalling the open.
    const int os_flags = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (shared ? O_NOFOLLOW : 0);
    const int fd = ::open(path.c_str(), os_flags, mode);
    if (fd < 0) {
        // O_NOFOLLOW reports a link as ELOOP; callers get the same EACCES as from the earlier
        // check.
        if (errno == ELOOP && shared)
            errno = EACCES;
        return -1;
    }
    // The name may have changed between the check and the open.
    const int opened = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : refusal_for(st.st_mode);
    if (opened) {
        const int e = opened;
        ::close(fd);
        errno = e;
        return -1;
    }
    // F_SETFL replaces the status flags, so they are read first and only O_NONBLOCK is dropped;
    // O_APPEND, for one, survives. Truncation comes last and acts on the descriptor, hence on the
    // very file that was checked.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int check_replaceable(const std::string& path, std::string& target)
{
    target = path;
    struct stat link {};
    const bool named = ::lstat(path.c_str(), &link) == 0;
    if (!named)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(link.st_mode)) {
        // A planted link would make this write replace another file.
        if (folder_writable_by_others(folder_of_path(path)))
            return EACCES;
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            return errno;  // dangling: refused rather than made
        target = resolved;
    }
    if (const int e = check_replace_target(target))
        return e;
    return unread_file_protected(target) ? EACCES : 0;
}

int check_replace_target(const std::string& target)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    return S_ISREG(st.st_mode) ? 0 : refusal_for(st.st_mode);
}

int remove_replaceable(const std::string& path, OwnLink link)
{
    const int saved = errno;
    std::string target;
    // `target` differs from `path` only when the name is an allowed link. The unlink below takes
    // `path`, so the link goes and its target stays.
    int result = check_replaceable(path, target);
    if (result == 0 && target != path && link == OwnLink::keep)
        result = ELOOP;
    if (result == 0 && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        result = errno;
    errno = saved;
    return result;
}

bool read_regular_file(const std::string& path, std::string& bytes, int& os_error, std::size_t limit, int extra_flags)
{
    bytes.clear();
    os_error = 0;
    const int fd = open_regular(path, O_RDONLY | extra_flags);
    if (fd < 0) {
        os_error = errno;
        return false;
    }
    struct stat st {};
    // Refuses an oversized file before reading any of it. The loop checks again because a file can
    // grow meanwhile or report a smaller size than it delivers.
    if (::fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        os_error = EFBIG;
        return false;
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            os_error = errno;
            break;
        }
        if (n == 0)
            break;
        // The limit is inclusive: with a limit of 10, ten bytes pass and an eleventh gives EFBIG.
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            os_error = EFBIG;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // A failed read leaves no partial content for the caller to mistake for the whole file.
    if (os_error)
        bytes.clear();
    return os_error == 0;
}

bool read_regular_file(const CString& path, std::string& bytes, int& os_error, std::size_t limit, int extra_flags)
{
    return read_regular_file(path.ToUtf8(), bytes, os_error, limit, extra_flags);
}

void protect_unread_file(const CString& path)
{
    if (path.IsEmpty())
        return;
    // The key is worked out before locking, so the mutex is not held during file system calls.
    const std::string key = protection_key(path.ToUtf8());
    std::lock_guard<std::mutex> lock(protection_mutex());
    protected_files().insert(key);
}

void release_unread_file(const CString& path)
{
    if (path.IsEmpty())
        return;
    const std::string key = protection_key(path.ToUtf8());
    std::lock_guard<std::mutex> lock(protection_mutex());
    protected_files().erase(key);
}

bool unread_file_protected(const std::string& path)
{
    std::lock_guard<std::mutex> lock(protection_mutex());
    // Spares each open for writing the path resolution while nothing is protected.
    if (protected_files().empty())
        return false;
    return protected_files().count(protection_key(path)) != 0;
}
