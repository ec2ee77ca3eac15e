#pragma once
// The values of a colony-counter parameter set that the counting engine
// reads. The owner fills it from its parameter set; the names follow the
// parameter set's own members.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/types.h"

// Colour-class slots: seven classes and the colour to exclude.
inline constexpr int nombre_slots_classes = 8;

struct CClasse_comptage {
    bool m_presente = false;
    COLORREF m_couleur = 0;
};

struct CParametres_comptage {
    int m_type_ensemencement = ENSEMENCEMENT_MANUEL;  // TYPE_ENSEMENCEMENT
    float m_diametre_boite = 86.0f;  // mm; 0 takes the owner's default
    int m_ensemenceur = ENSEMENCEUR_GYRELLO;  // ENSEMENCEUR (spiral plates)
    int m_mode_depot = MODE_DEPOT_EXPONENTIEL;  // MODE_DEPOT (spiral plates)
    bool m_grille_standard = true;   // spiral grid in quadrants (false: sectors all around)
    // Spiral plates: cumulative volume in uL deposited up to area k + 1.
    float m_volumes_secteurs[13] = {1.0f, 2.58f, 5.07f, 9.0f, 15.21f, 25.0f};
    float m_volume_spirale = 50.0f;  // uL dispensed on a spiral plate
    float m_volume_inocule = 1.0f;   // mL, every other plate
    // The set's spiral plating as the data model's plater tables read it:
    // its number of areas (0: none) and, in the circles mode, the position
    // 1..6 of its dispensed volume (0: not a volume of that mode).
    int m_nombre_secteurs = 6;
    int m_indice_volume_cercles = 0;
    int m_type_colonies = 0;         // 0 light, 1 dark, 2 light and dark colonies
    int m_tolerance_couleur = 50;    // 0..100
    int m_couleur_marquage = MARQUAGE_ROUGE_VERT;  // COULEUR_MARQUAGE
    int m_type_marquage = MARQUAGE_PLEIN;  // TYPE_MARQUAGE; other values paint nothing
    CClasse_comptage m_classes[nombre_slots_classes];
    bool m_couleur_exclue = false;   // the last category is a colour to exclude
    int m_milieu = MILIEU_PCA_TSA;   // MILIEU_CULTURE
    int m_nombre_categories = 1;     // result categories of the set
};
