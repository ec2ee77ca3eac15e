#pragma once
// What the audit trail records when a colony-counter parameter set is saved
// from its editor: a header and one line per changed field, comparing the
// set as it is now with the copy kept when the editor took it; or the one
// line of a set created in the editor. Also the names these lines use.

#include "model/difference_tracee.h"
#include "model/parametre.h"
#include "platform/core/cstring.h"

#include <vector>

CString nom_type_ensemencement(int type);
// Code 1 (customised medium) is named by its colony kind.
CString nom_milieu(int code, int genre_colonies);
CString nom_ensemenceur(int code);
CString nom_mode_depot(int mode);

// The lines of a changed set, in the trail's order, header first, each
// with the kinds of change it tells (champs_decrits_parametre.h).
// `nom_courant`: the name of the active document's current set.
std::vector<LigneDecrite> lignes_audit_parametre(const Cparametre& nouveau, const Cparametre& ancien,
                                                 const CString& nom_courant);
// The one line of a set created in the editor.
CString ligne_creation_parametre(const Cparametre& nouveau);
