#pragma once
// Names of the user's own files that another user holds (a pipe, a link, a
// file of theirs where the user's recovery list goes, say): the user is told
// once, not at every start. What was told is noted in a folder only the
// user writes, as the thing that stood at the name then (its device, inode,
// owner, kind and change time): something else put there later is told
// again.

#include "platform/core/cstring.h"

// The note of `dossier` (a folder of the user's own).
CString chemin_noms_tenus(const CString& dossier);

// Whether the user was told of what stands at `chemin` now, by the note of
// `dossier`. False when nothing stands there or the note cannot be read.
bool nom_tenu_deja_signale(const CString& dossier, const CString& chemin);

// What stands at `chemin` now, noted as told in `dossier`. Nothing is said
// when the note cannot be written: the user is then told again at the next
// start.
void note_nom_tenu_signale(const CString& dossier, const CString& chemin);
