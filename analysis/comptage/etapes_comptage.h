#pragma once
// The stages of a count after the segmentation, as functions of what they
// read: the colonies of the count's analysis, the picture's size, the
// parameter values, the outline and the exclusion zones. The engine runs them
// in its sequence; a test runs one on colonies it placed by hand.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/comptage/marque_colonie.h"
#include "analysis/comptage/parametres_comptage.h"
#include "analysis/contour/contour_comptage.h"
#include "platform/core/types.h"

#include <functional>
#include <vector>

class CDetecteur_colonies;
struct CVoisins_colonie;

// A concentration with no volume to divide by (the exclusions cover the
// whole dish, the picture scale is zero): shown and stored as such, never as
// an infinity or a NaN.
inline constexpr float concentration_non_calculable = -1.0f;

// The sample's dilution rate applied to a volume in mL.
using AppliqueDilution = std::function<long double(float volume)>;

// CFU per mL, the one rule of every concentration of the program: `compte`
// over the diluted volume its colonies grew from (`volume` in mL through the
// sample's dilution rate); concentration_non_calculable when the count is
// negative, the volume or the diluted volume is not a positive finite
// number, or the quotient is not finite. Every other result is a finite
// figure of 0 or more.
float concentration_ufc(int compte, float volume, const AppliqueDilution& taux);

// A figure concentration_ufc gives, and not its "not computable" mark.
inline bool concentration_calculable(float concentration)
{
    return concentration >= 0.0f && concentration <= 3.4028235e38f;
}

// Spiral-count limits: categories 0..8, then the total's.
inline constexpr int nombre_limites_spirale = 10;
inline constexpr int limite_spirale_total = 9;

// Colony diameters of one class or of the whole count, in mm.
struct CDiametres_colonies {
    double moyenne = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

// One halo measurement: its score, then the mean red, green and blue inside
// the halo and in the ring around it.
struct CHalo_colonie {
    double score = 0.0;
    double interieur[3] = {};
    double anneau[3] = {};
};

// What a stage works on.
struct CEtape_comptage {
    CAnalyse_colonies& analyse;
    const CParametres_comptage& parametres;
    const CContour_comptage& mire;
    const CZones_exclues* exclusions = nullptr;  // or null
    int largeur = 0;
    int hauteur = 0;
    // Halos: the detector on the second picture, colonies masked out.
    const CDetecteur_colonies* detecteur = nullptr;
};

// The colonies inside the outline, not debris (diameter from the area below
// `debris` pixels) and outside the exclusion zones, listed in analysis order;
// par_categorie receives the n category counts. Throws std::out_of_range for
// a colony of a category outside 0..n-1.
void liste_colonies(const CEtape_comptage& e, double debris, int n, int* par_categorie,
                    std::vector<CMarque_colonie>* liste);

// --- Halos (growth medium Baird Parker): category 1 with a halo, 2 without --
void analyse_halos(const CEtape_comptage& e);
void revoit_halos_voisins(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins,
                          std::vector<CHalo_colonie>& halos);
void supprime_halos(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins,
                    std::vector<CHalo_colonie>& halos, const double typique[6]);
void ajoute_halos(const CEtape_comptage& e, const std::vector<CVoisins_colonie>& voisins,
                  std::vector<CHalo_colonie>& halos);

// --- Spiral plates -----------------------------------------------------------
// The dilution plater deposits in circles in its plating mode 2; every other
// spiral plate is counted by ring areas.
inline bool spirale_en_cercles(const CParametres_comptage& p)
{
    return p.m_ensemenceur == ENSEMENCEUR_GYRELLO_DILUTE && p.m_mode_depot == MODE_DEPOT_CERCLES;
}
// Counts by ring areas from the outermost inwards until 20 colonies of a
// category (and of the total) are seen; limites receives the
// nombre_limites_spirale limits. retirees: the colonies removed by hand, or
// null; they are listed but do not count toward the limits.
void compte_secteurs_spirale(const CEtape_comptage& e, double debris, int n, int* limites, int* total,
                             int* par_categorie, std::vector<CMarque_colonie>* liste,
                             const std::vector<CMarque_colonie>* retirees);
// The circles mode of the dilution plater: the two rings that end at the
// first ring holding 30 colonies.
void compte_cercles_spirale(const CEtape_comptage& e, double debris, int n, int* limites, int* total,
                            int* par_categorie, std::vector<CMarque_colonie>* liste,
                            const std::vector<CMarque_colonie>* retirees);
// Area index of each colony of the analysis for the two modes.
std::vector<int> attribue_secteurs(const CEtape_comptage& e, double debris);
std::vector<int> attribue_cercles(const CEtape_comptage& e, double debris);

// CFU per mL of a count whose spiral limits are `limites`. par_categorie and
// concentrations hold nb_classes + 1 entries, classes_volume nb_classes. A
// concentration that has no volume is concentration_non_calculable.
void calcule_concentrations(const CEtape_comptage& e, const int* limites, bool surface, float fraction, int total,
                            int nb_classes, const int* par_categorie, const BYTE* classes_volume,
                            const AppliqueDilution& taux, float& volume, float& concentration,
                            float* concentrations);
// The counted part of the dish, from the pixels and in double: the
// outline's area less what the exclusion zones take out of it, over the dish
// (`hauteur`² x `fraction`, the set's countable surface on the picture, or
// the outline when that is larger). Never above 1; 0 without a picture scale
// (no height, no fraction) or with nothing left to count. The one figure the
// counted volume and the recorded area are both taken from, so that a plate
// has one area whatever its plated volume.
double part_comptee(const CContour_comptage& mire, const CZones_exclues* exclusions, int hauteur, float fraction);
// Diameter statistics of a colony list: the included categories together,
// and classes 1 to 8 in par_classe[0..7].
void calcule_diametres(const CParametres_comptage& parametres, const std::vector<CMarque_colonie>& liste,
                       double mm_par_pixel, int n, CDiametres_colonies& global, CDiametres_colonies par_classe[8]);
