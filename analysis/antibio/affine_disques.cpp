// Refinement of the centres and the common radius at full resolution by the
// ring contrast on the gradient magnitude.

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/codes/codes_analyse.h"
#include "platform/core/numeric.h"

void algo_antibio::affine_disques(int v, int& rayon, CDisque_antibiotique* disques, int n, int type_disque) const
{
    const int r0 = v * rayon;
    const int r_fin = type_disque == DISQUE_PAPIER ? r0 + 4 : r0 + 2;
    // The annuli of every radius tried, shared by the discs.
    std::vector<AnneauContraste> anneaux_0, anneaux_1;
    for (int r = r0 - 2; r <= r_fin; ++r) {
        anneaux_0.emplace_back(largeur(), r, 0);
        anneaux_1.emplace_back(largeur(), r, 1);
    }
    // Each disc is refined on its own: the discs run on threads; their radii
    // are summed afterwards in disc order.
    std::vector<int> rayons(static_cast<std::size_t>(std::max(n, 0)), 0);
    std::vector<char> garde(rayons.size(), 0);
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < n; ++i) {
        CDisque_antibiotique& d = disques[i];
        if (d.x == 0)
            continue;
        const int cx = v * d.x;
        const int cy = v * d.y;
        double meilleur = 0;
        int bx = 0, by = 0, br = 0;
        for (int r = r0 - 2; r <= r_fin; ++r) {
            const AnneauContraste& a0 = anneaux_0[static_cast<std::size_t>(r - (r0 - 2))];
            const AnneauContraste& a1 = anneaux_1[static_cast<std::size_t>(r - (r0 - 2))];
            for (int x = cx - 4; x <= cx + 4; ++x)
                for (int y = cy - 4; y <= cy + 4; ++y) {
                    double score;
                    if (type_disque == DISQUE_PAPIER) {
                        const double c0 = a0.mesure(*this, x, y);
                        const double c1 = a1.mesure(*this, x, y);
                        score = std::fabs(std::isnan(c0) || c1 > c0 ? c1 : c0);
                    } else {
                        score = std::fabs(a1.mesure(*this, x, y));
                    }
                    if (score > meilleur) {
                        meilleur = score;
                        bx = x;
                        by = y;
                        br = r;
                    }
                }
        }
        // A disc where no position scores (a flat region) is dropped rather
        // than given the position of another disc.
        if (meilleur > 0) {
            d.x = bx;
            d.y = by;
            rayons[static_cast<std::size_t>(i)] = br;
            garde[static_cast<std::size_t>(i)] = 1;
        } else {
            d.x = 0;
            d.y = 0;
        }
    }
    double somme_rayons = 0;
    int compte = 0;
    for (int i = 0; i < n; ++i)
        if (garde[static_cast<std::size_t>(i)]) {
            somme_rayons += rayons[static_cast<std::size_t>(i)];
            ++compte;
        }
    rayon = compte > 0 ? to_int_round(somme_rayons / compte) : 0;
}
