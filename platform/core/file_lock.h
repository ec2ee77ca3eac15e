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

// Locks tied to one open file (not to the process) and independent of the
// flock locks above and of CFile's sharing: a live writer marks a file it is
// still working on, and another copy can tell a file whose writer died.
//
// Takes a write lock on the whole of the open file `fd` without waiting;
// false when another open file holds one (or fd was not opened for writing).
bool hold_open_file_lock(int fd);
// True when another open file holds a lock taken by hold_open_file_lock on
// the file `fd` is open on (fd may be read-only).
bool open_file_lock_held(int fd);
