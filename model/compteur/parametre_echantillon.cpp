/*
 * Brings a record into line with its own parameter set after that set was edited.
 * applique_parametre_echantillon compares the set with the earlier one, has reconstruit_mire
 * recompute the outline when a geometry field differs, then resets the class count and the
 * automatic flags. Outlines are in pixels, derived from the picture height; spiral dishes also
 * need the field width in millimetres to scale their rings.
 */
#include "model/compteur/parametre_echantillon.h"

#include "model/compteur/zone_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"
#include "model/spirale.h"

#include <algorithm>
#include <cmath>

bool geometrie_differente(const Cparametre& a, const Cparametre& b)
{
    return a.m_type_ensemencement != b.m_type_ensemencement || a.m_ensemenceur != b.m_ensemenceur ||
           a.m_mode_depot != b.m_mode_depot || a.m_grille_standard != b.m_grille_standard;
}

namespace {

void grille_spirale(CMire& mire, const Cparametre& p, int h, float champ_mm)
{
    // With the standard grid off, the plater code does not matter. The last test is a range of
    // plater codes, so it depends on their numeric order.
    if (!p.m_grille_standard)
        mire.m_type = MIRE_SPIRALE_ENTIERE;
    else if (p.m_ensemenceur == ENSEMENCEUR_VORTIPLAT_KX || p.m_ensemenceur == ENSEMENCEUR_AUTRE)
        mire.m_type = MIRE_SPIRALE_QUADRANTS;
    else if (p.m_ensemenceur >= ENSEMENCEUR_GYRELLO_PLUS && p.m_ensemenceur <= ENSEMENCEUR_GYRELLO_DILUTE)
        mire.m_type = MIRE_SPIRALE_QUADRANTS_AUTRES;
    mire.m_centre = CPoint(h / 2, h / 2);
    // Fallback radius, 437 for a height of 1000 in integer division; the last converted ring
    // replaces it below.
    mire.m_rayon = h * 7 / 16;
    std::fill(std::begin(mire.m_rayons), std::end(mire.m_rayons), 0);
    // Rings 0..n of the grid; a table shorter than that (a large dish on a
    // small field) or none at all converts what it lists.
    const int n = nombre_secteurs_spirale(p.m_diametre_boite, p.m_ensemenceur, p.m_mode_depot);
    const AnneauxSpirale anneaux = rayons_grille_spirale(p, champ_mm);
    // A grid of n sectors has n + 1 radii. A field width of 0 or less converts none, which also
    // keeps the division below away from zero.
    const int convertis = champ_mm > 0.0f ? std::min(n + 1, anneaux.nombre) : 0;
    // The radii are tenths of a millimetre: counted in tenths, a half pixel
    // stays a half and rounds up.
    for (int i = 0; i < convertis; ++i) {
        // Rounding to whole tenths first removes the float's error: 22.5 mm is 225 tenths, and
        // with h = 1002 on a 90 mm field that is 250.5 pixels, stored as 251.
        const double dixiemes = static_cast<double>(std::lround(anneaux.rayons[i] * 10.0f));
        mire.m_rayons[i] = static_cast<int>(std::floor(dixiemes * h / (static_cast<double>(champ_mm) * 10.0) + 0.5));
    }
    if (convertis > 0)
        mire.m_rayon = mire.m_rayons[convertis - 1];
}

} // namespace

void reconstruit_mire(CMire& mire, const Cparametre& p, int h, float champ_mm)
{
    switch (p.m_type_ensemencement) {
    case ENSEMENCEMENT_SPIRALE: grille_spirale(mire, p, h, champ_mm); break;
    case ENSEMENCEMENT_SANITA_KUN: {
        mire.m_type = MIRE_RECTANGLE;
        const int cote = h / 2;
        // Equal margins centre the square: h = 1000 gives a side of 500 and a corner at 250.
        const int coin = (h - cote) / 2;
        mire.m_rectangle = CRect(coin, coin, coin + cote, coin + cote);
        break;
    }
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_MEMBRANES:
        mire.m_type = MIRE_CERCLE;
        mire.m_centre = CPoint(h / 2, h / 2);
        mire.m_rayon = h * 7 / 16;
        break;
    default: break;
    }
}

bool applique_parametre_echantillon(CEchantillon_compteur& e, const Cparametre& reference)
{
    // The record's set already holds the new values; `reference` holds the old ones.
    const Cparametre& p = e.m_parametre;
    if (p.est_egal(reference))
        return false;
    if (geometrie_differente(p, reference))
        reconstruit_mire(e.m_mire, p, e.m_hauteur_image, e.m_champ_mm);
    e.m_nombre_classes = p.nombre_classes();
    e.m_compte_automatique = true;
    std::fill(std::begin(e.m_automatique_classe), std::end(e.m_automatique_classe), true);
    return true;
}
