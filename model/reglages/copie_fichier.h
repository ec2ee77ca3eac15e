#pragma once
// File copies of the settings migration: whole or not at all.

#include "platform/core/cstring.h"

// Copies a regular file (symbolic links to one are followed with the
// caller's own rights). Without `remplace` an existing target is kept and the
// copy fails. The target is written through a temporary file and renamed,
// so it is never left half-written. False when the source cannot be read or
// the target cannot be written.
bool copie_fichier(const CString& source, const CString& cible, bool remplace);

bool fichier_existe(const CString& chemin);   // a regular file
bool dossier_existe(const CString& chemin);
