#pragma once
// A settings value written to its file at once, even while a change set
// (ProfileBatch) is open: for a value whose failure must be told when it
// happens, not lost in a later write of the held settings.

#include "platform/core/cstring.h"

// As WritePrivateProfileString, the file written now; the reason of a
// failure in last_profile_write_error. Reads inside the change set see the
// value too.
bool write_profile_string_now(const char16_t* section, const char16_t* key, const char16_t* value,
                              const CString& path);
