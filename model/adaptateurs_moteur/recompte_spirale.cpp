/*
 * Gathers the engine's new sorting in locals before the record is touched, so an exception from
 * the engine leaves the old figures in place.
 */
#include "model/adaptateurs_moteur/recompte_spirale.h"

#include "model/adaptateurs_moteur/parametre_comptage.h"

#include <algorithm>
#include <vector>

void recompte_spirale(CComptage_colonies& moteur, CEchantillon_compteur& echantillon, double debris,
                      const CZones_exclues* exclusions)
{
    const int n = std::clamp(echantillon.m_parametre.nombre_categories(), 0, NOMBRE_CATEGORIES_MAX);
    const std::vector<CMarque_colonie> retirees(echantillon.m_colonies_supprimees.begin(),
                                                echantillon.m_colonies_supprimees.end());
    std::vector<CMarque_colonie> liste;
    int total = 0;
    int par_categorie[NOMBRE_CATEGORIES_MAX] = {};
    if (spirale_en_cercles(parametres_comptage(echantillon.m_parametre)))
        moteur.compte_cercles_spirale(debris, n, &total, par_categorie, &liste, &retirees, exclusions);
    else
        moteur.compte_secteurs_spirale(debris, n, &total, par_categorie, &liste, &retirees, exclusions);
    echantillon.m_nombre_ufc = total;
    // The clamp on n keeps this copy inside par_categorie, and a set with no category copies
    // nothing.
    std::copy_n(par_categorie, n, echantillon.m_ufc_classe);
    echantillon.m_colonies_detectees.RemoveAll();
    for (const CMarque_colonie& marque : liste)
        echantillon.m_colonies_detectees.AddTail(marque);
    // Runs last, because the total, counts and list written above would overwrite anything
    // corrected earlier.
    echantillon.applique_corrections_manuelles();
}
