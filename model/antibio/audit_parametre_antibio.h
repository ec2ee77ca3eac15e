#pragma once
// What the audit trail records when an inhibition-zone parameter set is
// saved from its editor: a header and one line per changed field, comparing
// the set as it is now with the copy kept when the editor took it. Also the
// names these lines use, which the editor's pages show too.

#include "model/difference_tracee.h"
#include "model/parametre_antibio.h"
#include "platform/core/cstring.h"

#include <vector>

CString nom_norme(int norme);
CString nom_gelose(int gelose);
// Code 2 is the page's "Without Peni cylinder", code 3 its "With Peni cylinder".
CString nom_type_disque(int type);
CString nom_diametre_disque(int code);

// The lines of a changed set, header first, each with the kinds of change
// it tells (champs_decrits_parametre.h). `nom_courant`: the name of the
// active document's current set. Names, indexes and the fields the editor
// does not edit have no line of their own: the heading tells them.
std::vector<LigneDecrite> lignes_audit_parametre_antibio(const Cparametre_antibio& nouveau,
                                                         const Cparametre_antibio& ancien, const CString& nom_courant);
