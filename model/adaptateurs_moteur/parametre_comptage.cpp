/*
 * Builds the engine's parameters from a colony-counter set. Most values are copied as they stand,
 * while the sector count, circle volume index and category count are worked out during the call.
 * The result does not follow later changes to the set, so it has to be built again after one.
 */
#include "model/adaptateurs_moteur/parametre_comptage.h"

#include "model/spirale.h"

static_assert(nombre_slots_classes == NOMBRE_ENTREES_CLASSES, "one engine slot per colour-class entry");

CParametres_comptage parametres_comptage(const Cparametre& parametre)
{
    CParametres_comptage p;
    p.m_type_ensemencement = parametre.m_type_ensemencement;
    p.m_diametre_boite = parametre.m_diametre_boite;
    p.m_ensemenceur = parametre.m_ensemenceur;
    p.m_mode_depot = parametre.m_mode_depot;
    p.m_grille_standard = parametre.m_grille_standard;
    // Comparing whole sizes stops the build if either array changes length alone, before the loop
    // could overrun one.
    static_assert(sizeof p.m_volumes_secteurs == sizeof parametre.m_volumes_secteurs, "13 area volumes");
    for (int i = 0; i < NOMBRE_VOLUMES_SECTEURS; ++i)
        p.m_volumes_secteurs[i] = parametre.m_volumes_secteurs[i];
    p.m_volume_spirale = parametre.m_volume_spirale;
    p.m_volume_inocule = parametre.m_volume_inocule;
    // Depends on dish, plater and deposit mode together.
    p.m_nombre_secteurs =
        nombre_secteurs_spirale(parametre.m_diametre_boite, parametre.m_ensemenceur, parametre.m_mode_depot);
    p.m_indice_volume_cercles = indice_volume_cercles(parametre.m_volume_spirale, parametre.m_diametre_boite);
    p.m_type_colonies = parametre.m_type_milieu_personnalise;
    p.m_tolerance_couleur = parametre.m_sensibilite_couleur;
    p.m_couleur_marquage = parametre.m_couleur_marquage;
    p.m_type_marquage = parametre.m_type_marquage;
    // Absent classes are copied too, so an index means the same class on both sides.
    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        p.m_classes[i].m_presente = parametre.m_classes[i].m_presente;
        p.m_classes[i].m_couleur = parametre.m_classes[i].m_couleur;
    }
    p.m_couleur_exclue = parametre.m_couleur_exclue;
    p.m_milieu = parametre.m_milieu;
    p.m_nombre_categories = parametre.nombre_categories();
    return p;
}
