#pragma once
// The standard report of a failed system call: a message box with the
// context and the system's text for the error.

#include "platform/core/cstring.h"

// The system's text for an error number (errno).
CString system_error_text(int code);
// Shows "<contexte>: <system text>" with the error icon.
void affiche_erreur_systeme(const CString& contexte, int code);
