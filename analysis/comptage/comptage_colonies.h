#pragma once
// Colony counting engine: counts the colonies of one plate picture inside
// its dish outline and outside its exclusion zones, sorts them into
// categories, paints them into the result picture and lists them.
//
// The front: a count's inputs in one CDemande_comptage, its result returned
// as one CResultat_comptage. An engine keeps what a count prepares for the
// next (working pictures, dish masks, seed detectors): a count of the same
// picture, size, outline and growth medium reuses it; any other count
// prepares afresh. Results are the same either way.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/comptage/etapes_comptage.h"
#include "analysis/comptage/marque_colonie.h"
#include "analysis/comptage/parametres_comptage.h"
#include "analysis/contour/contour_comptage.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/large_buffer.h"
#include "platform/core/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CDetecteur_colonies;
struct CTampons_aplanissement;

// Concentrations asked with a count (see calcule_concentrations).
struct CDemande_concentrations {
    bool surface = false;   // the volume scaled by the counted part of the dish
    float fraction = 1.0f;  // part of the picture the dish's nominal area takes
    int nb_classes = 0;
    std::vector<BYTE> classes_volume;  // nb_classes entries, or empty
    AppliqueDilution taux;
};

struct CConcentrations_comptage {
    float volume = 0.0f;
    float totale = 0.0f;
    std::vector<float> par_categorie;  // nb_classes + 1 entries
};

// Milliseconds one count spent in each of its stages, added to what the
// record holds; filled only when the request points at one.
struct CDurees_comptage {
    double preparation = 0;   // working pictures, dish masks, detectors and their maps
    double segmentation = 0;  // seeds grown into colonies
    double mesure = 0;        // colony measures
    double classement = 0;    // categories
    double image = 0;         // the result picture: counted picture copied, colonies painted
    double liste = 0;         // the listed colonies and counts
};

// Everything one count reads.
struct CDemande_comptage {
    // The 24-bit plate picture; a second picture of the same plate (counted
    // instead of the first on the Baird Parker medium) or null. Not owned:
    // they must outlive the call, and the engine keeps nothing of them but
    // what it prepared.
    const CSimple_image_DIB* source = nullptr;
    const CSimple_image_DIB* seconde = nullptr;
    float cote_mm = 0.0f;  // millimetres covered by the picture height
    CContour_comptage mire;
    const CZones_exclues* exclusions = nullptr;  // or null; read during the call
    CParametres_comptage parametres;
    int diametre_defaut = 90;  // mm, for a set whose dish diameter is 0
    int sensibilite = 50;      // threshold routes
    float taille_debris = 0.0f;  // mm: smaller colonies are not listed
    bool relief = false;         // result painted on the relief rendering
    bool modele_k40 = false;     // the instrument is the K40 model
    std::optional<CDemande_concentrations> concentrations;
    CDurees_comptage* durees = nullptr;  // or null: no stage is timed
};

struct CResultat_comptage {
    int total = 0;
    std::vector<int> par_categorie;  // the set's m_nombre_categories counts
    std::vector<CMarque_colonie> colonies;
    CSimple_image_DIB image;  // the painted result, the source's size
    int limites[nombre_limites_spirale] = {};  // spiral plates
    bool grille = false;  // a printed grid was recognised (and painted)
    std::optional<CConcentrations_comptage> concentrations;
};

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
// True for the plating types whose background is flattened before detection.
bool fond_aplani(int type_ensemencement);
// True for the media whose classing tests the colonies for bubbles, which
// reads the detector's bright maps whatever the detection's polarity.
bool teste_bulles_milieu(int milieu);
// False for the media counted without a detector.
bool reglages_detection(int milieu, int type_ensemencement, CReglages_detection& reglages);
// True where a count reads the smoothed picture: the flattening, the
// detector of the medium that detects on it, the colour-weighted segmentation.
bool image_lissee_lue(int milieu, int type_ensemencement, int hauteur);

class CComptage_colonies {
public:
    CComptage_colonies();
    ~CComptage_colonies();
    CComptage_colonies(const CComptage_colonies&) = delete;
    CComptage_colonies& operator=(const CComptage_colonies&) = delete;

