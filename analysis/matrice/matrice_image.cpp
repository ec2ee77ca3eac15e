/*
 * Provides the matrix's storage handling and its smoothing and derivative filters. The binomial
 * filters build integer kernels from Pascal's triangle and run two one-dimensional passes through
 * a temporary matrix; the Sobel filters work directly on the 3 x 3 neighbourhood. Destinations
 * must already be allocated at the source's size, since no filter resizes them. The single passes
 * and the Sobel filters leave a border unwritten, so code that reads their output has to keep a
 * margin.
 */
#include "analysis/matrice/matrice_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "analysis/image/simple_image_dib.h"

CMatrice_image::CMatrice_image(int largeur, int hauteur)
    : m_largeur(largeur), m_hauteur(hauteur),
      m_donnees(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(largeur) *
                                                          static_cast<std::size_t>(hauteur)))
{
}

// Reads the pixels as one unbroken run of width x height bytes, so rows must follow each other
// without padding.
CMatrice_image::CMatrice_image(const CSimple_image_DIB& image)
    : CMatrice_image(image.largeur(), image.hauteur())
{
    const std::size_t n = static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur);
    const unsigned char* p = image.pixels();
    for (std::size_t i = 0; i < n; ++i)
        m_donnees[i] = p[i];
}

CMatrice_image& CMatrice_image::operator=(CMatrice_image&& autre) noexcept
{
    // Handing over to itself returns early, so self-assignment changes nothing.
    autre.cede_vers(*this);
    return *this;
}

void CMatrice_image::copie_vers(CMatrice_image& destination) const
{
    std::memcpy(destination.m_donnees.get(), m_donnees.get(),
                static_cast<std::size_t>(m_largeur) * static_cast<std::size_t>(m_hauteur) * sizeof(double));
}

void CMatrice_image::remplit(double valeur)
{
    std::fill(m_donnees.get(), m_donnees.get() + static_cast<std::size_t>(m_largeur) * m_hauteur, valeur);
}

void CMatrice_image::cede_vers(CMatrice_image& destination)
{
    if (&destination == this)
        return;
    destination.m_donnees = std::move(m_donnees);
    destination.m_largeur = m_largeur;
    destination.m_hauteur = m_hauteur;
}

// Each pass turns one row of the triangle into the next, and the order of k keeps coefficients[k -
// 1] at its old value until it has been used. For n = 2 the rows are 1, then 1 1, then 1 2 1.
void coefficients_binomiaux(int n, std::vector<std::int64_t>& coefficients)
{
    coefficients.assign(static_cast<std::size_t>(n) + 1, 0);
    coefficients[0] = 1;
    // Pascal's triangle in place, right to left.
    for (int ligne = 1; ligne <= n; ++ligne)
        for (int k = ligne; k >= 1; --k)
            coefficients[k] += coefficients[k - 1];
}

// Differences of neighbouring binomials: for n = 3, the row 1 3 3 1 gives -1 -2 0 2 1.
void coefficients_derivee_binomiale(int n, std::vector<std::int64_t>& coefficients)
{
    std::vector<std::int64_t> c;
    coefficients_binomiaux(n, c);
    coefficients.assign(static_cast<std::size_t>(n) + 2, 0);
    for (int k = 0; k <= n + 1; ++k) {
        const std::int64_t avant = k >= 1 ? c[k - 1] : 0;
        const std::int64_t ici = k <= n ? c[k] : 0;
        coefficients[k] = avant - ici;
    }
}

void CMatrice_image::convolue_lignes(CMatrice_image& destination, const std::vector<std::int64_t>& noyau,
                                     std::uint64_t diviseur) const
{
    // The kernel needs an odd length 2e + 1, as g runs from -e to e; five entries give e = 2.
    const int e = static_cast<int>(noyau.size()) / 2;
    const double d = static_cast<double>(diviseur);
    for (int y = 0; y < m_hauteur; ++y) {
        const double* ligne = m_donnees.get() + static_cast<std::size_t>(y) * m_largeur;
        double* sortie = destination.m_donnees.get() + static_cast<std::size_t>(y) * m_largeur;
        for (int x = e; x < m_largeur - e; ++x) {
            double somme = 0;
            for (int g = -e; g <= e; ++g)
                somme += static_cast<double>(noyau[g + e]) * ligne[x + g];
            sortie[x] = somme / d;
        }
    }
}

