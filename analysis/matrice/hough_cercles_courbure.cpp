/*
 * Votes for circle centres: each unmasked interior pixel whose curvature radius lies in range
 * votes along short arcs towards its probable centre, into an accumulator local to the call. The
 * same pass gathers the sums for the grey-level deviation, which scales the votes once they are
 * copied to the result. The Sobel components, curvature map, mask and result are all indexed with
 * this matrix's width, so they must share its dimensions.
 */
#include <cmath>
#include <vector>

#include "analysis/matrice/matrice_image.h"
#include "platform/core/numeric.h"

void CMatrice_image::hough_cercles_courbure(int rmin, int rmax, const CMatrice_image& courbure,
                                            const CMatrice_image& sx, const CMatrice_image& sy, int marge,
                                            const std::uint8_t* masque, CMatrice_image& resultat) const
{
    const int w = m_largeur;
    const int h = m_hauteur;
    const std::ptrdiff_t taille = static_cast<std::ptrdiff_t>(w) * h;

    // The tables reach 15 % beyond both limits because a pixel also votes for radii around its
    // own: rmin 20 and rmax 40 need radii 17 to 46.
    const int r_bas = to_int_round(rmin * 0.85);
    const int r_haut = to_int_round(rmax * 1.15);
    std::vector<std::vector<EntreeCercle>> tables(r_haut >= r_bas ? r_haut - r_bas + 1 : 0);
    for (int r = r_bas; r <= r_haut; ++r)
        table_cercle(r, tables[r - r_bas]);

    // One accumulator: the voting runs on the calling thread.
    std::vector<double> accumulateur(static_cast<std::size_t>(taille), 0.0);

    double somme = 0;
    double somme_carres = 0;
    long long compte = 0;
    for (int y = marge; y < h - marge; ++y)
        for (int x = marge; x < w - marge; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * w + x;
            if (masque != nullptr && masque[p] == 0)
                continue;
            // Counted before the radius test, so the contrast covers the unmasked interior pixels
            // that cast no vote too.
            ++compte;
            somme += m_donnees[p];
            somme_carres += m_donnees[p] * m_donnees[p];
            const double k = courbure.m_donnees[p];
            const double R = std::fabs(k);
            // Written as a negated test so that a not-a-number radius, which 0/0 gives on flat
            // ground, is rejected too.
            if (!(R >= rmin && R <= rmax))
                continue;
            const double gx = sx.m_donnees[p];
            const double gy = sy.m_donnees[p];
            const double a = direction_centre(gx, gy, k);
            const int i_bas = to_int_round(R * 0.85);
            const int i_haut = to_int_round(R * 1.15);
            for (int i = i_bas; i <= i_haut; ++i) {
                const std::vector<EntreeCercle>& table = tables[i - r_bas];
                // Full weight at the pixel's own radius, falling off linearly: for R = 20, radii
                // 17 and 23 weigh 0.55.
                const double poids = 1 - 3 * std::fabs(i - R) / R;
                parcourt_fenetre(static_cast<int>(table.size()), a, pi_sur_12_f, [&](int j) {
                    const std::ptrdiff_t cible = p + table[j].decalage;
                    if (cible > 0 && cible < taille)
                        accumulateur[cible] += std::fabs(gx * table[j].ux + gy * table[j].uy) * poids;
                });
            }
        }

    for (int y = marge; y < h - marge; ++y)
        for (int x = marge; x < w - marge; ++x) {
            const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(y) * w + x;
            resultat.m_donnees[p] = accumulateur[p];
        }

    // Normalise by the contrast of the counted pixels and the radius range.
    const double moyenne = somme / compte;
    const double s = std::sqrt(somme_carres / compte - moyenne * moyenne);
    const int c = (rmin + rmax) / 2;
    const float surface = static_cast<float>(rmax * rmax - rmin * rmin) * static_cast<float>(pi_f);
    // Inversely proportional to the deviation s: with rmin 20, rmax 40 and s = 10, c is 30 and the
    // factor about 0.018.
    const double facteur = 2.0 * 60 / (s * 160 * static_cast<double>(surface) / (static_cast<double>(c) * c));
    // A flat or fully masked image has no contrast: its cells stay as voted (zero)
    // instead of turning into not-a-number.
    if (!std::isfinite(facteur))
        return;
    for (int y = marge; y < h - marge; ++y)
        for (int x = marge; x < w - marge; ++x)
            resultat.m_donnees[static_cast<std::ptrdiff_t>(y) * w + x] *= facteur;
}
