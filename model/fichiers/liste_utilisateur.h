#pragma once
// The name of a list a user's program keeps for itself in a folder:
// "<prefix><uid>", one a user, so that no other user's program reads or
// writes it.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>

CString chemin_liste_utilisateur(const CString& dossier, std::string_view prefixe);
// A name of such a list (any user's), for the folder's own files.
bool est_nom_liste_utilisateur(const std::string& nom, std::string_view prefixe);
