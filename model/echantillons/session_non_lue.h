#pragma once
// A session file that was opened but not read whole stays as it is for the
// rest of the run: a save aimed at it is refused with a message that says so,
// rather than with the system's "access denied".

#include "platform/core/cstring.h"

// True, after telling the user, when `chemin` is such a file.
bool refuse_enregistrement_session_non_lue(const CString& chemin);
