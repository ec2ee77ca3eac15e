/*
 * Keeps a process-wide map from each path to the identity of the file last written there, and lets
 * a later read through only while the file at that path still has this identity. Writers record a
 * file with note_written_file; open_written_file compares the record with the descriptor it has
 * just opened, and read_written_file loads the bytes through that same descriptor. One mutex
 * guards the map and is not held during the open or the read.
 */
#include "platform/core/written_files.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

Identity identity_of(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// A rewrite in place keeps device and inode, so size and both times have to match as well.
bool same_file(const Identity& a, const Identity& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && same_time(a.modified, b.modified) &&
           same_time(a.changed, b.changed);
}

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Identity>& written()
{
    static std::map<std::string, Identity> files;
    return files;
}

} // namespace

void note_written_file(const std::string& path, const struct stat& st)
{
    if (path.empty() || !S_ISREG(st.st_mode))
        return;
    std::lock_guard<std::mutex> l(lock());
    written()[path] = identity_of(st);
}

bool note_written_file(const std::string& path, std::uint64_t size)
{
    struct stat st {};
    // lstat does not follow a link, so a link at the name fails the regular-file test.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != size)
        return false;
    note_written_file(path, st);
    return true;
}

int open_written_file(const std::string& path)
{
    Identity expected;
    {
        std::lock_guard<std::mutex> l(lock());
        const auto found = written().find(path);
        if (found == written().end()) {
            // Named as it is: gone, or there but none of this process's.
            struct stat st {};
            errno = ::lstat(path.c_str(), &st) != 0 ? errno : EPERM;
            return -1;
        }
        // Copied out, because another thread may replace the entry once the lock is released.
        expected = found->second;
    }
    // Never through a link, never waiting on a pipe put at the name.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Asked of the descriptor and not of the name: a rename after the open cannot change which
    // file is checked and then read.
    const bool known = ::fstat(fd, &st) == 0;
    // Kept before close, which may overwrite errno.
    const int error = known ? ESTALE : errno;
    if (!known || !S_ISREG(st.st_mode) || !same_file(identity_of(st), expected)) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool read_written_file(const std::string& path, std::vector<std::uint8_t>& bytes, int& os_error, std::size_t limit)
{
    bytes.clear();
    const int fd = open_written_file(path);
    if (fd < 0) {
        os_error = errno;
        return false;
    }
    struct stat st {};
    (void)::fstat(fd, &st);
    // Tested before the resize, so a file over the limit costs no allocation.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        os_error = EFBIG;
        return false;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A read may return less than asked: of 100 bytes, 60 may come first and the other 40 at
        // offset 60. A 0 at offset 60 means the file was cut and ends in ESTALE below.
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            os_error = errno;
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Cut while read: not the file written.
    if (done != bytes.size()) {
        bytes.clear();
        os_error = ESTALE;
        return false;
    }
    os_error = 0;
    return true;
}
