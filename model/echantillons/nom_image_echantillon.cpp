#include "model/echantillons/nom_image_echantillon.h"

#include "model/echantillons/images_incluses.h"

#include <algorithm>
#include <string>
#include <string_view>

CString NomImageEchantillon::nom(const CString& numero) const { return debut + nettoie_nom_fichier(numero) + fin; }

NomImageEchantillon nom_image_compteur(const CString& utilisateur, int document, int rang, char16_t lettre,
                                         const CString& extension)
{
    return {CString::Formatted(u"e_%s_%d_", nettoie_nom_fichier(utilisateur), document),
            CString::Formatted(u"_%d_%c.%s", rang, lettre, extension)};
}

NomImageEchantillon nom_image_antibio(const CString& utilisateur, int document, int rang, const CString& extension)
{
    return {CString::Formatted(u"ea_%s_%d_", nettoie_nom_fichier(utilisateur), document),
            CString::Formatted(u"_%d.%s", rang, extension)};
}

namespace {

bool chiffres(std::string_view texte)
{
    return !texte.empty() && std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<digits>_" at the start of `texte`, taken off it.
bool retire_chiffres(std::string_view& texte)
{
    const size_t tiret = texte.find('_');
    if (tiret == std::string_view::npos || !chiffres(texte.substr(0, tiret)))
        return false;
    texte.remove_prefix(tiret + 1);
    return true;
}

bool extension_ecrite(std::string_view extension)
{
    std::string e(extension);
    std::transform(e.begin(), e.end(), e.begin(), [](char c) { return static_cast<char>(c | 0x20); });
    return extension.size() == 3 && (e == "png" || e == "bmp" || e == "jpg");
}

// The name `nom` as the rules make it for the file-safe user name `personne`.
bool nom_de(const std::string& nom, const std::string& personne)
{
    for (const bool compteur : {true, false}) {
        const std::string debut = (compteur ? "e_" : "ea_") + personne + "_";
        std::string_view reste(nom);
        if (!reste.starts_with(debut))
            continue;
        reste.remove_prefix(debut.size());
        if (!retire_chiffres(reste))
            continue;
        // <number>_<rank>[_<A|B>].<extension>: the number is the user's
        // text, so the rest is read from the end.
        const size_t point = reste.rfind('.');
        if (point == std::string_view::npos || !extension_ecrite(reste.substr(point + 1)))
            continue;
        std::string_view avant = reste.substr(0, point);
        if (compteur) {
            if (!avant.ends_with("_A") && !avant.ends_with("_B"))
                continue;
            avant.remove_suffix(2);
        }
        const size_t tiret = avant.rfind('_');
        if (tiret != std::string_view::npos && chiffres(avant.substr(tiret + 1)))
            return true;
    }
    return false;
}

} // namespace

bool est_nom_image_travail(const CString& nom_fichier, const CString& utilisateur)
{
    return !utilisateur.IsEmpty() && nom_de(nom_fichier.ToUtf8(), nettoie_nom_fichier(utilisateur).ToUtf8());
}

bool a_forme_image_travail(const CString& nom_fichier)
{
    // The user's name may hold underscores of its own: every split is tried.
    const std::string nom = nom_fichier.ToUtf8();
    for (const std::string debut : {"e_", "ea_"}) {
        if (!nom.starts_with(debut))
            continue;
        for (size_t tiret = nom.find('_', debut.size()); tiret != std::string::npos; tiret = nom.find('_', tiret + 1)) {
            const std::string personne = nom.substr(debut.size(), tiret - debut.size());
            if (!personne.empty() && nom_de(nom, personne))
                return true;
        }
    }
    return false;
}
