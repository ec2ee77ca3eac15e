#pragma once
// What the audit lines of both modes' parameter-set editors share: value
// names from a table of strings, a line from its string and arguments, the
// lighting lines and the line of a set created in an editor.

#include "platform/core/cstring.h"
#include "platform/core/message_format.h"

#include <initializer_list>
#include <utility>
#include <vector>

// The string of `valeur` in a table of (value, string id); a value outside
// the table is shown as its number rather than dropped.
CString nom_table(int valeur, std::initializer_list<std::pair<int, int>> table);
CString ligne_audit(int id, std::initializer_list<FormatArg> args);
// Adds the line when `change`.
void ligne_audit_si(std::vector<CString>& lignes, bool change, int id, std::initializer_list<FormatArg> args);
// The header of a changed set's lines.
CString entete_audit_parametre(const CString& nom_courant);
// Top lights, bottom lights and background, each when it differs (new, then old).
void lignes_audit_eclairage(std::vector<CString>& lignes, int haut, int haut_avant, int bas, int bas_avant, int fond,
                            int fond_avant);
// The one line of a set created in an editor.
CString ligne_audit_creation(const CString& nom);
