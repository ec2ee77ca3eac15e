#include "model/fichiers/liste_utilisateur.h"

#include "platform/core/paths.h"

#include <algorithm>
#include <unistd.h>

CString chemin_liste_utilisateur(const CString& dossier, std::string_view prefixe)
{
    return join_path(dossier, CString::FromUtf8(std::string(prefixe) + std::to_string(::geteuid())));
}

bool est_nom_liste_utilisateur(const std::string& nom, std::string_view prefixe)
{
    if (!nom.starts_with(prefixe) || nom.size() == prefixe.size())
        return false;
    return std::all_of(nom.begin() + static_cast<std::ptrdiff_t>(prefixe.size()), nom.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}
