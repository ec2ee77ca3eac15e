#pragma once
// A width x height matrix of doubles (grey image, smoothed image, gradient
// component, curvature map or Hough accumulator) and the smoothing, derivative,
// curvature and Hough operations that the circle and line searches share.

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/matrice/table_cercle.h"

class CSimple_image_DIB;

class CMatrice_image {
public:
    CMatrice_image() = default;
    // Allocates largeur x hauteur elements, not initialised.
    CMatrice_image(int largeur, int hauteur);
    // From an 8-bit image: each element is the byte value of its pixel.
    explicit CMatrice_image(const CSimple_image_DIB& image);
    CMatrice_image(const CMatrice_image&) = delete;
    CMatrice_image& operator=(const CMatrice_image&) = delete;
    // Moving hands the array over.
    CMatrice_image(CMatrice_image&& autre) noexcept = default;
    CMatrice_image& operator=(CMatrice_image&& autre) noexcept;

    // Every element set to `valeur`.
    void remplit(double valeur);
    // Whole-array copy into a matrix of the same size.
    void copie_vers(CMatrice_image& destination) const;
    // Hands the array over to `destination` (whose own array is freed); this
    // matrix keeps its size but no longer has an array.
    void cede_vers(CMatrice_image& destination);

    double& operator()(int x, int y) { return m_donnees[static_cast<std::size_t>(y) * m_largeur + x]; }
    double operator()(int x, int y) const { return m_donnees[static_cast<std::size_t>(y) * m_largeur + x]; }

    // destination(x, y) = sum kernel[g + e] source(x + g, y) / divisor for
    // e <= x < W - e; other elements of the destination are not written.
    void convolue_lignes(CMatrice_image& destination, const std::vector<std::int64_t>& noyau,
                         std::uint64_t diviseur) const;
    // The same along the columns, for e <= y < H - e.
    void convolue_colonnes(CMatrice_image& destination, const std::vector<std::int64_t>& noyau,
                           std::uint64_t diviseur) const;
    // Rows then columns (or columns then rows) through a temporary copy of this.
    void convolue_separable(CMatrice_image& destination, const std::vector<std::int64_t>& noyau_x,
                            std::uint64_t diviseur_x, const std::vector<std::int64_t>& noyau_y,
                            std::uint64_t diviseur_y, bool lignes_d_abord) const;
    // Binomial smoothing C(ordre - 1, k) / 2^(ordre - 1) in both directions,
    // columns first; the destination starts as a copy of this.
    void lisse_binomial(CMatrice_image& destination, int ordre) const;
    // Binomial derivative of odd order >= 3: sens 0 along the columns, else along the rows.
    // Throws std::invalid_argument, the destination untouched, for an order below 2
    // (no kernel exists).
    void derivee_binomiale(CMatrice_image& destination, int sens, int ordre) const;
    // 3 x 3 Sobel derivatives times 0.125 over the interior; the border is not written.
    void sobel_x(CMatrice_image& destination) const;
    void sobel_y(CMatrice_image& destination) const;

    // Circle table of radius r for the width of this matrix.
    void table_cercle(int r, std::vector<EntreeCercle>& table) const;

    // Circle Hough on this grey matrix guided by the radius-of-curvature map:
    // votes into the interior cells of `resultat`, normalised by the contrast of
    // the image. `masque` (W x H bytes, 0 = left out) may be null.
    void hough_cercles_courbure(int rmin, int rmax, const CMatrice_image& courbure, const CMatrice_image& sx,
                                const CMatrice_image& sy, int marge, const std::uint8_t* masque,
                                CMatrice_image& resultat) const;

    std::int32_t m_largeur = 0;
    std::int32_t m_hauteur = 0;
    std::unique_ptr<double[]> m_donnees;
};

// C(n, 0) .. C(n, n).
void coefficients_binomiaux(int n, std::vector<std::int64_t>& coefficients);
// n + 2 entries: C(n, k - 1) - C(n, k), with C(n, -1) = C(n, n + 1) = 0.
void coefficients_derivee_binomiale(int n, std::vector<std::int64_t>& coefficients);

// Signed radius of curvature of the grey-level line through each element of the
// interior of margin `marge`, from the Sobel components sx, sy of an image.
void rayon_courbure_matrice(CMatrice_image& destination, const CMatrice_image& sx, const CMatrice_image& sy,
                            int marge);

// One found straight line: accumulator value (0 = empty), angle in degrees
// (the column) and distance (the row).
struct PicDroite {
    double valeur = 0;
    double angle = 0;
    double distance = 0;
};

// Line Hough from the Sobel components into a nb_angles x D accumulator
// (columns = angle in degrees, rows = signed distance from the centre + (D + 1) / 2).
void hough_droites(const CMatrice_image& sx, const CMatrice_image& sy, int marge, int nb_angles, int D,
                   CMatrice_image& accumulateur);
// The n strongest separated lines of the accumulator, strongest first.
void pics_droites(const CMatrice_image& accumulateur, int n, PicDroite* pics, int D, int nb_angles);
// The largest separated local maximum other than the one at linear index `exclu` (0 when none).
double second_maximum_local(const CMatrice_image& matrice, int marge, int exclu);
