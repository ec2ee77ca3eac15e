#pragma once
// The 8-bit image that carries the inhibition-zone analysis: gradients, the
// disc searches for paper discs and cut wells, the refinement at full
// resolution and the radial profiles of the zone measurement. Every operation
// reads this image's size and pixels; results go to buffers the caller owns.

#include <cstdint>
#include <vector>

#include "analysis/antibio/disque_antibiotique.h"
#include "analysis/image/simple_image_dib.h"
#include "analysis/matrice/table_cercle.h"

struct CandidatDisque;

class algo_antibio : public CSimple_image_DIB {
public:
    algo_antibio() = default;
    // An 8-bit image of the given size, not cleared.
    algo_antibio(int largeur, int hauteur) : CSimple_image_DIB(largeur, hauteur, 8) {}
    ~algo_antibio() override = default;
    algo_antibio(const algo_antibio&) = default;
    algo_antibio(algo_antibio&&) noexcept = default;
    algo_antibio& operator=(const algo_antibio&) = default;
    algo_antibio& operator=(algo_antibio&&) noexcept = default;

    // ---- preparation (buffers of W x H elements) --------------------------
    // 16-bit Sobel responses over rows H/14 .. H - H/14 - 1 and columns
    // W/14 .. W - W/14 - 1, 0 elsewhere.
    void gradient_x(int W, int H, std::int16_t* gx) const;
    void gradient_y(int W, int H, std::int16_t* gy) const;
    // Gradient magnitude int(|g| x 0.25 / sqrt 2), 0 outside the margins.
    void module_gradient(int W, int H, std::uint8_t* module) const;
    // 255 where this pixel > seuil inside margins of H/15 and W/15, else 0.
    void binarise(int H, int W, int seuil, CSimple_image_DIB& destination) const;

    // ---- circle tables --------------------------------------------------
    void table_cercle(int r, std::vector<EntreeCercle>& table) const;
    // Offsets int(0.5 - r sin t) W + int(r cos t + 0.5) for t = 0, 1/r, ... < 2 pi.
    void table_cercle_decalages(int r, std::vector<std::int32_t>& decalages) const;

    // ---- local measures ---------------------------------------------------
    // Mean of every second pixel in a square of half-side W/96 (made odd).
    double moyenne_locale(int x, int y) const;
    // The same on a W x H array of doubles, half-side W/52 made odd.
    double moyenne_locale_matrice(const double* matrice, int x, int y) const;

    // ---- disc searches (working image, working pixels) ---------------------
    // Signed radius of curvature from the 16-bit Sobel responses, into k (W x H).
    void rayon_courbure(const std::int16_t* gx, const std::int16_t* gy, double* k) const;
    // Method 0, paper discs: returns the number of discs of the kept radius.
    int hough_accumulateur(int rmin, int rmax, CDisque_antibiotique* disques, int& rayon,
                           const CSimple_image_DIB& module, int n, int P, float S, const std::int16_t* gx,
                           const std::int16_t* gy) const;
    // Method 1, cut wells, on this 0/255 edge image; `accumulateur` is an 8-bit W x H image.
    int hough_binaire(int rmin, int rmax, algo_antibio& accumulateur, CDisque_antibiotique* disques,
                      int& rayon, const CSimple_image_DIB& module, int n, int P, float S) const;

    // Method 2, wells with their steel cylinders in place, from the 16-bit
    // Sobel responses: full-resolution centres (working centre times v) of the
    // found wells in the first records, the radius of the range; the count.
    int hough_cercles_gradients(int rmin, int rmax, CDisque_antibiotique* disques, int& rayon,
                                const std::int16_t* gx, const std::int16_t* gy, int n, int P, float S, int v) const;
    // Method 3, the cylinders removed, from the float64 Sobel components of
    // this image smoothed at order 5; each centre is then moved out along its
    // ray to the best ring contrast and corrected for the camera's parallax
    // (hauteur_camera_mm 0: no correction). Same output as method 2.
    int hough_cercles_matrices(CDisque_antibiotique* disques, int rmin, int rmax, int& rayon, const double* sx,
                               const double* sy, int n, int P, float S, int v, double hauteur_camera_mm) const;
    // The last two steps of method 3 on working-scale candidates; a candidate
    // without any ring contrast along its ray is dropped.
    void decale_centres_radialement(CandidatDisque* emplacements, int n) const;
    void corrige_parallaxe(CandidatDisque* emplacements, int n, double hauteur_camera_mm) const;
    // Contrast of the ring around (x, y) against its inner part, in standard
    // deviations of both (0 when flat or outside the image).
    double contraste_anneau(int x, int y) const;

    // ---- refinement at full resolution (this = full-resolution gradient magnitude)
    void affine_disques(int v, int& rayon, CDisque_antibiotique* disques, int n, int type_disque) const;

    // ---- zone measurement (this = one 8-bit channel of the full image) ----
    // 3 int(H0 / 4) bins by 16 columns of mean values around each disc.
    std::vector<double> profils_radiaux(int W0, int H0, const CDisque_antibiotique* disques, int rayon, int n,
                                        const std::uint8_t* masque) const;
};

// Ring contrast of an 8-bit image around (x, y): the band of width w/240 on the
// circle of radius r against the rest of the annulus, in standard deviations of
// the annulus. sens 1 widens the annulus outward, sens 0 inward. Not a number
// when the annulus is flat or outside the image.
double contraste_bord_disque(const CSimple_image_DIB& image, int r, int x, int y, int sens);

// The annulus of contraste_bord_disque for one image width, radius and sens,
// worked out once: the searches measure it at many centres. Its offsets keep
// the order of the direct computation, so the sums and the result are the same
// to the last bit.
class AnneauContraste {
public:
    AnneauContraste(int largeur, int r, int sens);
    double mesure(const CSimple_image_DIB& image, int x, int y) const;

private:
    struct Decalage {
        int i;
        int j;
        bool bande;
    };
    std::vector<Decalage> m_decalages;
    int m_limite = 0;
};
