#pragma once
// What the audit lines of both modes' parameter-set editors share: value
// names from a table of strings, a line from its string and arguments, the
// lighting lines and the line of a set created in an editor.

#include "model/difference_tracee.h"
#include "platform/core/cstring.h"
#include "platform/core/message_format.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The string of `valeur` in a table of (value, string id); a value outside
// the table is shown as its number rather than dropped.
CString nom_table(int valeur, std::initializer_list<std::pair<int, int>> table);
CString ligne_audit(int id, std::initializer_list<FormatArg> args);
// Adds the line when `change`, with the kinds of change it tells (the set's
// champs_decrits_parametre.h) and the entry it is about (-1: all).
void ligne_audit_si(std::vector<LigneDecrite>& lignes, bool change, std::uint64_t genres, int id,
                    std::initializer_list<FormatArg> args, int entree = -1);
// The header of a changed set's lines.
CString entete_audit_parametre(const CString& nom_courant);
// Top lights, bottom lights and background, each when it differs (new,
// then old), each telling `genres`.
void lignes_audit_eclairage(std::vector<LigneDecrite>& lignes, std::uint64_t genres, int haut, int haut_avant, int bas,
                            int bas_avant, int fond, int fond_avant);
// The one line of a set created in an editor.
CString ligne_audit_creation(const CString& nom);