    // Counts the colonies of the request. Throws std::invalid_argument for a
    // missing or non-24-bit picture, a second picture of another size or a
    // set without category, and std::logic_error when the Baird Parker
    // medium has no second picture.
    CResultat_comptage compte(const CDemande_comptage& demande);

    // The analysis of the last count (labels, colours, measures), for the
    // views that ask about a colony.
    const CAnalyse_colonies& analyse() const { return m_analyse; }
    // Mean colour of the colony under (x, y) in the last count; false (colour
    // untouched) on the background or outside the picture.
    bool couleur_colonie(int x, int y, COLORREF& couleur) const;

    // --- Dish edge and culture supports of the request's source picture ----
    // The dish circle. centre: in/out, (0, 0) unknown. interieur: the inner
    // radius on even plating, kept on membranes, else 0. False when no circle
    // could be fitted (the fall-back circle is given).
    bool detecte_bords(const CDemande_comptage& demande, int centre[2], int& rayon, unsigned& interieur);
    // Centre of the square culture support and its nominal side in mm.
    // False, with nothing written, for plates that have no square support or
    // without a picture scale.
    bool detecte_support(const CDemande_comptage& demande, int centre[2], double& taille_mm);

    // --- After a count ----------------------------------------------------
    // The set of the last request, with its default dish diameter applied.
    const CParametres_comptage& parametres() const { return m_parametre; }
    // Spiral-count limits of the last count, or of the last recount below.
    const int* limites() const { return m_limites; }
    // Spiral plates after the user's corrections: the colonies of the last
    // count sorted again into its ring areas (rings mode, or the circles mode
    // of the dilution plater), the marks removed by hand left out of the
    // limits. Rewrites the total, the n category counts, the list and the
    // limits. debris: the colonies' smallest diameter in pixels; exclusions:
    // the zones of the count, or null. Throws std::logic_error before any
    // count, and as the ring counts do for a set that does not match it.
    void compte_secteurs_spirale(double debris, int n, int* total, int* par_categorie,
                                 std::vector<CMarque_colonie>* liste, const std::vector<CMarque_colonie>* retirees,
                                 const CZones_exclues* exclusions);
    void compte_cercles_spirale(double debris, int n, int* total, int* par_categorie,
                                std::vector<CMarque_colonie>* liste, const std::vector<CMarque_colonie>* retirees,
                                const CZones_exclues* exclusions);
    // Whether a count was made (the spiral recounts need one) and whether the
    // engine holds a dish outline (the concentrations need one): asked
    // before, so that only a real failure raises.
    bool a_compte() const { return m_comptage_fait.has_value(); }
    // Bytes of the working buffers the engine keeps for its next count.
    std::size_t octets_tampons() const;
    bool a_contour() const { return m_mire != nullptr; }
    // Concentrations and diameters of the last count (its outline, picture
    // size and set, whatever was located since).
    void calcule_concentrations(bool surface, float fraction, int total, int nb_classes, const int* par_categorie,
                                const BYTE* classes_volume, const AppliqueDilution& taux, float& volume,
                                float& concentration, float* concentrations);
    void calcule_diametres(const std::vector<CMarque_colonie>& liste, double mm_par_pixel, int n,
                           CDiametres_colonies& global, CDiametres_colonies par_classe[8]) const;

