#pragma once
// The former files a traced save keeps aside until its line is written
// (".<name>.before-save.<pid>-<n>", beside the file) are listed as they are
// made, so that a program stopped between making one and its line leaves
// nothing behind for good: the next start of the same user removes them by
// the names listed, never by their names' shape.
//
// One list a user in the data folder, ".set-aside.<uid>": one line a copy,
// the stamp of the process that made it, a tab, the copy's full path. It is
// made by the program for its user alone (mode 0600, never through a link);
// a list that is not a regular file of this user's that no one else may
// write names nothing. Without a data folder given (a tool, a test of the
// model) nothing is listed.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>
#include <vector>

// The data folder that holds the list of this run; empty: none.
void definit_dossier_copies_de_cote(const CString& dossier);
CString chemin_liste_copies_de_cote(const CString& dossier);
// The name of such a list, for the folder's own files.
bool est_nom_liste_copies_de_cote(const std::string& nom);

// Before the copy `copie` (a full path) is made: listed. A list that cannot
// take it does not stop the save (the copy is still put back or let go as
// usual; only a stop would then leave it).
void note_copie_de_cote(const std::string& copie);
// The copy is gone (put back under its name, or let go): no longer listed.
void oublie_copie_de_cote(const std::string& copie);

// The copies the list of `dossier` names, each with the stamp of the
// process that made it, in the list's order; nothing when the list is not
// the program's. Reads only.
struct CopieDeCoteNotee {
    std::string processus;
    std::string copie;
};
std::vector<CopieDeCoteNotee> copies_de_cote_notees(const CString& dossier);
// The copies a list's text names: its whole lines "<stamp>\t<full path>".
std::vector<CopieDeCoteNotee> copies_de_cote_de_texte(std::string_view texte);

// At a start: removes the copies listed in `dossier` whose program ended
// (each a regular file of this user's, never a link, nor what one leads
// to) and their lines; the lines of a program still running stay. The
// number of copies removed.
int efface_copies_de_cote_laissees(const CString& dossier);
