#include "platform/core/file_lock.h"

#include "platform/core/cstring.h"
#include "platform/core/regular_file.h"
#include "platform/core/shared_access.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
        if (::lstat(lock_path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
            return;
        m_fd = open_regular(lock_path, O_RDWR | O_NOFOLLOW);
        // A lock file left readable only (an older copy of the program made
        // them 0640): taking the lock needs no write access.
        if (m_fd < 0 && errno == EACCES)
            m_fd = open_regular(lock_path, O_RDONLY | O_NOFOLLOW);
    }
    if (m_fd < 0)
        return;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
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
