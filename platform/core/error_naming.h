#pragma once
// An error's description as a message shows it: naming the file it is about.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"

// The error's description naming `path`: prefixed with it unless the
// description names it already (file errors do; most archive errors do not).
CString error_message_naming(const CException& e, const CString& path);
