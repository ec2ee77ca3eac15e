/*
 * Two rules without state of their own: one picks a cell's colours, the other moves the caller's
 * walk position in place.
 */
#include "controls/regles_liste.h"

PaireCouleurs resout_couleurs(std::initializer_list<const PaireCouleurs*> niveaux, PaireCouleurs defaut)
{
    for (const PaireCouleurs* niveau : niveaux) {
        if (!niveau || !niveau->definie())
            continue;
        // The deciding level hides the later ones entirely: a cell with only a text colour takes
        // its background from defaut, even when its row sets one.
        return {niveau->fond != k_sans_couleur ? niveau->fond : defaut.fond,
                niveau->texte != k_sans_couleur ? niveau->texte : defaut.texte};
    }
    return defaut;
}

PasMarche avance_marche(MarcheCellules& m, int rangees, int colonnes, bool avant, int rangee_focus)
{
    if (m.colonne == -1) {
        m.rangee = rangee_focus >= 0 && rangee_focus < rangees ? rangee_focus : (avant ? 0 : rangees - 1);
        m.colonne = 0;
    } else if (m.rangee < 0 || m.rangee >= rangees || m.colonne >= colonnes) {
        // The list changed under the walk: start again at one end.
        m.rangee = avant ? 0 : rangees - 1;
        m.colonne = avant ? 0 : colonnes - 1;
    } else if (avant) {
        if (++m.colonne >= colonnes) {
            m.colonne = 0;
            ++m.rangee;
        }
    } else if (--m.colonne < 0) {
        m.colonne = colonnes - 1;
        --m.rangee;
    }
    // The position stays out of range here, so a further call without a reset starts again at one
    // end.
    if (m.rangee < 0 || m.rangee >= rangees)
        return PasMarche::sortir;
    return PasMarche::editer;
}
