#include "platform/core/file.h"
#include "platform/core/shared_access.h"

#include "platform/core/file_lock.h"
#include "platform/core/regular_file.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folder_of(const std::string& path)
{
    return folder_of_path(path);
}

// A shared folder (group-owned, set-group-id, as make_shared_folder makes
// them): the files of every user of the program. A new file there follows
// the shared-file rule, read and written by the group, whatever the umask of
// the user who made it.
bool shared_folder(const std::string& folder)
{
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID) && (st.st_mode & S_IWGRP);
}

void give_new_file_its_mode(int fd, const std::string& folder)
{
    // In a shared folder of each user's own files (sticky), read by the
    // group and written by its owner alone.
    struct stat st {};
    if (shared_folder(folder))
        (void)::fchmod(fd, ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX)
                               ? S_IRUSR | S_IWUSR | S_IRGRP
                               : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP);
}

// The name part of a temporary file made by open_temporary for `base`:
// "." + base + "." + 12 hex digits + ".tmp".
bool is_own_temporary(const std::string& name, const std::string& base)
{
    const size_t hex = 12;
    if (name.size() != 1 + base.size() + 1 + hex + 4 || name[0] != '.' || name.compare(1, base.size(), base) != 0 ||
        name[1 + base.size()] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    for (size_t i = 2 + base.size(); i < 2 + base.size() + hex; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])) || std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string base_of_temporary(const std::string& target)
{
    std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    if (base.size() > 200)
        base.resize(200);
    return base;
}

std::string temporary_name(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%04x.tmp", static_cast<unsigned>(random()), counter++ & 0xFFFF);
    return folder_of(target) + "/." + base_of_temporary(target) + suffix;
}

