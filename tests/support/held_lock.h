#pragma once
// A lock held by another process: `flock -x` on the file, as a lab's script
// or a hung copy of the program holds it, until released (or the object
// goes). The constructor returns once the lock is held.

#include <filesystem>

#include <sys/types.h>

class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& lock_file);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Lets go of the lock and waits for the holder to end.
    void release();

private:
    pid_t m_pid = -1;
    int m_input = -1;  // the holder's standard input: it holds until this closes
};
