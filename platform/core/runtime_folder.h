#pragma once
// The logged-on user's own runtime folder, for what belongs to this user's
// desktop session only (the single running copy's lock and socket):
// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may
// enter, else /tmp/zent-<user id>, made so (mode 0700); empty when neither
// can be had.

#include "platform/core/cstring.h"

CString user_runtime_folder();
