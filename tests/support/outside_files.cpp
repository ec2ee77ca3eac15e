/*
 * Builds file-system entries of a chosen kind, checks later that they are still that kind, and
 * frees calls stuck on named pipes. Links are made in two steps: the target is created as a
 * sibling, then a link is pointed at it, and the later check looks at both. The pipe bound works
 * through SIGALRM: its constructor copies the paths into static storage and arms a timer, and the
 * handler opens and closes each pipe. That storage, the signal and the timer are shared by the
 * whole process, so only one bound should be alive at a time.
 */
#include "tests/support/outside_files.h"

#include "tests/support/files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool make_socket(const fs::path& path, std::string& why)
{
    // The address is relative to the folder, so a long temporary path fits.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.filename().string();
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    // The working directory belongs to the whole process, so no other thread may be resolving
    // relative paths until it is put back.
    const fs::path before = fs::current_path();
    fs::current_path(path.parent_path());
    const bool ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Kept at once, because restoring the folder and closing the socket may overwrite errno before
    // the reason is read.
    const int e = errno;
    fs::current_path(before);
    ::close(fd);
    if (!ok)
        why = std::strerror(e);
    return ok;
}

bool make_kind(OutsideKind kind, const fs::path& path, const std::string& content, std::string& why)
{
    switch (kind) {
    case OutsideKind::regular:
        write_file(path, content);
        return true;
    case OutsideKind::folder:
        fs::create_directory(path);
        return true;
    case OutsideKind::fifo:
        if (::mkfifo(path.c_str(), 0600) == 0)
            return true;
        why = std::strerror(errno);
        return false;
    case OutsideKind::socket:
        return make_socket(path, why);
    case OutsideKind::device:
        // The null device's numbers, made here: writing to it is harmless,
        // and replacing it replaces only this test's own node.
        if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
            return true;
        why = std::string("mknod is not allowed here (") + std::strerror(errno) + ")";
        return false;
    default:
        return false;
    }
}

// What a link's target has to be. A dangling link has no such kind and comes back unchanged, so
// callers deal with it first.
OutsideKind target_kind(OutsideKind kind)
{
    switch (kind) {
    case OutsideKind::link_to_regular: return OutsideKind::regular;
    case OutsideKind::link_to_fifo: return OutsideKind::fifo;
    case OutsideKind::link_to_device: return OutsideKind::device;
    default: return kind;
    }
}

bool is_link_kind(OutsideKind kind)
{
    return kind == OutsideKind::link_to_regular || kind == OutsideKind::link_to_fifo ||
           kind == OutsideKind::link_to_device || kind == OutsideKind::dangling_link;
}

bool type_is(OutsideKind kind, mode_t mode)
{
    switch (kind) {
    case OutsideKind::regular: return S_ISREG(mode);
    case OutsideKind::folder: return S_ISDIR(mode);
    case OutsideKind::fifo: return S_ISFIFO(mode);
    case OutsideKind::socket: return S_ISSOCK(mode);
    case OutsideKind::device: return S_ISCHR(mode);
    default: return false;
    }
}

constexpr int k_max_pipes = 8;
// Fixed arrays, because a signal handler must not allocate memory or touch a std::string the
// interrupted code may be changing.
char g_pipes[k_max_pipes][512];
volatile sig_atomic_t g_pipe_count = 0;
volatile sig_atomic_t g_fired = 0;

extern "C" void release_pipes(int)
{
    // The interrupted code may be about to read errno, which the opens below can change.
    const int saved = errno;
    g_fired = 1;
    for (int i = 0; i < g_pipe_count; ++i) {
        // Both ends in turn: an open waiting for either gets its partner.
        int fd = ::open(g_pipes[i], O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        // Opening for reading with O_NONBLOCK succeeds without a writer, whereas the write-only
        // open above fails with ENXIO when nobody reads.
        fd = ::open(g_pipes[i], O_RDONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    errno = saved;
}

} // namespace

std::vector<OutsideKind> non_regular_kinds()
{
    return {OutsideKind::link_to_regular, OutsideKind::folder,         OutsideKind::fifo,
            OutsideKind::link_to_fifo,    OutsideKind::socket,         OutsideKind::device,
            OutsideKind::link_to_device,  OutsideKind::dangling_link};
}

std::string kind_name(OutsideKind kind)
{
    switch (kind) {
    case OutsideKind::regular: return "regular file";
    case OutsideKind::link_to_regular: return "link to a regular file";
    case OutsideKind::folder: return "folder";
    case OutsideKind::fifo: return "named pipe";
    case OutsideKind::link_to_fifo: return "link to a named pipe";
    case OutsideKind::socket: return "socket";
    case OutsideKind::device: return "device node";
    case OutsideKind::link_to_device: return "link to a device node";
    case OutsideKind::dangling_link: return "dangling link";
    }
    return "?";
}

bool make_outside_name(OutsideKind kind, const fs::path& path, const std::string& content, std::string& why)
{
    std::error_code ec;
    // Applied to a link, this removes the link and not what it points at, hence the separate
    // removal of the target below.
    fs::remove_all(path, ec);
    if (!is_link_kind(kind))
        return make_kind(kind, path, content, why);
    const fs::path target = path.string() + ".target";
    fs::remove_all(target, ec);
    if (kind != OutsideKind::dangling_link && !make_kind(target_kind(kind), target, content, why))
        return false;
    // The link holds only the file name, resolved from the link's own folder: /tmp/t/a points at
    // "a.target", which is /tmp/t/a.target.
    fs::create_symlink(target.filename(), path);
    return true;
}

bool outside_name_intact(OutsideKind kind, const fs::path& path)
{
    // lstat looks at the name itself; stat would follow a link and hide that a regular file had
    // replaced it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    if (!is_link_kind(kind))
        return type_is(kind, st.st_mode);
    if (!S_ISLNK(st.st_mode))
        return false;
    const fs::path target = path.string() + ".target";
    // Writing through the link would create its target, so the target must still be absent.
    if (kind == OutsideKind::dangling_link)
        return ::lstat(target.c_str(), &st) != 0;
    return ::lstat(target.c_str(), &st) == 0 && type_is(target_kind(kind), st.st_mode);
}

PipeBlockBound::PipeBlockBound(std::vector<fs::path> pipes, unsigned seconds)
{
    g_fired = 0;
    g_pipe_count = 0;
    for (const fs::path& p : pipes) {
        // The size test leaves room for the final zero: at most 511 characters fit. Copying stops
        // at the first path refused.
        if (g_pipe_count == k_max_pipes || p.string().size() >= sizeof g_pipes[0])
            break;
        std::strcpy(g_pipes[g_pipe_count], p.c_str());
        g_pipe_count = g_pipe_count + 1;
    }
    struct sigaction action {};
    action.sa_handler = release_pipes;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked open returns
    ::sigaction(SIGALRM, &action, nullptr);
    // First signal after `seconds`, then one every second (20, 21, 22...), so code that blocks
    // again is released again. A zero it_value would leave the timer disarmed, so `seconds` must
    // be at least 1.
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    timer.it_interval.tv_sec = 1;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

PipeBlockBound::~PipeBlockBound()
{
    // The timer stops before the default action returns, since an alarm arriving after that would
    // end the process.
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::signal(SIGALRM, SIG_DFL);
    g_pipe_count = 0;
}

bool PipeBlockBound::fired() const { return g_fired != 0; }
