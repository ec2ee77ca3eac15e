#pragma once
// What the program keeps for one user in a folder that several users share
// (the machine's data folder): working pictures, recovery copies and the
// lists of them live in a folder of that user's own inside it,
// "user.<uid>", mode 0700. The kernel, not a name, keeps the other members
// of the group out: nothing of theirs can stand at a name the program uses
// there, and nothing of the user's there can be removed by them.
//
// The folder is made without following a link (mkdir never does) and is
// checked at every call to be a folder owned by this user that no one else
// may enter; one of the user's that others could enter is closed first. A
// name another member took before the user's first start is left as it is
// and the next free one is used ("user.<uid>.2", ...): a folder of the
// user's at an earlier name is always taken first, so the same one is found
// at every start.

#include "platform/core/cstring.h"

#include <string>

// The folder of this process's user inside `partage`, made when missing;
// empty when none could be made or checked (`erreur`, when given, gets the
// errno of the first name's refusal).
CString dossier_utilisateur(const CString& partage, int* erreur = nullptr);

// A name of such a folder (any user's), for the shared folder's own files.
bool est_nom_dossier_utilisateur(const std::string& nom);
