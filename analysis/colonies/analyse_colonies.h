#pragma once
// Colony blob analysis: turns a mask of colony candidates into a label image
// with one centre per colony, measures the colonies, merges the analyses of
// several resolutions, sorts the colonies into colour classes and paints them.
//
// Buffers are plain packed arrays: 24-bit pixels in B, G, R order, top row
// first, pixel (x, y) at index y * W + x; masks are W * H bytes. The engine and
// the seed detector read and replace the public members directly.

#include "platform/core/large_buffer.h"
#include "platform/core/types.h"

#include <cstdint>
#include <vector>

class CTable_equivalences;

// The reference colour given when the dish colour is unknown (-1).
inline constexpr COLORREF couleur_absente = 0xFFFFFFFFu;

// Contour marks written into the height map by the contour marking.
inline constexpr int marque_contour_externe = 999999998;  // touches the background
inline constexpr int marque_contour_contact = 999999999;  // touches another colony
inline constexpr int seuil_marque_contour = 999999997;     // a mark is above this

// A mask kept as one bit a pixel (pixel i: bit i % 64 of word i / 64), for
// a mask kept long beside larger buffers.
struct CMasque_bits {
    LargeVector<std::uint64_t> mots;
    std::size_t taille = 0;

    // The pixels of masque (n bytes) that are not 0.
    void compacte(const BYTE* masque, std::size_t n);
    bool operator[](std::size_t i) const { return (mots[i >> 6] >> (i & 63) & 1) != 0; }
};

// Neighbours of one colony: 0-based colony indices, nearest first.
struct CVoisins_colonie {
    int nombre = 0;
    int indices[7] = {};
};

class CAnalyse_colonies {
public:
    CAnalyse_colonies();

    // Frees the height map, the label image and every vector.
    void libere();

    // --- Segmentation -----------------------------------------------------

    // Chamfer distance (41 / 58 / 92) of the mask into a new height map of
    // m_largeur x m_hauteur; the image border counts as background.
    void transformee_distance(const BYTE* masque);
    // The same of a mask kept as bits (of m_largeur x m_hauteur pixels).
    void transformee_distance(const CMasque_bits& masque);

    // Splits the mask into colonies: fills m_etiquettes, m_centres and
    // m_nb_colonies. With ponderee the height map is first built by the
    // colour-weighted distance (the mask's edge pixels are rewritten to 2);
    // otherwise it must already hold the chamfer distance of the same mask.
    // reponse / auxiliaire: the detector's response and size maps (W * H),
    // or null; only the elongated-zone filter reads them.
    void segmente(const BYTE* pixels, COLORREF reference, BYTE* masque, int largeur, int hauteur,
                  bool fusion, int mode, bool couleur, bool ponderee, const float* reponse,
                  const std::int16_t* auxiliaire);

    // Colour-weighted distance from the mask edge into the height map.
    void distance_ponderee(const BYTE* pixels, COLORREF reference, BYTE* masque, bool couleur);

    // The splitting of the height map into colonies (a new label image, the
    // centres and N); segmente ends with it. The border of the height map is
    // cleared first: border pixels count as background.
    void separe_colonies(bool fusion, const float* reponse, const std::int16_t* auxiliaire);

    // --- Measurement, filters and merges ----------------------------------

    // Areas, barycentres, contours and radii, m_valeurs reset to zeros, and
    // with avec_couleurs the mean colours from pixels (same size).
    void mesure(const BYTE* pixels, bool avec_couleurs);
    void calcule_surfaces();
    void calcule_barycentres();
    void calcule_couleurs(const BYTE* pixels);

    // Rewrites the height map into contour marks and computes the radii from
    // the barycentres.
    void marque_contours();

    // Keeps the colonies whose radius is strictly above seuil.
    void garde_rayon(int seuil);

    // Writes the same colonies at twice the resolution into dest.
    void double_resolution(CAnalyse_colonies& dest) const;

    // This is a doubled coarse analysis of fine's size: leaves in fine the
    // coarse colonies followed by the fine ones whose centre no coarse colony
    // covers.
    void fusionne_resolutions(CAnalyse_colonies& fine) const;

    // Up to nb_max (at most 7) neighbours per colony whose centre lies within
    // distance_max of its own, nearest first; voisins gets N records.
    void cherche_voisins(int distance_max, int nb_max, std::vector<CVoisins_colonie>& voisins) const;

