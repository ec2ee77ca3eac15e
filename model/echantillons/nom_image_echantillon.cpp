#include "model/echantillons/nom_image_echantillon.h"

#include "model/echantillons/images_incluses.h"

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