void CMatrice_image::convolue_colonnes(CMatrice_image& destination, const std::vector<std::int64_t>& noyau,
                                       std::uint64_t diviseur) const
{
    const int e = static_cast<int>(noyau.size()) / 2;
    const double d = static_cast<double>(diviseur);
    const std::size_t w = static_cast<std::size_t>(m_largeur);
    for (int y = e; y < m_hauteur - e; ++y) {
        double* sortie = destination.m_donnees.get() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < m_largeur; ++x) {
            const double* colonne = m_donnees.get() + static_cast<std::size_t>(y) * w + x;
            double somme = 0;
            // Steps of one matrix width reach the same column in the rows above and below.
            for (int g = -e; g <= e; ++g)
                somme += static_cast<double>(noyau[g + e]) * colonne[static_cast<std::ptrdiff_t>(g) * m_largeur];
            sortie[x] = somme / d;
        }
    }
}

void CMatrice_image::convolue_separable(CMatrice_image& destination, const std::vector<std::int64_t>& noyau_x,
                                        std::uint64_t diviseur_x, const std::vector<std::int64_t>& noyau_y,
                                        std::uint64_t diviseur_y, bool lignes_d_abord) const
{
    CMatrice_image temporaire(m_largeur, m_hauteur);
    // The first pass leaves a border of the temporary unwritten, yet the second pass reads it; the
    // copy puts source values there instead of uninitialised memory.
    copie_vers(temporaire);
    if (lignes_d_abord) {
        convolue_lignes(temporaire, noyau_x, diviseur_x);
        temporaire.convolue_colonnes(destination, noyau_y, diviseur_y);
    } else {
        convolue_colonnes(temporaire, noyau_y, diviseur_y);
        temporaire.convolue_lignes(destination, noyau_x, diviseur_x);
    }
}

void CMatrice_image::lisse_binomial(CMatrice_image& destination, int ordre) const
{
    // Order 5 gives n = 4, kernel 1 4 6 4 1 and divisor 16: the weights sum to 1, so flat areas
    // keep their grey level. The order must be odd for the kernel to have a centre.
    const int n = ordre - 1;
    std::vector<std::int64_t> noyau;
    coefficients_binomiaux(n, noyau);
    const std::uint64_t diviseur = std::uint64_t{1} << n;
    // The last pass skips e columns on each side, which keep these source values.
    copie_vers(destination);
    convolue_separable(destination, noyau, diviseur, noyau, diviseur, false);
}

void CMatrice_image::derivee_binomiale(CMatrice_image& destination, int sens, int ordre) const
{
    // The divisors are 2^(ordre - 1) and 2^(ordre - 2).
    if (ordre < 2)
        throw std::invalid_argument("derivee_binomiale: order below 2");
    std::vector<std::int64_t> lissage;
    std::vector<std::int64_t> derivee;
    // Both kernels have ordre entries. Order 3 gives smoothing 1 2 1 over 4 and derivative -1 0 1
    // over 2, so a ramp rising by 1 per pixel yields 1.
    coefficients_binomiaux(ordre - 1, lissage);
    coefficients_derivee_binomiale(ordre - 2, derivee);
    const std::uint64_t div_lissage = std::uint64_t{1} << (ordre - 1);
    const std::uint64_t div_derivee = std::uint64_t{1} << (ordre - 2);
    // In both branches the smoothing pass runs first and the derivative second.
    if (sens == 0)
        convolue_separable(destination, lissage, div_lissage, derivee, div_derivee, true);
    else
        convolue_separable(destination, derivee, div_derivee, lissage, div_lissage, false);
}

void CMatrice_image::sobel_x(CMatrice_image& destination) const
{
    const std::ptrdiff_t w = m_largeur;
    for (int y = 1; y < m_hauteur - 1; ++y)
        for (int x = 1; x < m_largeur - 1; ++x) {
            const double* s = m_donnees.get() + y * w + x;
            // On a ramp rising by 1 per column the weighted sum is 8, which 0.125 brings back to
            // 1.
            destination.m_donnees[y * w + x] =
                (2 * s[1] + s[1 - w] + s[1 + w] - s[-1 - w] - 2 * s[-1] - s[-1 + w]) * 0.125;
        }
}

void CMatrice_image::sobel_y(CMatrice_image& destination) const
{
    const std::ptrdiff_t w = m_largeur;
    for (int y = 1; y < m_hauteur - 1; ++y)
        for (int x = 1; x < m_largeur - 1; ++x) {
            const double* s = m_donnees.get() + y * w + x;
            destination.m_donnees[y * w + x] =
                (2 * s[w] + s[w - 1] + s[w + 1] - s[-w - 1] - 2 * s[-w] - s[-w + 1]) * 0.125;
        }
}

void CMatrice_image::table_cercle(int r, std::vector<EntreeCercle>& table) const
{
    // The offsets are built from this width, so the table fits only matrices equally wide.
    construit_table_cercle(r, m_largeur, table);
}
