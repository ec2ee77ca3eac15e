#pragma once
// Showing the user a file the program has just written.

#include "platform/core/cstring.h"

// Opens `chemin` with the desktop's application for its type. When the
// desktop cannot, the user is told where the file was written. False when it
// was not opened.
bool ouvre_fichier_ecrit(const CString& chemin);
