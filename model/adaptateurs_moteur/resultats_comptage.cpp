/*
 * Carries figures between a sample and the counting engine: a request goes out, a count comes back
 * into the sample, and concentrations and diameters are worked out from what the sample then
 * holds. The last step reads the sample's own total, class counts and detected list, so these must
 * be filled first, by applique_comptage or by the spiral recount. The sample's dilution rate
 * reaches the engine as a function, and the same function serves the concentrations computed here.
 */
#include "model/adaptateurs_moteur/resultats_comptage.h"

#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/adaptateurs_moteur/recompte_spirale.h"

#include <algorithm>
#include <iterator>
#include <vector>

double debris_pixels(const CEchantillon_compteur& echantillon, int cote_pixels)
{
    const double champ = echantillon.m_champ_mm;
    // Pixels per mm times the debris size: a side of 1000 pixels over a 100 mm field with a debris
    // size of 2 gives 20 pixels.
    return champ > 0 && cote_pixels > 0
               ? cote_pixels * static_cast<double>(echantillon.m_parametre.m_diametre_debris) / champ
               : 0.0;
}

float part_boite_image(const CEchantillon_compteur& echantillon)
{
    const double champ = echantillon.m_champ_mm;
    // The field is the side of a square: a surface of 5000 in a 100 mm field is 5000 / 10000 =
    // 0.5.
    return champ > 0 ? static_cast<float>(echantillon.m_parametre.m_surface / (champ * champ)) : 0.0f;
}

CDemande_comptage demande_comptage(const CEchantillon_compteur& echantillon, const CZones_exclues* exclusions,
                                   bool modele_k40)
{
    CDemande_comptage demande;
    demande.cote_mm = echantillon.m_champ_mm;
    demande.mire = contour_comptage(echantillon.m_mire);
    demande.exclusions = exclusions;
    demande.parametres = parametres_comptage(echantillon.m_parametre);
    demande.sensibilite = echantillon.m_parametre.m_sensibilite;
    demande.taille_debris = echantillon.m_parametre.m_diametre_debris;
    demande.relief = echantillon.m_relief;
    demande.modele_k40 = modele_k40;
    return demande;
}

void applique_comptage(CEchantillon_compteur& echantillon, const CResultat_comptage& resultat)
{
    echantillon.m_nombre_ufc = resultat.total;
    // Runs over the sample's whole array, not the result's, so no count of an earlier analysis
    // stays behind; result entries past the array are dropped.
    for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i)
        echantillon.m_ufc_classe[i] =
            i < static_cast<int>(resultat.par_categorie.size()) ? resultat.par_categorie[static_cast<size_t>(i)] : 0;
    echantillon.m_colonies_detectees.RemoveAll();
    for (const CMarque_colonie& marque : resultat.colonies)
        echantillon.m_colonies_detectees.AddTail(marque);
}

void recompte_spirale_gardant_classes(CComptage_colonies& moteur, CEchantillon_compteur& e, double debris,
                                      const CZones_exclues* exclusions)
{
    int sauves[NOMBRE_CATEGORIES_MAX];
    // Taken before the recount, which overwrites the class counts.
    std::copy(std::begin(e.m_ufc_classe), std::end(e.m_ufc_classe), sauves);
    recompte_spirale(moteur, e, debris, exclusions);
    // Starts at 1, so entry 0 keeps its recounted value, as does the sample's total.
    for (int c = 1; c <= std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX); ++c)
        if (!e.m_automatique_classe[c])
            e.m_ufc_classe[c] = sauves[c];
}

AppliqueDilution dilution_echantillon(const CEchantillon_compteur& echantillon)
{
    const CTauxDilution& taux = echantillon.m_taux_dilution;
    // The rate is captured by reference: the returned function must not outlive the sample, and it
    // follows later changes to its rate.
    return [&taux](float volume) { return taux.applique(volume); };
}

float concentration_echantillon(const CEchantillon_compteur& echantillon, int compte, float volume)
{
    return concentration_ufc(compte, volume, dilution_echantillon(echantillon));
}

void concentrations_du_volume(CEchantillon_compteur& e)
{
    e.m_concentration = concentration_echantillon(e, e.m_nombre_ufc, e.m_volume);
    const int n = std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX);
    // With no class, nothing is written, not even entry 0; with 3 classes, entries 0 to 3 are.
    for (int c = 0; c <= n && n >= 1; ++c)
        e.m_concentration_classe[c] = concentration_echantillon(e, e.m_ufc_classe[c], e.m_volume);
}

bool taux_donne_concentration(const CTauxDilution& taux)
{
    return concentration_ufc(1, 1.0f, [&taux](float volume) { return taux.applique(volume); }) !=
           concentration_non_calculable;
}

bool calcule_resultats_comptage(CComptage_colonies& moteur, CEchantillon_compteur& e, int cote_pixels,
                                const CZones_exclues* exclusions, bool garde_classes_forcees)
{
    const bool spirale = e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
    // Tested before any write to the sample. Only a spiral plate needs an earlier count in the
    // engine, since its recount sorts that count again.
    if ((spirale && !moteur.a_compte()) || !moteur.a_contour())
        return false;
    const double champ = e.m_champ_mm;
    const double echelle = mm_par_pixel(champ, cote_pixels);
    // Must come before the rest: the concentrations use the recounted total and classes, the
    // diameters the recounted list.
    if (spirale) {
        // A mark removed on the canvas can bring the next ring into the count.
        if (garde_classes_forcees)
            recompte_spirale_gardant_classes(moteur, e, debris_pixels(e, cote_pixels), exclusions);
        else
            recompte_spirale(moteur, e, debris_pixels(e, cote_pixels), exclusions);
    }
    const float facteur = part_boite_image(e);
    BYTE automatiques[NOMBRE_CLASSES_MAX + 1] = {};
    for (int i = 0; i <= NOMBRE_CLASSES_MAX; ++i)
        automatiques[i] = e.m_automatique_classe[i] ? 1 : 0;
    moteur.calcule_concentrations(e.m_prorata, facteur, e.m_nombre_ufc, e.m_nombre_classes, e.m_ufc_classe,
                                  automatiques, dilution_echantillon(e), e.m_volume,
                                  e.m_concentration, e.m_concentration_classe);
    const std::vector<CMarque_colonie> liste(e.m_colonies_detectees.begin(), e.m_colonies_detectees.end());
    CDiametres_colonies global;
    CDiametres_colonies par_classe[8];
    moteur.calcule_diametres(liste, echelle, e.m_parametre.nombre_categories(), global, par_classe);
    e.m_diametres = {global.moyenne, global.minimum, global.maximum};
    // The 8 keeps the index inside par_classe, the other bound stops at the highest class.
    for (int i = 0; i < 8 && i <= NOMBRE_CLASSES_MAX; ++i)
        e.m_diametres_classe[i] = {par_classe[i].moyenne, par_classe[i].minimum, par_classe[i].maximum};
    return true;
}
