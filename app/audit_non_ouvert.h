#pragma once
// An audit line that has no trail to go to (before the trail is opened,
// after it is closed, or a document without an application): it goes to the
// debug channel and the debug trace (debug.txt) rather than nowhere.

#include "platform/core/cstring.h"

void trace_audit_non_ouvert(const CString& utilisateur, const CString& message);
