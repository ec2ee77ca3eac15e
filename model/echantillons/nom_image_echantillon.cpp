#include "model/echantillons/nom_image_echantillon.h"

#include "model/echantillons/images_incluses.h"

#include <regex>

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

bool est_nom_image_travail(const CString& nom_fichier)
{
    // e_<user>_<document>_<number>_<rank>_<A|B>.<ext> and
    // ea_<user>_<document>_<number>_<rank>.<ext>; the user and the number may
    // hold underscores of their own.
    static const std::regex compteur(R"(e_.*_[0-9]+_.*_[0-9]+_[AB]\.(png|bmp|jpg))", std::regex::icase);
    static const std::regex antibio(R"(ea_.*_[0-9]+_.*_[0-9]+\.(png|bmp|jpg))", std::regex::icase);
    const std::string nom = nom_fichier.ToUtf8();
    return std::regex_match(nom, compteur) || std::regex_match(nom, antibio);
}
