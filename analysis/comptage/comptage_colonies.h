#pragma once
// Colony counting engine: counts the colonies of one plate picture inside
// its dish outline and outside its exclusion zones, sorts them into
// categories, paints them into the result picture and lists them.
//
// The owner sets the images, the outline, the exclusion zones and the
// parameter values, then calls compte. The working pictures, dish masks and
// seed detectors of a rebuild are kept for the next counts until the next
// rebuild; the analysis of the last count stays readable in m_analyse.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/comptage/contour_comptage.h"
#include "analysis/comptage/marque_colonie.h"
#include "analysis/comptage/parametres_comptage.h"
#include "platform/core/types.h"

#include <memory>
#include <vector>

class CDetecteur_colonies;
class CSimple_image_DIB;

// Settings of the seed detection for one growth medium.
struct CReglages_detection {
    int polarite = 1;  // 0 bright colonies, 1 dark colonies
    int sensibilite = 55;
    double validation = 50.0;
    bool ponderee = false;  // background colour measured, colour-weighted distance
};

// Detector layout of one growth medium for a picture of `hauteur` rows.
struct CSchema_detecteurs {
    int nombre = 0;  // 0 none, 1 one, 2 the two-detector scheme
    int taille_min = 0, taille_max = 0;
    int mode_plans = 1;
};

CSchema_detecteurs schema_detecteurs(int milieu, int hauteur);
// False for the media counted without a detector.
bool reglages_detection(int milieu, int type_ensemencement, CReglages_detection& reglages);

class CComptage_colonies {
public:
    CComptage_colonies();
    ~CComptage_colonies();
    CComptage_colonies(const CComptage_colonies&) = delete;
    CComptage_colonies& operator=(const CComptage_colonies&) = delete;

    // Copies the values; a dish diameter of 0 becomes diametre_defaut.
    void fixe_parametres(const CParametres_comptage* parametres, int diametre_defaut);
    int fixe_sensibilite(int sensibilite);
    void fixe_taille_debris(float mm);
    // source: the 24-bit plate picture; seconde: a second picture of the same
    // plate or null; resultat: the picture painted by the count (same size).
    // None is owned; each must outlive the counts that use it.
    void fixe_images(CSimple_image_DIB* source, CSimple_image_DIB* seconde, CSimple_image_DIB* resultat,
                     float cote_mm);
    // Not owned; must outlive the counts.
    void fixe_mire(const CContour_comptage* mire);

    // Counts the colonies. par_categorie receives the set's m_nombre_categories
    // counts; liste is emptied and receives the kept colonies. With relief the
    // result picture is painted on the relief rendering of the counted picture.
    // With reconstruit the working pictures and detectors are made again.
    // Throws std::logic_error when the images or the outline are missing, and
    // std::runtime_error for the routes this build does not count yet.
    void compte(int* total, int* par_categorie, std::vector<CMarque_colonie>* liste, bool relief,
                bool reconstruit);

    // Mean colour of the colony under (x, y) in the last count; false (colour
    // untouched) on the background or outside the picture.
    bool couleur_colonie(int x, int y, COLORREF& couleur) const;

    // --- Phases of a count ------------------------------------------------
    void reconstruit_images();
    void aplanit_fond(const CSimple_image_DIB& image);
    void segmente_detecteur(const CSimple_image_DIB& image);
    void segmente_seuil(const CSimple_image_DIB& image);
    void segmente_multiresolution(const CSimple_image_DIB& image);
    void classe_par_couleurs();
    void teste_bulles(int indice);
    void dessine_resultat(BYTE* pixels);
    void liste_colonies(double debris, int n, int* par_categorie, std::vector<CMarque_colonie>* liste);

    // --- State --------------------------------------------------------------
    // The sample's exclusion zones, or null: set directly by the owner.
    const CZones_exclues* m_exclusions = nullptr;
    int m_largeur = 0;
    int m_hauteur = 0;
    CSimple_image_DIB* m_image_source = nullptr;
    CSimple_image_DIB* m_image_seconde = nullptr;
    std::unique_ptr<CSimple_image_DIB> m_image_lissee;
    CSimple_image_DIB* m_image_resultat = nullptr;
    float m_cote_mm = 0.0f;
    const CContour_comptage* m_mire = nullptr;
    CParametres_comptage m_parametre;
    CAnalyse_colonies m_analyse;
    COLORREF m_couleur_fond = 0;
    int m_sensibilite = 50;
    float m_taille_debris = 0.0f;
    bool m_grille = false;
    std::unique_ptr<CSimple_image_DIB> m_image_aplanie;
    std::unique_ptr<CDetecteur_colonies> m_detecteur;
    std::unique_ptr<CDetecteur_colonies> m_detecteur_demi;
    bool m_deux_detecteurs = false;

    // Buffers the detectors borrow: the engine owns them, so that a rebuild
    // frees them whether or not a detector was made.
    std::vector<BYTE> m_masque_mire;
    std::vector<BYTE> m_masque_mire_demi;
    std::unique_ptr<CSimple_image_DIB> m_image_demi;

private:
    const CSimple_image_DIB& image_comptee() const;
};