// The temporary is locked (hold_open_file_lock) for as long as its writer
// has it open, so that the next writer of the file can tell a temporary left
// by a writer that died from one still being written. Where the file system
// allows, the file is made nameless, locked, then named, so that no other
// copy ever sees it unlocked.
int open_nameless_temporary(const std::string& target, std::string& name)
{
    const int fd = ::open(folder_of(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (!hold_open_file_lock(fd)) {
        ::close(fd);
        return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporary_name(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        if (errno != EEXIST)
            break;
    }
    ::close(fd);
    return -1;
}

// Opens a new file beside target under a name nobody else uses. The mode
// 0666 lets the umask decide, as for a file created in place.
int open_temporary(const std::string& target, std::string& name)
{
    const int nameless = open_nameless_temporary(target, name);
    if (nameless >= 0)
        return nameless;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporary_name(target);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            (void)hold_open_file_lock(fd);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Removes the temporaries of `target` whose writer is gone: a save killed
// before its rename leaves one, which only the next save of the file can
// recognise as its own. Temporaries still locked by their writer are kept.
void remove_dead_temporaries(const std::string& target)
{
    const std::string base = base_of_temporary(target);
    DIR* dir = ::opendir(folder_of(target).c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!is_own_temporary(name, base))
            continue;
        const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !open_file_lock_held(fd))
            (void)::unlinkat(::dirfd(dir), name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

int lock_for_share(UINT flags)
{
    switch (flags & 0x70) {
    case CFile::shareDenyNone: return 0;
    case CFile::shareDenyWrite: return LOCK_SH;
    default: return LOCK_EX;  // compatibility, exclusive, deny-read
    }
}

} // namespace

CFile::CFile(const CString& path, UINT open_flags)
{
    CFileException error;
    if (!Open(path, open_flags, &error))
        throw error;
}

CFile::~CFile()
{
    if (m_hFile == hFileNull)
        return;
    // A file being replaced is only put in place when its writer got through
    // without an exception; a failed close cannot be reported from here, and
    // leaves the former file as it was.
    if (!m_temporary.empty() && std::uncaught_exceptions() > m_exceptions_at_open) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (...) {
        Abort();
    }
}

bool CFile::Open(const CString& path, UINT flags, CFileException* error)
{
    auto fail = [&](int os_error) {
        int cause = CFileException::OsErrorToException(os_error);
        // A missing folder is a bad path, a missing file in an existing folder is not found.
        if (os_error == ENOENT && !path.IsEmpty()) {
            struct stat folder {};
            if (::stat(folder_of(path.ToUtf8()).c_str(), &folder) != 0)
                cause = CFileException::badPath;
        }
        if (error)
            *error = CFileException(cause, os_error, path);
        return false;
    };
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = path;
    m_temporary.clear();
    m_target.clear();
    m_no_sync = false;
    m_no_follow = false;
    if (path.IsEmpty())
        return fail(ENOENT);
    std::string name = path.ToUtf8();
    const UINT access = flags & 3;
    const bool writes = access == modeWrite || access == modeReadWrite;
    const bool replaces = writes && (flags & modeCreate) && !(flags & modeNoTruncate);

    if (replaces) {
        // Only a regular file is replaced: a link is followed to one (never
        // in a folder others write to, where it may have been planted), and a
        // folder, device, pipe or socket at the name is refused.
        std::string target;
        struct stat at {};
        const bool no_follow = (flags & modeNoFollow) != 0;
        const bool link_at_name = no_follow && ::lstat(name.c_str(), &at) == 0 && S_ISLNK(at.st_mode);
        if (link_at_name) {
            // The link itself goes at the rename, never the file it leads to.
            if (unread_file_protected(name))
                return fail(EACCES);
            target = name;
        } else if (const int refused = check_replaceable(name, target)) {
            return fail(refused);
        }
        name = target;
        struct stat old {};
        const bool exists = !link_at_name && ::stat(name.c_str(), &old) == 0;
        if (exists && ::access(name.c_str(), W_OK) != 0)
            return fail(errno);
        if (exists) {
            // Honour the sharing of whoever has the old file open.
            const int lock_fd = open_regular(name, O_RDONLY);
            if (lock_fd >= 0 && ::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                ::close(lock_fd);
                return fail(e);
            }
            if (lock_fd >= 0)
                ::close(lock_fd);
        }
        std::string temporary;
        const int fd = open_temporary(name, temporary);
        if (fd < 0)
            return fail(errno);
        remove_dead_temporaries(name);
        if (flags & modeOwnFile)
            (void)::fchmod(fd, S_IRUSR | S_IWUSR | S_IRGRP);
        else if (exists)
            (void)::fchmod(fd, old.st_mode & 07777);
        else
            give_new_file_its_mode(fd, folder_of(name));
        m_hFile = fd;
        m_temporary = temporary;
        m_target = name;
        m_no_sync = (flags & osNoSync) != 0;
        m_no_follow = no_follow;
        m_exceptions_at_open = std::uncaught_exceptions();
        return true;
    }

    int os_flags = O_CLOEXEC;
    os_flags |= access == modeWrite ? O_WRONLY : access == modeReadWrite ? O_RDWR : O_RDONLY;
    if (flags & modeCreate)
        os_flags |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    if (flags & modeNoFollow)
        os_flags |= O_NOFOLLOW;
    const bool existed = (flags & modeCreate) && ::access(name.c_str(), F_OK) == 0;
    const int fd = open_regular(name, os_flags, 0666);
    if (fd < 0)
        return fail(errno);
    if ((flags & modeCreate) && !existed)
        give_new_file_its_mode(fd, folder_of(name));
    const int lock = lock_for_share(flags);
    if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(e);
    }
    m_hFile = fd;
    m_exceptions_at_open = std::uncaught_exceptions();
    return true;
}

void CFile::throw_errno(int os_error) const
{
    CFileException::ThrowOsError(os_error, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from)
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (r < 0)
        throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    const off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0)
        throw_errno(errno);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetLength() const
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        throw_errno(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t length)
{
    if (m_hFile == hFileNull)
        throw CFileException(CFileException::invalidFile, -1, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0)
        throw_errno(errno);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (::fdatasync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        throw_errno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    m_hFile = hFileNull;
    if (m_temporary.empty()) {
        if (::close(fd) != 0 && errno != EINTR)
            throw_errno(errno);
        return;
    }
    // Data on disk first, then the name: a crash leaves the old file or the
    // new one, never a part. The temporary is closed (and its lock let go)
    // only once renamed, so no other writer takes it for a dead one.
    int os_error = 0;
    if (!m_no_sync && ::fdatasync(fd) != 0 && errno != EINVAL)
        os_error = errno;
    // What the name is now, not what it was at the open: a device or a pipe
    // put there meanwhile is never replaced.
    if (!os_error) {
        struct stat at {};
        const bool link = m_no_follow && ::lstat(m_target.c_str(), &at) == 0 && S_ISLNK(at.st_mode);
        if (!link)
            os_error = check_replace_target(m_target);
    }
    if (!os_error && ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        os_error = errno;
    if (os_error)
        ::unlink(m_temporary.c_str());
    if (::close(fd) != 0 && errno != EINTR && !os_error)
        os_error = errno;
    if (os_error) {
        m_temporary.clear();
        throw_errno(os_error);
    }
    m_temporary.clear();
    if (m_no_sync)
        return;
    const int dir = ::open(folder_of(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

void CFile::Abort()
{
    // The name goes first, while the temporary is still locked.
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

// ---------------------------------------------------------------- memory

UINT CMemFile::Read(void* buffer, UINT count)
{
    if (m_position >= m_data.size())
        return 0;
    const std::uint64_t left = m_data.size() - m_position;
    const UINT n = left < count ? static_cast<UINT>(left) : count;
    if (n)
        std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return n;
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (!count)
        return;
    if (m_position + count > m_data.size())
        m_data.resize(m_position + count);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, UINT from)
{
    const std::int64_t base = from == begin ? 0 : from == current ? static_cast<std::int64_t>(m_position)
                                                                   : static_cast<std::int64_t>(m_data.size());
    if (offset < 0 && -offset > base)
        throw CFileException(CFileException::badSeek, -1, m_strFileName);
    m_position = static_cast<std::uint64_t>(base + offset);
    return m_position;
}

void CMemFile::SetLength(std::uint64_t length)
{
    m_data.resize(length);
    if (m_position > length)
        m_position = length;
}

std::vector<std::uint8_t> CMemFile::Detach()
{
    std::vector<std::uint8_t> out = std::move(m_data);
    m_data.clear();
    m_position = 0;
    return out;
}

// ---------------------------------------------------------------- whole files

int open_temporary_beside(const std::string& target, std::string& name)
{
    const int fd = open_temporary(target, name);
    if (fd >= 0)
        remove_dead_temporaries(target);
    return fd;
}

void atomic_write(const CString& path, std::span<const std::uint8_t> bytes, UINT extra_flags)
{
    CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | extra_flags);
    constexpr size_t chunk = 1u << 30;
    for (size_t done = 0; done < bytes.size(); done += chunk) {
        const size_t n = std::min(chunk, bytes.size() - done);
        file.Write(bytes.data() + done, static_cast<UINT>(n));
    }
    file.Close();
}

void atomic_write(const CString& path, std::string_view bytes, UINT extra_flags)
{
    atomic_write(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                 extra_flags);
}

bool write_all(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int create_new_file(const CString& path, int flags)
{
    const std::string name = path.ToUtf8();
    const std::string folder = folder_of(name);
    const int fd = open_regular(name, flags | O_CREAT | O_EXCL, 0660);
    if (fd >= 0)
        give_new_file_its_mode(fd, folder);
    return fd;
}

int open_for_append(const CString& path)
{
    const std::string name = path.ToUtf8();
    // open_regular refuses a link at the name where others can write the folder.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    int fd = create_new_file(path, flags);
    if (fd >= 0)
        return fd;
    if (errno != EEXIST)
        return -1;
    return open_regular(name, flags);
}
