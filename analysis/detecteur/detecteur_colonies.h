#pragma once
// Colony detector: finds colonies on a plate picture by local colour contrast.
//
// For a pixel and a window side it measures how strongly a square window
// centred on the pixel differs in colour from the ring around it, with a
// two-sample statistic over the red, green and blue planes that costs a few
// look-ups in integral images. A sweep over descending window sides fills two
// score maps (objects brighter and darker than their surroundings) with the
// side at which each pixel scored best; the detection then grows colonies from
// the local maxima of one map.

#include "analysis/detecteur/integrale_carres.h"
#include "analysis/detecteur/integrale_masque.h"
#include "platform/core/large_buffer.h"
#include "platform/core/types.h"

#include <cstdint>
#include <functional>
#include <vector>

class CAnalyse_colonies;
class CSimple_image_DIB;
namespace detecteur {
struct Echelle;
struct Statistique;
struct Croissance;
struct Noyau;
class GermesParLigne;
} // namespace detecteur

// Whether (x, y) lies inside the counted area of the dish. The caller adapts
// its dish outline to this form; the detector knows nothing of the outline.
using contient_point = std::function<bool(int x, int y)>;

// Integral images of a plane's values: 32 bits hold every sum of bytes over
// a picture of up to 16,843,009 pixels (the import stops at 2048 x 2048);
// the squares need 40 (see IntegraleCarres).
using somme_plan = std::uint32_t;
// Window side stored in the size maps.
using taille_fenetre = std::int16_t;
// Score stored in the score maps: single precision holds a score times 256,
// which is only compared with thresholds and with its neighbours, and halves
// the largest buffers of a count.
using score_carte = float;

namespace detecteur {
// What a seed's opposite-polarity check reads of the maps: the other
// polarity's best score and side at the seed, and where the seed's own
// polarity peaks among its 3 x 3 neighbours.
struct Opposee {
    score_carte score = 0;
    int cote = 0;
    int gx = 0, gy = 0;
};
// The best score and its side (0 for none) of each polarity (0 bright,
// 1 dark) that the last sweep gave one pixel.
struct Rejeu {
    score_carte score[2] = {};
    int cote[2] = {};
};
} // namespace detecteur

class CDetecteur_colonies {
public:
    // pixels: 24-bit packed rows, top row first, bytes blue, green, red; kept,
    // not copied, and read again by the growth and the radial profiles: they
    // stay valid and unchanged while the detector is used. masque: width x height bytes, 1 inside the dish, or null;
    // kept, never freed here. mode_plans: 1 logarithmic planes, 0 raw bytes.
    // pixels_reserves: storage taken first for pictures of up to that many
    // pixels, so that a larger picture prepared next reuses the pages of this
    // one rather than fresh ones.
    // Throws std::invalid_argument on a null buffer or a non-positive size.
    CDetecteur_colonies(const unsigned char* pixels, int largeur, int hauteur, int mode_plans,
                        unsigned char* masque, std::size_t pixels_reserves = 0);
    // The same on a 24-bit image (kept by its pixel pointer: the image must
    // outlive the detector and keep its buffer). Throws std::invalid_argument
    // on an empty or non-24-bit image.
    CDetecteur_colonies(const CSimple_image_DIB& image, int mode_plans, unsigned char* masque,
                        std::size_t pixels_reserves = 0);
    ~CDetecteur_colonies();
    CDetecteur_colonies(const CDetecteur_colonies&) = delete;
    CDetecteur_colonies& operator=(const CDetecteur_colonies&) = delete;

    // Made over for another picture of any size (with its mask or null), as
    // a new detector on it would be: the buffers keep their storage where it
    // is large enough, and the maps are emptied until the next sweep.
    void prepare(const CSimple_image_DIB& image, int mode_plans, unsigned char* masque);
    // Storage of the planes' and the mask's integral images for pictures of
    // up to `pixels` pixels, taken now (see the constructor); the buffers
    // keep their contents.
    void reserve(std::size_t pixels);
    // Rebuilds the planes and integral images from another picture of the same
    // size (and another mask or null); the maps are kept, but for those of a
    // sweep that kept one polarity: its opposite-polarity check reads the
    // planes it swept, so they go.
    void prepare_plans(const unsigned char* pixels, unsigned char* masque);
    void prepare_plans(const CSimple_image_DIB& image, unsigned char* masque);
    // Makes the integral images again from the picture and the mask; with
    // carres_seuls, only the squares' (after libere_carres, the sums and the
    // mask integral still stand).
    void calcule_integrales(bool carres_seuls = false);
    // Releases the squares' integral images (a third of the detector) for a
    // stage that does not read them; until calcule_integrales or the next
    // preparation, nothing that measures a contrast or grows a colony may run.
    void libere_carres();
    bool carres_presents() const { return m_carres_rouge.size() == nombre_pixels(); }
    // Bytes of the planes, integral images and maps the detector holds.
    std::size_t octets() const;