    // Typical radius of the round colonies; 0 when there is none.
    int rayon_typique() const;

    // --- Colour classes and painting --------------------------------------

    // Class j (1-based) for the colonies whose L*a*b* distance to reference j
    // is the smallest and below the bound of tolerance s (0..100); 0 otherwise.
    void classe_couleurs(const std::vector<COLORREF>& references, int s);

    // Paints every colony pixel of image (W * H * 3 bytes) in palette[class].
    void dessine_colonies(BYTE* image, const std::vector<COLORREF>& palette) const;
    void dessine_contours(BYTE* image, int epaisseur, const std::vector<COLORREF>& palette) const;
    void dessine_contours_epais(BYTE* image, int epaisseur, const std::vector<COLORREF>& palette) const;

    // --- State ----------------------------------------------------------

    int m_largeur = 0;
    int m_hauteur = 0;
    // Height map (empty when absent): distance to the background, then the
    // contour marks once they are marked. Whole-picture buffers are in huge
    // pages: their 4 KiB page faults would cost more than the segmentation.
    // A resize leaves new elements unset: they are filled whole (assign,
    // remplit_en_parallele) before anything reads them.
    LargeVector<int> m_relief;
    bool m_distance_ponderee = false;
    int m_nb_colonies = 0;
    // Label image (empty when absent): 0 background, +k / -k colony k, -k
    // only at the centre pixel of colony k.
    LargeVector<int> m_etiquettes;
    std::vector<int> m_centres;
    std::vector<COLORREF> m_couleurs;
    std::vector<int> m_rayons;
    std::vector<int> m_rayons_ext;
    std::vector<int> m_surfaces;
    std::vector<int> m_valeurs;
    std::vector<double> m_ecart_angle;
    std::vector<CPoint> m_barycentres;
    std::vector<double> m_distance_centre;
    std::vector<double> m_angle_polaire;
    std::vector<double> m_score_allongement;
    std::vector<double> m_score_orientation;
    std::vector<double> m_repetitions;
    std::vector<double> m_score_total;
    std::vector<double> m_score_etendue;
    std::vector<double> m_pente_axe;
    std::vector<double> m_cov_xy;
    std::vector<double> m_var_x;
    std::vector<double> m_var_y;
    std::vector<double> m_moyenne_x;
    std::vector<double> m_moyenne_y;
    std::vector<double> m_distance_moyenne;
    std::vector<int> m_pixels_zone;
    std::vector<int> m_classes;
    std::vector<int> m_effectifs;
    int m_mode_forme = 0;

    // Releases the segmentation's whole-picture working buffers, which the
    // next segmentation makes again: for a caller whose memory peaks after it.
    void libere_tampons() { m_tampons = Tampons(); }

    // Elongated-zone filter on the zone-label image (W * H) whose next free
    // label is n: removes zones and renumbers the others, n follows.
    void filtre_zones_allongees(LargeVector<int>& zones, int& n, const float* reponse,
                                const std::int16_t* auxiliaire);

private:
    // Whole-picture working buffers of the segmentation, kept from one
    // segmentation to the next so that a count allocates none of them again.
    // A copy of the analysis starts without them.
    struct Tampons {
        // Neighbour differences: at most 442 (the rounded distance of black to
        // white in R, G, B), so 16 bits hold them.
        LargeVector<std::uint16_t> droite, bas, bas_gauche, bas_droite;
        LargeVector<int> zones;                                // zone labels
        std::vector<int> plages, debuts;  // runs of the weighted distance's inner pixels
        Tampons() = default;
        Tampons(const Tampons&) {}
        Tampons& operator=(const Tampons&) { return *this; }
        Tampons(Tampons&&) = default;
        Tampons& operator=(Tampons&&) = default;
    };
    Tampons m_tampons;

    int etiquette_zones(LargeVector<int>& zones) const;
    std::vector<int> monte_sommets(const LargeVector<int>& zones);
    void renumerote(const std::vector<int>& maxima, const CTable_equivalences& table);
};

// The L*a*b* distance allowed by colour tolerance s (0..100); the colour
// plane draws it as the radius of the tolerance discs.
double tolerance_couleur(int s);
// Bound on the squared L*a*b* distance for colour tolerance s (0..100).
int borne_tolerance_couleur(int s);
