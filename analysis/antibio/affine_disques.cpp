// Refinement of the centres and the common radius at full resolution by the
// ring contrast on the gradient magnitude.

#include <cmath>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/codes/codes_analyse.h"
#include "platform/core/numeric.h"

void algo_antibio::affine_disques(int v, int& rayon, CDisque_antibiotique* disques, int n, int type_disque) const
{
    const int r0 = v * rayon;
    const int r_fin = type_disque == DISQUE_PAPIER ? r0 + 4 : r0 + 2;
    double somme_rayons = 0;
    int compte = 0;
    for (int i = 0; i < n; ++i) {
        CDisque_antibiotique& d = disques[i];
        if (d.x == 0)
            continue;
        const int cx = v * d.x;
        const int cy = v * d.y;
        double meilleur = 0;
        int bx = 0, by = 0, br = 0;
        for (int r = r0 - 2; r <= r_fin; ++r)
            for (int x = cx - 4; x <= cx + 4; ++x)
                for (int y = cy - 4; y <= cy + 4; ++y) {
                    double score;
                    if (type_disque == DISQUE_PAPIER) {
                        const double c0 = contraste_bord_disque(*this, r, x, y, 0);
                        const double c1 = contraste_bord_disque(*this, r, x, y, 1);
                        score = std::fabs(std::isnan(c0) || c1 > c0 ? c1 : c0);
                    } else {
                        score = std::fabs(contraste_bord_disque(*this, r, x, y, 1));
                    }
                    if (score > meilleur) {
                        meilleur = score;
                        bx = x;
                        by = y;
                        br = r;
                    }
                }
        // A disc where no position scores (a flat region) is dropped rather
        // than given the position of another disc.
        if (meilleur > 0) {
            d.x = bx;
            d.y = by;
            somme_rayons += br;
            ++compte;
        } else {
            d.x = 0;
            d.y = 0;
        }
    }
    rayon = compte > 0 ? to_int_round(somme_rayons / compte) : 0;
}
