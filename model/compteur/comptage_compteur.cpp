/*
 * Decides whether the dish outline is located before a count, and moves a finished count into the
 * working sample.
 */
#include "model/compteur/comptage_compteur.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"

#include <algorithm>
#include <iterator>

bool localise_mire_avant_comptage(bool calcul_mire_automatique, bool apercu, bool modele_k40, bool spirale,
                                  bool diametre_mesure)
{
    return calcul_mire_automatique && !apercu && (!modele_k40 || (!spirale && diametre_mesure));
}

void adopte_comptage(CEchantillon_compteur& echantillon, const CResultat_comptage& resultat, int nombre_classes)
{
    applique_comptage(echantillon, resultat);
    // The class limit is applied after the count's figures are copied, and the class flags below
    // are all set, whatever the number of classes.
    echantillon.m_nombre_classes = std::min(nombre_classes, NOMBRE_CLASSES_MAX);
    echantillon.m_compte_automatique = true;
    for (bool& automatique : echantillon.m_automatique_classe)
        automatique = true;
}
