/*
 * Fills a curvature map by applying the local formula to each interior element.
 */
#include "analysis/matrice/courbure.h"
#include "analysis/matrice/matrice_image.h"

void rayon_courbure_matrice(CMatrice_image& destination, const CMatrice_image& sx, const CMatrice_image& sy,
                            int marge)
{
    const std::ptrdiff_t w = sx.m_largeur;
    // marge must be at least 1, since the formula reads all eight neighbours.
    for (int y = marge; y < sx.m_hauteur - marge; ++y)
        for (int x = marge; x < sx.m_largeur - marge; ++x) {
            const std::ptrdiff_t p = y * w + x;
            destination.m_donnees[p] = rayon_courbure_local(&sx.m_donnees[p], &sy.m_donnees[p], w);
        }
}
