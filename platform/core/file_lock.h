#pragma once
// An exclusive advisory lock on a lock file, held for the object's lifetime.
// Serialises writers of a shared file between running copies of the program.

#include <string>

#include <chrono>
#include <sys/types.h>

// What a wait for a lock held by another process does once its bound has
// passed: true to wait another bound, false to give up (the lock is then
// not taken). `holder` names who holds it, as far as it can be told.
using LockBusyHandler = bool (*)(const std::string& lock_path, const std::string& holder);

// The program's answer to a lock that stays held: asks the user (null: the
// wait gives up). The bound is how long a lock is waited for before that.
void set_lock_busy_handler(LockBusyHandler handler);
void set_lock_wait_bound(std::chrono::milliseconds bound);
std::chrono::milliseconds lock_wait_bound();

// While alive on its thread, a user who gives up a lock's wait gives up the
// command that asked for the lock, not the program: the busy handler then
// only refuses (see lock_wait_for_command).
class CommandLockWait {
public:
    CommandLockWait();
    ~CommandLockWait();
    CommandLockWait(const CommandLockWait&) = delete;
    CommandLockWait& operator=(const CommandLockWait&) = delete;
};
bool lock_wait_for_command();

// Set when the system ends the program (safe in a signal handler): from
// then on a lock is tried once and never waited for.
void note_end_requested(bool requested = true);
bool end_requested();

// The process holding a lock on the file open as `fd` ("process 123
// (name)"), from the kernel's list of locks; empty when it cannot be told.
std::string lock_holder(int fd);

class FileLock {
public:
    // Waits until the lock is held, never without bound: past the bound the
    // busy handler is asked, and an end of the program gives up at once.
    // Creates the lock file when needed, as a shared file (0660, the
    // program's group). locked() is false when the lock could not be
    // taken: the caller must then report an error and write nothing.
    explicit FileLock(const std::string& lock_path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }
    // Why the lock was not taken, in words for a message that names the lock
    // file: "it is held by process 123 (flock)", "it is a folder", ...
    // Empty while locked.
    const std::string& refusal() const { return m_refusal; }

private:
    int m_fd = -1;
    std::string m_refusal;
};

// Why a name that should be a regular file is not one, in words ("it is a
// symbolic link", "it is a folder", "it is a named pipe", ...); empty for a
// regular file or a missing name. Links are not followed.
std::string name_kind_refusal(const std::string& path);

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
