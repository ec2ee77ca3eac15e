#pragma once
// File copies of the settings migration: whole or not at all.

#include "platform/core/cstring.h"

#include <cstdint>
#include <optional>
#include <vector>

// The whole content of a regular file. A device, a pipe, a socket or a
// folder is refused without waiting on it; with `suit_lien` false a
// symbolic link at the name is refused too (for files in a folder another
// user owns). Nothing when the file cannot be read whole.
std::optional<std::vector<std::uint8_t>> lit_fichier_regulier(const CString& chemin, bool suit_lien = true);

// Writes `octets` as the whole file `cible` through a temporary file and a
// rename. Without `remplace` an existing target is kept and the write fails.
bool ecrit_fichier_entier(const CString& cible, const std::vector<std::uint8_t>& octets, bool remplace);

// Copies a regular file (symbolic links to one are followed with the
// caller's own rights). Without `remplace` an existing target is kept and the
// copy fails. The target is written through a temporary file and renamed,
// so it is never left half-written. False when the source cannot be read or
// the target cannot be written.
bool copie_fichier(const CString& source, const CString& cible, bool remplace);

bool fichier_existe(const CString& chemin);   // a regular file
bool dossier_existe(const CString& chemin);
