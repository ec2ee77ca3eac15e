/*
 * Works out, for each field whose text is wider than its frame, how far it may spread along its
 * line and how much its font must shrink, and finds the boxes whose fields are all blank.
 * places_champs derives a left and a right limit from the other objects, then widens to the right,
 * to the left, and scales last. Results keep the order of the input.
 */
#include "reports/place_champs.h"

#include <algorithm>

namespace {

// Both objects cross the same line of text: the field's middle height.
bool meme_ligne(const ObjetLigne& champ, const ObjetLigne& autre)
{
    // The comparisons are strict: for a field from 1.0 to 1.2, an object ending exactly at 1.1 is
    // not on its line.
    const double milieu = (champ.haut + champ.bas) / 2;
    return autre.haut < milieu && autre.bas > milieu;
}

bool contient(const ObjetLigne& boite, const ObjetLigne& champ)
{
    return boite.gauche <= champ.gauche && boite.droite >= champ.droite && boite.haut <= champ.haut &&
           boite.bas >= champ.bas;
}

// Where the text of `o` ends, by its alignment in its frame; any other
// object's right edge.
double fin_occupee(const ObjetLigne& o)
{
    if (!o.champ || o.alignement == 2)
        return o.droite;
    // A text wider than its frame counts only up to the frame. Centred in a frame from 1 to 3, a
    // text 1 wide ends at 2.5.
    const double largeur = std::min(o.largeur_texte, o.droite - o.gauche);
    if (o.alignement == 1)
        return (o.gauche + o.droite + largeur) / 2;
    return o.gauche + largeur;
}

} // namespace

std::vector<std::optional<PlaceChamp>> places_champs(const std::vector<ObjetLigne>& objets)
{
    std::vector<std::optional<PlaceChamp>> places(objets.size());
    for (size_t i = 0; i < objets.size(); ++i) {
        const ObjetLigne& f = objets[i];
        if (!f.champ || f.largeur_texte <= f.droite - f.gauche)
            continue;
        // The room of its line, from the objects around it.
        double limite_droite = 1e9, limite_gauche = -1e9;
        for (size_t j = 0; j < objets.size(); ++j) {
            const ObjetLigne& o = objets[j];
            if (j == i || (o.champ && o.largeur_texte <= 0))
                continue;  // an empty field takes no room
            if (o.boite && contient(o, f)) {
                limite_droite = std::min(limite_droite, o.droite - ECART_TEXTES);
                limite_gauche = std::max(limite_gauche, o.gauche + ECART_TEXTES);
                continue;
            }
            if (!meme_ligne(f, o))
                continue;
            // The tolerance lets frames that share an edge count as neighbours despite rounding.
            // An object overlapping the field sets no limit.
            if (o.gauche >= f.droite - 1e-9)
                limite_droite = std::min(limite_droite, o.gauche - ECART_TEXTES);
            else if (o.droite <= f.gauche + 1e-9)
                limite_gauche = std::max(limite_gauche, fin_occupee(o) + ECART_TEXTES);
        }
        PlaceChamp p{f.gauche, f.droite};
        // Example: frame 1 to 2, text 1.5 wide, limits 0.95 and 2.25. The right edge becomes 2.25,
        // the left 0.95, and the scale 1.3 / 1.5, about 0.87. The outer max and min keep the place
        // from getting narrower than the frame.
        p.droite = std::max(f.droite, std::min(limite_droite, f.gauche + f.largeur_texte));
        if (p.droite - p.gauche < f.largeur_texte)
            p.gauche = std::min(f.gauche, std::max(limite_gauche, p.droite - f.largeur_texte));
        if (p.droite - p.gauche < f.largeur_texte)
            p.echelle = std::max(ECHELLE_TEXTE_MIN, (p.droite - p.gauche) / f.largeur_texte);
        if (p.gauche != f.gauche || p.droite != f.droite || p.echelle != 1)
            places[i] = p;
    }
    return places;
}

std::vector<bool> boites_vides(const std::vector<ObjetLigne>& objets)
{
    std::vector<bool> vides(objets.size(), false);
    for (size_t i = 0; i < objets.size(); ++i) {
        if (!objets[i].boite)
            continue;
        bool champs = false, texte = false;
        for (const ObjetLigne& o : objets)
            if (o.champ && contient(objets[i], o)) {
                champs = true;
                texte = texte || o.largeur_texte > 0;
            }
        // A box that contains no field at all is not reported as empty.
        vides[i] = champs && !texte;
    }
    return vides;
}
