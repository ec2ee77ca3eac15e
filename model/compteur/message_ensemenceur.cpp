/*
 * Rebuilds the special set in place from the set a message names, then lets applique_ensemenceur
 * change it and give the effect returned.
 */
#include "model/compteur/message_ensemenceur.h"

#include "model/compteur/enregistrement.h"
#include "model/reglages/liste_parametre.h"

int indice_parametre_special(const Cliste_parametre& liste) { return liste.cherche_nom(NOM_PARAMETRE_GYRELLO); }

std::optional<EffetEnsemenceur> prepare_parametre_special(Cliste_parametre& liste, int special,
                                                          const ChampsEnsemenceur& champs,
                                                          const CTauxDilution& dilution)
{
    const int nomme = liste.cherche_nom(champs[1]);
    if (nomme < 0)
        return std::nullopt;
    // `special` must be the index of a present set, not -1.
    Cparametre* s = liste.element(special);
    if (nomme != special)
        s->copie(*liste.element(nomme));
    // Set after the copy, so that indice_parametre_special still finds it by name.
    s->m_nom = NOM_PARAMETRE_GYRELLO;
    return applique_ensemenceur(*s, champs, dilution);
}
