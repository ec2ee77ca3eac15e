#pragma once
// The name of a list a user's program keeps for itself in a folder:
// "<prefix><uid>", one a user, so that no other user's program reads or
// writes it.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

CString chemin_liste_utilisateur(const CString& dossier, std::string_view prefixe);
// A name of such a list (any user's), for the folder's own files.
bool est_nom_liste_utilisateur(const std::string& nom, std::string_view prefixe);

// The list at `chemin` opened with `drapeaux` (never through a link, never
// blocking on a fifo), when it is the program's: a regular file of this
// user's that no one else may write, of at most `taille_max` bytes; -1
// otherwise.
int ouvre_liste_utilisateur(const std::string& chemin, int drapeaux, off_t taille_max);
// The whole content of the list open as `fd`, from its start.
std::string texte_liste_utilisateur(int fd);
// The whole lines of a list's text: a line cut short by a stop (no line end
// after it) names nothing.
std::vector<std::string> lignes_entieres(std::string_view texte);
