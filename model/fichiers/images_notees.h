#pragma once
// The working pictures the program wrote for this user, known by a list it
// writes as it makes them, never by their names' shape: a photo of the
// user's named like one of them, or a link of such a name, is none of its
// own.
//
// Each folder where the program writes pictures (the data folder) holds
// one list a user, ".working-pictures.<uid>": one full path a line,
// appended to as each picture is written, made only by the program, for
// its user alone (mode 0600, never through a link). A list that is not a
// regular file of this user's that no one else may write is none of the
// program's: it names nothing.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>
#include <vector>

// The list of the pictures this user's program wrote in `dossier`.
CString chemin_images_notees(const CString& dossier);
// The name of such a list, for the folder's own files.
bool est_nom_liste_images(const std::string& nom);

// After the program wrote `image` (a full path): noted in the list of its
// folder. Nothing is told when the list cannot be written (the picture is
// then left at the next start's clean-up).
void note_image_ecrite(const CString& image);

// The pictures the list of `dossier` names, in the order they were noted,
// each once; none when the list is not the program's.
std::vector<CString> images_notees(const CString& dossier);

// The pictures a list's text names: its whole lines holding a full path in
// UTF-8, each once, in order.
std::vector<CString> images_de_liste(std::string_view texte);

// The list of `dossier` now names `restantes` only (none: it goes).
void reecrit_images_notees(const CString& dossier, const std::vector<CString>& restantes);
