#pragma once
// An exclusive advisory lock on a lock file, held for the object's lifetime.
// Serialises writers of a shared file between running copies of the program.

#include <string>

class FileLock {
public:
    // Blocks until the lock is held; creates the lock file when needed, as a
    // shared file (0660, the program's group). locked() is false when the
    // lock could not be taken: the caller must then report an error and
    // write nothing.
    explicit FileLock(const std::string& lock_path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