    // Value of plane p (0 red, 1 green, 2 blue) at pixel indice: the picture's
    // byte, or its logarithm in the logarithmic mode. Read from the picture
    // rather than held, which spares a buffer of three bytes a pixel.
    unsigned char valeur_plan(int p, std::ptrdiff_t indice) const
    {
        return m_table_plans[m_pixels[3 * indice + 2 - p]];
    }

    // Box sums: the box of odd sides cote_x, cote_y centred on the pixel. The
    // caller keeps the box and the row above / column left of it inside the
    // picture. integrale: a plane's sums or squares.
    template <typename T>
    double somme_boite(const T* integrale, int indice, int cote_x, int cote_y) const;
    double somme_boite(VueCarres integrale, int indice, int cote_x, int cote_y) const;
    double compte_masque(int indice, int cote_x, int cote_y) const;
    // The box clipped to the picture, and its area (rows top + 1 .. bottom,
    // columns left + 1 .. right of the clipped corners).
    template <typename T>
    double somme_rectangle(const T* integrale, int indice, int cote_x, int cote_y, double& aire) const;
    double somme_rectangle(VueCarres integrale, int indice, int cote_x, int cote_y, double& aire) const;

    // Square-window contrast of inner side cote and outer side cote_exterieur
    // (odd, larger). moyennes, when given, receives six doubles: inner means of
    // red, green, blue, then ring means. With disque, a score above 0.22 is
    // recomputed on the inscribed disc. Returns the combined score, or 0 with
    // zero plane values when the outer box does not fit in the picture.
    double contraste(int indice, int cote, int cote_exterieur, bool disque, double& t_rouge,
                     double& t_vert, double& t_bleu, double* moyennes = nullptr) const;
    // Contrast of a cote_x x cote_y box against a box `rapport` times longer
    // along one axis. Returns 0 when the outer box does not fit.
    double contraste_allonge(int indice, bool vertical, double rapport, int cote_x, int cote_y,
                             double& t_rouge, double& t_vert, double& t_bleu) const;

    // Multi-scale sweep: fills the score and size maps. With polarite 0
    // (bright) or 1 (dark), for a caller whose detections are all of that
    // polarity, only its maps are kept: the other polarity's scores live for
    // one row of the sweep, which decides as before which pixels the sparse
    // sides refine, and the opposite-polarity check of a seed sweeps its one
    // pixel again. Without tailles, for a caller that reads no size map, the
    // kept polarity's sides go the same way: a detection measures them
    // again at its candidate seeds. Detections of the kept polarity give
    // what they give with both maps; one of the other throws
    // std::logic_error. std::invalid_argument for another polarity than -1
    // (both), 0 or 1, or for no sides kept with both polarities.
    void calcule_cartes(int taille_min, int taille_max, int polarite = -1, bool tailles = true);
    // The polarity the last sweep kept alone, or -1 while both maps stand.
    int polarite_gardee() const { return m_polarite_gardee; }
    // Whether the maps of the last sweep stand (none before the first
    // sweep, nor once released).
    bool cartes_presentes() const;
    // Gives the maps' storage back, for a caller that reads them no more;
    // until the next sweep, nothing that detects colonies may run.
    void libere_cartes();

    // Grows colonies from the seeds of one polarity (0 bright, 1 dark) and
    // writes 1 on every colony pixel of masque_sortie (width x height bytes),
    // 0 elsewhere. Needs the maps.
    void detecte_colonies(unsigned char* masque_sortie, int polarite, int sensibilite,
                          double seuil_validation, bool test_trainee, const contient_point& contour);
    // The same into sortie (sized and cleared here), for a caller that reads
    // no map afterwards: the maps go once the seeds are read from them,
    // before sortie takes its storage, and a sweep must come before the
    // next detection.
    void detecte_puis_libere(LargeVector<unsigned char>& sortie, int polarite, int sensibilite,
                             double seuil_validation, bool test_trainee, const contient_point& contour);
    // The same for the counting engine: the analysis's label image is
    // replaced by a cleared one of the picture's size first.
    void detecte_colonies(unsigned char* masque_sortie, int polarite, int sensibilite,
                          double seuil_validation, bool test_trainee, const contient_point& contour,
                          CAnalyse_colonies& analyse);

    // Local maxima of a map above seuil among 4 or 8 neighbours, raster order.
    // Replaces the list; returns its length.
    int maxima_locaux(const score_carte* carte, std::vector<CPoint>& liste, double seuil,
                      int voisins) const;
    bool valide_germe(int indice, int cote, double seuil) const;

    // Replaces each non-zero chamfer distance by the disc contrast of a window
    // of the matching size (values: width x height).
    void note_distances(int* valeurs) const;
    void cherche_taille(int x, int y, int depart, int maximum, bool grossier, int& taille,
                        double& score, double moyennes_interieur[3],
                        double moyennes_anneau[3]) const;
    void profil_radial(int x, int y, int diametre_min, int diametre_max,
                       const std::vector<CPoint>& voisins, bool selon_centres,
                       const std::vector<double>* rayons_voisins, int& diametre, double& score,
                       double& fraction, double moyennes_interieur[3],
                       double moyennes_anneau[3]) const;
    void sommes_disque(int indice, int cote_max, double& nombre, double& somme_rouge,
                       double& somme_vert, double& somme_bleu) const;
    bool proche_germe(int x, int y, int rayon, int nb, const std::vector<CPoint>& germes) const;

