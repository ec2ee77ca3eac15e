/*
 * Runs the `flock` program in a child process that takes the lock. Two pipes tie it to the object:
 * one carries its word that the lock is held, the other keeps it waiting.
 */
#include "tests/support/held_lock.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

HeldLock::HeldLock(const std::filesystem::path& lock_file)
{
    int input[2], output[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input[0], 0);
        ::dup2(output[1], 1);
        // Says so once the lock is held, then holds it while its input is open.
        ::execlp("flock", "flock", "-x", lock_file.c_str(), "-c", "echo held; exec cat >/dev/null",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    if (pid < 0) {
        ::close(input[1]);
        ::close(output[0]);
        return;
    }
    m_pid = pid;
    m_input = input[1];
    char c = 0;
    ssize_t n = 0;
    while ((n = ::read(output[0], &c, 1)) < 0 && errno == EINTR) {
    }
    ::close(output[0]);
    // Without the child's first byte, end of file is read instead, and release() reaps it, leaving
    // held() false.
    if (n != 1)
        release();
}

HeldLock::~HeldLock() { release(); }

void HeldLock::release()
{
    // Closing comes before waitpid: `cat` ends only at end of input, so waiting first would block.
    if (m_input >= 0) {
        ::close(m_input);
        m_input = -1;
    }
    if (m_pid > 0) {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}
