#pragma once
// One named set of colony-counter analysis settings: inoculation, dish,
// volumes, counting limits, sensitivities, expected lighting, marking style,
// growth medium and up to seven colour classes plus one colour to exclude.
// Its archive form carries its own version; every older layout is read.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/cstring.h"
#include "platform/core/types.h"

class CArchive;

constexpr int NOMBRE_ENTREES_CLASSES = 8;  // 7 colour classes + the colour to exclude
constexpr int INDICE_COULEUR_EXCLUE = 7;
constexpr int NOMBRE_VOLUMES_SECTEURS = 13;

struct CClasse_couleur {
    bool m_presente = false;
    COLORREF m_couleur = 0;
    CString m_nom;
};

// The name of a new set (string `identifiant`), English when the strings
// file lacks it.
CString nom_parametres_par_defaut(int identifiant);

// The fields of a set, copied by the compiler: a field added here travels
// with every copy.
struct Cparametre_champs {
    static constexpr int VERSION = 12;

    int m_version = VERSION;
    CString m_nom;
    int m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    float m_surface = 0.0f;
    float m_diametre_boite = 86.0f;
    float m_volumes_secteurs[NOMBRE_VOLUMES_SECTEURS] = {1.0f, 2.58f, 5.07f, 9.0f, 15.21f, 25.0f};
    float m_volume_inocule = 1.0f;
    float m_volume_spirale = 50.0f;
    int m_ensemenceur = ENSEMENCEUR_GYRELLO;
    int m_mode_depot = MODE_DEPOT_EXPONENTIEL;
    bool m_grille_standard = true;
    int m_ufc_min = 30;
    int m_ufc_max = 300;
    int m_ufc_caracteristiques_min = 15;
    int m_ufc_caracteristiques_max = 150;
    int m_limites = 0;
    float m_diametre_debris = 0.0f;
    int m_sensibilite = 50;
    int m_sensibilite_couleur = 50;
    int m_type_milieu_personnalise = 0;
    int m_fond = 0;
    int m_eclairage_haut = 0;
    int m_eclairage_bas = 1;
    int m_reserve_1 = 0;  // nothing sets it; 0 keeps the files stable
    int m_reserve_2 = 1;
    int m_couleur_marquage = MARQUAGE_ROUGE_VERT;
    int m_type_marquage = MARQUAGE_PLEIN;
    CClasse_couleur m_classes[NOMBRE_ENTREES_CLASSES];
    int m_nombre_classes_definies = 0;
    bool m_couleur_exclue = false;
    int m_indices_classes[NOMBRE_ENTREES_CLASSES] = {};
    bool m_persistant = true;
    int m_milieu = MILIEU_PCA_TSA;
};

class Cparametre : public Cparametre_champs {
public:
    Cparametre();
    Cparametre(const Cparametre& autre);
    Cparametre& operator=(const Cparametre& autre);

    // Copies every field but those that stay with the object (see copie).
    void copie(const Cparametre& autre);
    // True when the two sets count alike.
    bool est_egal(const Cparametre& autre) const;
    // Stores the current layout or loads any version; throws CArchiveException.
    void Serialize(CArchive& ar);
    // Reads the layout older than the versioned one.
    void lit_format_ancien(CArchive& ar);
    int nombre_categories() const;
    int nombre_classes() const;
    void calcule_surface();
};

