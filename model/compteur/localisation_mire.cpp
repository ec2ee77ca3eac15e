/*
 * Turns what the engine finds into the mire's pixel geometry, with picture width over field width
 * in millimetres as the scale. One demand is filled for all types, then the inoculation type picks
 * the detection and which part of the mire is written. On an early return, or for a type with no
 * case, the mire and the measured diameter keep their values.
 */
#include "model/compteur/localisation_mire.h"

#include "analysis/comptage/comptage_colonies.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/mire.h"

#include <algorithm>

void localise_mire(CComptage_colonies& moteur, CMire& mire, std::optional<double>& diametre_mesure,
                   const CEchantillon_compteur& echantillon, const EntreeLocalisation& entree)
{
    if (!entree.image)
        return;
    const int a = entree.image->largeur();
    const double s = echantillon.m_champ_mm;
    // Both values are divisors below; the negated test also turns away a NaN scale.
    if (!(s > 0) || a <= 0)
        return;
    const int type = entree.type_ensemencement;
    const bool k40 = entree.modele_k40;
    CDemande_comptage demande;
    demande.source = entree.image;
    demande.seconde = entree.image_b;
    demande.cote_mm = static_cast<float>(s);
    demande.parametres = parametres_comptage(echantillon.m_parametre);
    demande.diametre_defaut = static_cast<int>(diametre_mesure.value_or(0));
    demande.modele_k40 = k40;
    const double mesure = diametre_mesure.value_or(0);
    int centre[2] = {0, 0};
    switch (type) {
    case ENSEMENCEMENT_SPIRALE:
    case ENSEMENCEMENT_MANUEL: {
        int rayon = 0;
        unsigned interieur = 0;
        if (k40) {
            // The instrument frames the dish: a centred guess, whose centre
            // the fit keeps (the live detection's centre is the camera's).
            centre[0] = centre[1] = a / 2;
            // Millimetres to a rounded pixel radius: 90 mm in a 100 mm field 1000 pixels wide
            // gives 450. Without a measure the guess is 0.
            rayon = static_cast<int>(a * mesure / s * 0.5 + 0.5);
        }
        moteur.detecte_bords(demande, centre, rayon, interieur);
        mire.m_centre = CPoint{centre[0], centre[1]};
        // A spiral plate takes only the centre; its radius stays as it was.
        if (type == ENSEMENCEMENT_MANUEL)
            mire.m_rayon = static_cast<int>(interieur);
        if (k40)
            diametre_mesure = rayon * s * 2 / a;
        break;
    }
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_MEMBRANES:
    case ENSEMENCEMENT_SUPPORT_53: {
        double diametre = 0;
        // On the K40 only a membrane with a measured dish above 80 mm is searched for; other
        // supports get the picture's centre and a fixed diameter in millimetres.
        const bool cherche = !k40 || (type == ENSEMENCEMENT_MEMBRANES && mesure > 80);
        if (!cherche) {
            centre[0] = centre[1] = a / 2;
            diametre = type == ENSEMENCEMENT_PETRIFILM     ? 50.9
                       : type == ENSEMENCEMENT_COMPACT_DRY ? 52.6
                       : type == ENSEMENCEMENT_MEMBRANES   ? 46.9
                                                           : 53.9;
        } else if (!moteur.detecte_support(demande, centre, diametre)) {
            return;
        }
        mire.m_centre = CPoint{centre[0], centre[1]};
        mire.m_rayon = static_cast<int>(a * diametre / s * 0.5 + 0.5);
        break;
    }
    case ENSEMENCEMENT_SANITA_KUN: {
        double cote = 0;
        if (!moteur.detecte_support(demande, centre, cote))
            return;
        // Half the side, after widening it by 3.9 % of the picture width: 50 mm in a 100 mm field
        // 1000 pixels wide gives 539, halved to 269.
        const int e = static_cast<int>(a * cote / s + a * 3.9 / 100 + 0.5) / 2;
        // std::clamp needs its upper bound no lower than the lower one, hence the max when the
        // square is wider than the picture.
        const int cx = std::clamp(centre[0], e, std::max(e, a - e - 1));
        const int cy = std::clamp(centre[1], e, std::max(e, a - e - 1));
        mire.m_rectangle = CRect(cx - e, cy - e, cx + e, cy + e);
        break;
    }
    default: break;
    }
}