    // Dish-edge helpers, also used by the live dish detection.
    void gradient_radial(CSimple_image_DIB& dest) const;
    // Contrast between the disc of radius rho around (cx, cy) and the rest of
    // the picture, for rho from 75 % to 96 % of R; R entries, 0 elsewhere.
    std::vector<double> profil_radial_contraste(const CSimple_image_DIB& image, int cx, int cy, int R) const;
    int rayon_interieur(const CSimple_image_DIB& image, int cx, int cy, int rayon) const;

private:
    // --- The stages of a count, in their order ------------------------------
    // resultat: replaced by the counted picture with the colonies painted.
    void compte_images(const CSimple_image_DIB& source, const CSimple_image_DIB* seconde,
                       CSimple_image_DIB& resultat, bool relief, bool reconstruit, int* total, int* par_categorie,
                       std::vector<CMarque_colonie>* liste);
    void prepare();
    void aplanit_fond(const CSimple_image_DIB& image);
    void segmente(const CSimple_image_DIB& image);
    void segmente_detecteur(const CSimple_image_DIB& image);
    // The half picture's colonies, into m_masque_detection_demi.
    void detecte_demi(CDetecteur_colonies& detecteur);
    void segmente_seuil(const CSimple_image_DIB& image);
    void segmente_multiresolution(const CSimple_image_DIB& image);
    void classe(const CEtape_comptage& etape);
    void classe_par_couleurs();
    void teste_bulles(int indice);
    void dessine_resultat(BYTE* pixels);
    void liste(const CEtape_comptage& etape, double debris, int n, int* total, int* par_categorie,
               std::vector<CMarque_colonie>* liste);
    CEtape_comptage etape();
    const CSimple_image_DIB& image_comptee() const;
    // Where the stage's time goes, or null when the count is not timed.
    double* duree(double CDurees_comptage::*etape) const { return m_durees ? &(m_durees->*etape) : nullptr; }
    // The request's inputs become the engine's, for the stages.
    void adopte(const CDemande_comptage& demande);
    // The dish edge and the square support of the adopted source picture.
    bool detecte_bords(int centre[2], int& rayon, unsigned& interieur);
    bool detecte_support(int centre[2], double& taille_mm);

    // --- What the stages read: the inputs of the count ----------------------
    const CZones_exclues* m_exclusions = nullptr;
    int m_largeur = 0;
    int m_hauteur = 0;
    const CSimple_image_DIB* m_image_source = nullptr;
    const CSimple_image_DIB* m_image_seconde = nullptr;
    float m_cote_mm = 0.0f;
    const CContour_comptage* m_mire = nullptr;
    CContour_comptage m_mire_demandee;  // the front's copy of the request's outline
    CParametres_comptage m_parametre;
    int m_sensibilite = 50;
    float m_taille_debris = 0.0f;
    bool m_modele_k40 = false;
    CDurees_comptage* m_durees = nullptr;

    // --- What a count finds ---------------------------------------------------
    CAnalyse_colonies m_analyse;
    int m_limites[nombre_limites_spirale] = {};
    // What the last count was made on, kept apart from the inputs: an outline
    // located on another picture since must not move its colonies' areas.
    struct ComptageFait {
        CContour_comptage mire;
        CParametres_comptage parametres;
        int largeur = 0, hauteur = 0;
    };
    std::optional<ComptageFait> m_comptage_fait;  // empty before the first count
    CEtape_comptage etape_comptage_fait(const CZones_exclues* exclusions);

    // --- Prepared for one picture, size, outline and growth medium ------------
    // What the preparation was made for; a request that differs in any of
    // these prepares again.
    struct PrepareePour {
        const CSimple_image_DIB* source = nullptr;
        const CSimple_image_DIB* seconde = nullptr;
        // The source's pixel buffer: the detector reads its planes there.
        const BYTE* pixels = nullptr;
        std::uint64_t empreinte = 0;  // of the pictures' pixels
        int largeur = 0, hauteur = 0;
        int milieu = 0, type_ensemencement = 0;
        CContour_comptage mire;
    };
    std::optional<PrepareePour> m_preparee_pour;  // empty: nothing reusable
    std::unique_ptr<CSimple_image_DIB> m_image_lissee;
    std::unique_ptr<CSimple_image_DIB> m_image_aplanie;
    std::unique_ptr<CDetecteur_colonies> m_detecteur;
    bool m_deux_detecteurs = false;
    // Buffers the detectors borrow: the engine owns them, so that a rebuild
    // frees them whether or not a detector was made.
    MappedVector<BYTE> m_masque_mire;
    COLORREF m_couleur_fond = 0;
    bool m_grille = false;
    // The detector's output masks; the half picture's is made with the
    // preparation and kept with it. The whole picture's is kept from count to
    // count only where the halo search or the colour-weighted segmentation
    // reads it past the height map.
    LargeVector<BYTE> m_masque_detection;
    LargeVector<BYTE> m_masque_detection_demi;
    // The whole picture's detection, with the half picture's, kept as bits
    // where the detector's maps are gone (empty otherwise): a count that
    // reuses the preparation takes that detection, which the same maps and
    // settings would give again.
    CMasque_bits m_detection_gardee;
    // The flattening's buffers, for the time of a flattening.
    std::unique_ptr<CTampons_aplanissement> m_tampons_aplanissement;
};
