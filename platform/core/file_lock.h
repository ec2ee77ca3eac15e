#pragma once
// An exclusive advisory lock on a lock file, held for the object's lifetime.
// Serialises writers of a shared file between running copies of the program.

#include <string>

class FileLock {
public:
    // Blocks until the lock is held; creates the lock file (group-writable)
    // when needed. locked() is false when the file cannot be opened.
    explicit FileLock(const std::string& lock_path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
