/*
 * Copies the sample's parameters by value into the structure handed to the counting engine, so a
 * later change of `parametre` does not reach a copy already made.
 */
#include "model/comptage/parametre_comptage.h"

// The loop below fills both arrays under one bound, so unequal sizes must stop the build.
static_assert(nombre_slots_classes == NOMBRE_ENTREES_CLASSES, "one engine slot per colour-class entry");

CParametres_comptage parametres_comptage(const Cparametre& parametre)
{
    CParametres_comptage p;
    p.m_type_ensemencement = parametre.m_type_ensemencement;
    p.m_diametre_boite = parametre.m_diametre_boite;
    p.m_ensemenceur = parametre.m_ensemenceur;
    p.m_mode_depot = parametre.m_mode_depot;
    p.m_type_colonies = parametre.m_type_milieu_personnalise;
    p.m_tolerance_couleur = parametre.m_sensibilite_couleur;
    p.m_couleur_marquage = parametre.m_couleur_marquage;
    p.m_type_marquage = parametre.m_type_marquage;
    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        p.m_classes[i].m_presente = parametre.m_classes[i].m_presente;
        p.m_classes[i].m_couleur = parametre.m_classes[i].m_couleur;
    }
    p.m_couleur_exclue = parametre.m_couleur_exclue;
    p.m_milieu = parametre.m_milieu;
    // Computed by a method call, unlike the plain field copies above.
    p.m_nombre_categories = parametre.nombre_categories();
    return p;
}
