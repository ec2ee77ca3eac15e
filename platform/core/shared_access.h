#pragma once
// Files that every user of the machine works with (the audit trail, the
// account store, the common parameter files) live in a folder owned by the
// program's group (GroupSettings::program_group: ZENT_GROUP as for the installation scripts,
// else "zent") and are
// readable and writable by that group only; nothing is world-writable.
// The installation makes the common data folder with that group; the program
// makes its sub-folders with make_shared_folder and hands every shared file
// it creates to share_with_program_group.

#include "platform/core/cstring.h"

// Gives a file (mode 0660) or a folder (mode 2770: new files inherit its
// group; with `own_files`, 3770: besides, each user's files there can be
// renamed, replaced or removed by that user alone) to the program's group
// and takes every right away from other users.
// The group is changed only when it exists and the user may hand the file to
// it; the mode is set in every case. Symbolic links are refused. Returns
// false when something could not be done; callers may ignore it (a failure
// leaves the file as it was, never more open).
bool share_with_program_group(const CString& path, bool own_files = false);

// Creates the folder (and its parents) when absent and shares it as above
// (`own_files` for the folder itself: a folder where each user keeps files
// of their own, the data folder's working pictures and recovery copies; the
// parents it makes always are such folders).
bool make_shared_folder(const CString& folder, bool own_files = false);

// Creates `path`, which must not exist (O_CREAT | O_EXCL | `flags`), with
// the shared-file rule: in a shared folder read and written by the group,
// whatever the umask; elsewhere never writable by others. -1 on failure
// (errno set).
int create_new_file(const CString& path, int flags);
