#include "platform/core/file_lock.h"

#include "platform/core/cstring.h"
#include "platform/core/regular_file.h"
#include "platform/core/shared_access.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<LockBusyHandler> g_busy_handler{nullptr};
std::atomic<long long> g_bound_ms{5000};
volatile std::sig_atomic_t g_end_requested = 0;
thread_local int t_command_waits = 0;

// The kernel's list names a lock's file by its device and inode.
std::string locks_entry_key(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    char key[64];
    std::snprintf(key, sizeof key, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return key;
}

// A lock taken without waiting: a lock held by another process (a second
// copy of the program, a hung one, a lab's own script) is waited for in
// steps, so that the wait has a bound and an end of the program stops it.
bool wait_for_lock(int fd, const std::string& lock_path)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + lock_wait_bound();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        if (end_requested()) {
            errno = EWOULDBLOCK;
            return false;
        }
        if (clock::now() >= deadline) {
            const LockBusyHandler handler = g_busy_handler.load();
            if (!handler || !handler(lock_path, lock_holder(fd))) {
                errno = EWOULDBLOCK;
                return false;
            }
            deadline = clock::now() + lock_wait_bound();
            continue;
        }
        const timespec step{0, 10'000'000};
        ::nanosleep(&step, nullptr);
    }
}

} // namespace

void set_lock_busy_handler(LockBusyHandler handler) { g_busy_handler = handler; }

void set_lock_wait_bound(std::chrono::milliseconds bound) { g_bound_ms = bound.count(); }

std::chrono::milliseconds lock_wait_bound() { return std::chrono::milliseconds(g_bound_ms.load()); }

CommandLockWait::CommandLockWait() { ++t_command_waits; }

CommandLockWait::~CommandLockWait() { --t_command_waits; }

bool lock_wait_for_command() { return t_command_waits > 0; }

void note_end_requested(bool requested) { g_end_requested = requested ? 1 : 0; }

bool end_requested() { return g_end_requested != 0; }

std::string lock_holder(int fd)
{
    const std::string key = locks_entry_key(fd);
    std::ifstream locks("/proc/locks");
    std::string line;
    while (!key.empty() && std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; waiters are
        // marked "->" and are not the holder.
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        if (!(fields >> number >> kind) || kind == "->" || !(fields >> mode >> access >> pid >> file) || file != key)
            continue;
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string name;
        std::getline(comm, name);
        return name.empty() ? "process " + pid : "process " + pid + " (" + name + ")";
    }
    return {};
}

std::string name_kind_refusal(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISLNK(st.st_mode))
        return "it is a symbolic link, not a regular file";
    if (S_ISDIR(st.st_mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(st.st_mode))
        return "it is a named pipe, not a regular file";
    if (S_ISSOCK(st.st_mode))
        return "it is a socket, not a regular file";
    return "it is a device, not a regular file";
}

FileLock::FileLock(const std::string& lock_path)
{
    // Lock files follow the shared-file rule (mode 0660, the program's group),
    // whatever the umask: a lock the next user cannot open is no lock.
    m_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0660);
    if (m_fd >= 0) {
        share_with_program_group(CString::FromUtf8(lock_path));
    } else if (errno == EEXIST) {
        // An existing lock file is used only when it is a regular file (a
        // pipe there would block the open); never through a link.
        struct stat named {};
        if (::lstat(lock_path.c_str(), &named) != 0) {
            const int e = errno;
            m_refusal = std::strerror(e);
            errno = e;
            return;
        }
        if (!S_ISREG(named.st_mode)) {
            m_refusal = name_kind_refusal(lock_path);
            errno = S_ISDIR(named.st_mode) ? EISDIR : S_ISLNK(named.st_mode) ? ELOOP : ENXIO;
            return;
        }
        m_fd = open_regular(lock_path, O_RDWR | O_NOFOLLOW);
        // A lock file left readable only (an older copy of the program made
        // them 0640): taking the lock needs no write access.
        if (m_fd < 0 && errno == EACCES)
            m_fd = open_regular(lock_path, O_RDONLY | O_NOFOLLOW);
    }
    if (m_fd < 0) {
        const int e = errno;
        m_refusal = std::strerror(e);
        errno = e;
        return;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_refusal = name_kind_refusal(lock_path);
        errno = ENXIO;
        return;
    }
    if (!wait_for_lock(m_fd, lock_path)) {
        const int e = errno;
        if (e == EWOULDBLOCK) {
            const std::string holder = lock_holder(m_fd);
            m_refusal = "it is held by " + (holder.empty() ? std::string("another process") : holder);
        } else {
            m_refusal = std::strerror(e);
        }
        ::close(m_fd);
        m_fd = -1;
        errno = e;
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

namespace {

struct flock whole_file(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

} // namespace

bool hold_open_file_lock(int fd)
{
    struct flock range = whole_file(F_WRLCK);
    while (::fcntl(fd, F_OFD_SETLK, &range) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool open_file_lock_held(int fd)
{
    struct flock range = whole_file(F_WRLCK);
    while (::fcntl(fd, F_OFD_GETLK, &range) != 0)
        if (errno != EINTR)
            return true; // cannot tell: taken as alive, never removed
    return range.l_type != F_UNLCK;
}
