#pragma once
// The one rule for files that come from outside the program (settings,
// parameter sets, accounts, the audit trail, sessions, pictures, wisdom...):
// only a regular file is read, written or replaced.
//
// - A name that is a folder is refused with EISDIR; a device, a pipe or a
//   socket with ENXIO; a link is followed only to a regular file (a dangling
//   link is refused with ENOENT rather than creating its target).
// - In a folder other users can write to, a link at the name is refused
//   (EACCES): anyone there could have planted it.
// - Nothing blocks on opening: the name is checked first, then opened
//   without waiting (O_NONBLOCK) and checked again on the descriptor, which
//   only then waits as usual.
// - A file the program could not read whole (a damaged session) is
//   protected for the rest of the run: nothing opens it for writing or
//   replaces it (EACCES) until it is read whole again.
//
// CFile, atomic_write and open_for_append go through these functions; so
// does every reader that takes a path from outside.

#include "platform/core/cstring.h"

#include <cstddef>
#include <limits>
#include <string>

#include <sys/types.h>

// The folder part of a path ("." for a bare name).
std::string folder_of_path(const std::string& path);

// A folder other users may write to (group- or world-writable).
bool folder_writable_by_others(const std::string& folder);

// The regular file open as `fd` (named `path`, not a link) is this user's
// and no other user could have written it: not writable by its group or
// others, or in a folder that only this user may enter and write. What the
// program keeps as its own record of what it made (a list of its files) is
// believed only so.
bool written_only_by_this_user(int fd, const std::string& path);

// open(2) under the rule: `flags` as for open (O_TRUNC is applied only once
// the file is known to be regular). -1 with errno on refusal or failure.
int open_regular(const std::string& path, int flags, mode_t mode = 0666);

// Checks a name that is about to be replaced (a temporary renamed over it):
// 0 when it is absent or a regular file (through a link allowed by the
// rule), else the errno of the refusal. `target` gets the file that the
// rename must replace (the link's target, resolved).
int check_replaceable(const std::string& path, std::string& target);

// The same check, on a target already resolved, just before the rename:
// 0 when absent or a regular file.
int check_replace_target(const std::string& target);

// What remove_replaceable does with a link at the name that the rule allows
// (in a folder only its owner can write, leading to a regular file).
enum class OwnLink {
    keep,    // it stays (the caller writes through it instead)
    remove,  // the link itself goes, never the file it leads to
};

// Removes the name `path` only when it is a regular file the program may
// replace (check_replaceable): a device, a pipe, a socket, a folder, a
// dangling link or a link where others can write the folder stays, and so
// does an allowed link under OwnLink::keep. 0 when the name is gone or was
// never there, else why it stays (ELOOP for a link kept). errno is left as
// it was.
int remove_replaceable(const std::string& path, OwnLink link);

// Reads a whole file under the rule. False with the errno in `os_error`
// (EFBIG when the file is longer than `limit`). `extra_flags` adds open(2)
// flags, e.g. O_NOFOLLOW for a file in a folder another user owns.
bool read_regular_file(const CString& path, std::string& bytes, int& os_error,
                       std::size_t limit = std::numeric_limits<std::size_t>::max(), int extra_flags = 0);
bool read_regular_file(const std::string& path, std::string& bytes, int& os_error,
                       std::size_t limit = std::numeric_limits<std::size_t>::max(), int extra_flags = 0);

// Files that could not be read whole: never written over in this run.
void protect_unread_file(const CString& path);
void release_unread_file(const CString& path);
bool unread_file_protected(const std::string& path);
