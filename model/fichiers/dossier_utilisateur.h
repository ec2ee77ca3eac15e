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
#include <vector>

// The folder of this process's user inside `partage`, made when missing;
// empty when none could be made or checked (`erreur`, when given, gets the
// errno of the first name's refusal).
CString dossier_utilisateur(const CString& partage, int* erreur = nullptr);

// The first name the user's folder is looked for at in `partage`: the path
// a write into it names when no folder could be had.
CString chemin_dossier_utilisateur_tente(const CString& partage);

// The names of the user's folder in `partage` that something not the user's
// holds (another member's folder, link, pipe or file), in the order they
// are tried: what the user is told when no folder could be had.
std::vector<CString> noms_dossier_utilisateur_tenus(const CString& partage);

// What the user is told, once at the start, when no folder of the user's
// own can be had in `partage`: the names other users hold (else the
// system's reason) and what the user can do. Empty when the folder is
// there.
CString dossier_utilisateur_introuvable(const CString& partage);

// Who holds the name `chemin` when another user does (their login name, else
// their number): empty when nothing stands there or it is this user's.
CString detenteur_autre(const CString& chemin);

// A name of such a folder (any user's), for the shared folder's own files.
bool est_nom_dossier_utilisateur(const std::string& nom);