    // Square culture supports: the centre of the square (odd sides from
    // 0.935 cote_min to 0.935 cote_max) whose colour differs most from the
    // rest of the picture; and of the square of one side against a wide band
    // around it. (0, 0) when no square stands out.
    CPoint cherche_carre(int cote_min, int cote_max) const;
    CPoint cherche_carre_bande(int cote) const;

    // Members in the program's order; the engine and the segmentation read the
    // maps and the mask pointer directly.
    // Whole-picture buffers are sized once per picture size and reused by
    // the next preparation and sweep, which write them in full; the squares'
    // integral images may be released between (libere_carres).
    const unsigned char* m_pixels;
    const unsigned char* m_table_plans = nullptr; // plane value of each byte
    float m_facteur_trainee = 0.35f;
    int m_hauteur;
    int m_largeur;
    unsigned char* m_masque = nullptr;
    // Empty until the first sweep, and those of the polarity a sweep did
    // not keep; scores times 256, sizes 0 where nothing was stored.
    // A side is below 4,104: its outer box fits in the picture, whose smaller
    // side is at most the square root of the largest area allowed: 16 bits
    // hold every side.
    LargeVector<score_carte> m_carte_claire, m_carte_sombre;
    LargeVector<taille_fenetre> m_taille_claire, m_taille_sombre;
    LargeVector<somme_plan> m_somme_rouge, m_somme_vert, m_somme_bleu;
    IntegraleCarres m_carres_rouge, m_carres_vert, m_carres_bleu;
    IntegraleMasque m_integrale_masque; // empty without a mask
    int m_mode_plans;
    int m_mode_polarite = 0;
    int m_polarite_gardee = -1;
    int m_taille_max = 0, m_taille_min = 0;
    double m_seuil_germe = 0.0;
    double m_seuil_validation = 0.0;

private:
    friend struct AccesDetecteur; // the tests reach the steps of the detection

    std::size_t nombre_pixels() const;
    // Sets the picture size and sizes the planes and integral images for it.
    void dimensionne(int largeur, int hauteur);
    // Sum over the inclusive rectangle x0..x1, y0..y1 (inside the picture).
    template <typename T>
    T somme_zone(const T* integrale, int x0, int y0, int x1, int y1) const;
    std::int64_t compte_zone(int x0, int y0, int x1, int y1) const;
    template <typename Table>
    double somme_rectangle_de(const Table& integrale, int indice, int cote_x, int cote_y, double& aire) const;
    bool boite_dans_image(int x, int y, int cote_x, int cote_y) const;
    // Kernel of the square statistic for inner side cote, outer side cote_exterieur.
    detecteur::Noyau noyau_carre(int cote, int cote_exterieur) const;
    // The sides of a sweep from taille_max down to taille_min, in its order.
    std::vector<detecteur::Echelle> echelles(int taille_min, int taille_max) const;
    // What the last sweep gave pixel indice, measured again at that pixel
    // alone: the sweep's sides (liste, as echelles gives them for its
    // extent), in its order, each visited as the sweep visits it.
    detecteur::Rejeu rejoue_pixel(std::ptrdiff_t indice, const std::vector<detecteur::Echelle>& liste) const;
    void statistique_carree(int indice, int cote, int cote_exterieur, detecteur::Statistique& st) const;
    // Pixels (and their plane values) that leave the square of side cote for
    // the ring, minus those of the inscribed disc that join it; mask pixels
    // only when there is a mask.
    void echanges_disque(int indice, int cote, std::int64_t& nombre,
                         std::int64_t valeurs[3]) const;
    void corrige_disque(int indice, int cote, detecteur::Statistique& st) const;

    bool verifie_contraste_large(int x, int y, int cote, const detecteur::GermesParLigne& germes) const;
    // The detection; sortie gives the output mask (width x height bytes,
    // cleared) once the seeds are read from the maps, which go first with
    // libere.
    void detecte(int polarite, int sensibilite, double seuil_validation, bool test_trainee,
                 const contient_point& contour, bool libere, const std::function<unsigned char*()>& sortie);
    // What the opposite-polarity check of the seed (x, y) reads of the maps;
    // rejeu: the seed's pixel swept again, if it was.
    detecteur::Opposee lit_opposee(int x, int y, int polarite, const detecteur::Rejeu* rejeu = nullptr) const;
    bool rejette_polarite_opposee(int x, int y, int cote, int cote_exterieur, const detecteur::Opposee& o) const;
    // Grows the region of one seed; 0 with the region's pixel indices in
    // points, or another code with no points.
    int fait_croitre(int x, int y, int cote, bool test_trainee, std::vector<int>& points,
                     detecteur::Croissance& travail) const;
    bool est_trainee(int x, int y, int cote, int demi, const detecteur::Croissance& travail) const;
};
