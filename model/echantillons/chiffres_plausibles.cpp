#include "model/echantillons/chiffres_plausibles.h"

#include "analysis/comptage/etapes_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>

namespace {

bool mesure(double x) { return std::isfinite(x) && x >= 0; }

// No plate, dish or picture field measures a metre, and no plate takes a
// litre of sample.
constexpr double MESURE_MAX_MM = 1000.0;
constexpr double VOLUME_MAX_ML = 1000.0;

bool longueur(double mm) { return mesure(mm) && mm <= MESURE_MAX_MM; }

// The side of the picture a record was analysed on, in pixels: its larger
// recorded side, or, where none is recorded, the largest side an import
// leaves a picture with.
long long cote_image(int hauteur, int largeur)
{
    const int cote = std::max(hauteur, largeur);
    return cote > 0 ? cote : COTE_MAX_IMAGE;
}

// A concentration, or the mark of one that could not be computed.
bool concentration(float c) { return mesure(c) || c == concentration_non_calculable; }

// A number is typed, scanned or sent by a LIMS: never a control character,
// half of a surrogate pair or a non-character.
bool numero_lisible(const CString& numero)
{
    const std::u16string_view t = numero.view();
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= t.size() || t[i + 1] < 0xDC00 || t[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// The picture's size as recorded: none (0) or what an import accepts.
bool taille_image(int hauteur, int largeur)
{
    return hauteur >= 0 && largeur >= 0 &&
           static_cast<long long>(hauteur) * static_cast<long long>(largeur) <= PIXELS_MAX_DECODAGE;
}

bool diametres(const CDiametres& d) { return mesure(d.moyen) && mesure(d.min) && mesure(d.max); }

} // namespace

bool dilution_plausible(const CTauxDilution& taux)
{
    if (taux.m_type < DILUTION_FRACTION || taux.m_type > DILUTION_PUISSANCE)
        return false;
    const long double valeur = taux.applique(1.0f);
    return std::isfinite(valeur) && valeur >= 0;
}

long long compte_max(int hauteur, int largeur)
{
    // An import brings every picture within COTE_MAX_IMAGE a side.
    const long long pixels = static_cast<long long>(hauteur) * largeur;
    return pixels != 0 ? pixels : static_cast<long long>(COTE_MAX_IMAGE) * COTE_MAX_IMAGE;
}

long long compte_max(const CEchantillon_compteur& e) { return compte_max(e.m_hauteur_image, e.m_largeur_image); }

bool chiffres_plausibles(const CEchantillon_compteur& e)
{
    if (!numero_lisible(e.m_numero) || !taille_image(e.m_hauteur_image, e.m_largeur_image))
        return false;
    const long long pixels = compte_max(e);
    const auto compte = [&](int n) { return n >= 0 && n <= pixels; };
    if (!compte(e.m_nombre_ufc) || !concentration(e.m_concentration) || !mesure(e.m_volume) ||
        e.m_volume > VOLUME_MAX_ML || !longueur(e.m_champ_mm) || !dilution_plausible(e.m_taux_dilution) ||
        !diametres(e.m_diametres))
        return false;
    for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i)
        if (!compte(e.m_ufc_classe[i]) || !concentration(e.m_concentration_classe[i]))
            return false;
    for (const CDiametres& d : e.m_diametres_classe)
        if (!diametres(d))
            return false;
    for (const CImage_echantillon& image : e.m_images)
        if (image.taille < 0)
            return false;
    return true;
}

bool chiffres_plausibles(const CEchantillon_antibio& e)
{
    if (!numero_lisible(e.m_numero) || !taille_image(e.m_hauteur_image, e.m_largeur_image) || e.m_taille_image < 0 ||
        !longueur(e.m_champ_mm) || e.m_nombre_zones < 0 || e.m_nombre_zones > NOMBRE_ANTIBIOTIQUES_MAX)
        return false;
    // The discs lie on the picture they were found on.
    if (e.m_rayon_disques < 0 || e.m_rayon_disques > cote_image(e.m_hauteur_image, e.m_largeur_image))
        return false;
    // In mm; -1 stands for a zone not measured.
    for (const float rayon : e.m_rayons_zones)
        if (!std::isfinite(rayon) || rayon < -1.0f || rayon > MESURE_MAX_MM)
            return false;
    return true;
}

CString CEchantillonInvraisemblable::GetErrorMessage() const
{
    return format_message(load_string(IDS_ECHANTILLON_INVRAISEMBLABLE), {m_strFileName, m_numero, m_rang});
}
