#pragma once
// The password rules every password dialog applies.

#include "platform/core/cstring.h"

// A new password for a user: differs from the name, at least 12 UTF-16 units,
// at least one digit and at least one character that is not a digit.
bool respecte_regles_mot_de_passe(const CString& utilisateur, const CString& mot_de_passe);

// What the expiry dialog checks first: the new password differs from the
// user name and from the current password.
bool mot_de_passe_different(const CString& utilisateur, const CString& actuel, const CString& nouveau);
