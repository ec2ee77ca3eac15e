// Radial mean-intensity profiles around each disc, in bins of a third of a pixel.

#include <cmath>
#include <limits>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/zones_inhibition.h"
#include "platform/core/numeric.h"

std::vector<double> algo_antibio::profils_radiaux(int W0, int H0, const CDisque_antibiotique* disques, int rayon,
                                                  int n, const std::uint8_t* masque) const
{
    (void)rayon;
    const int N = nombre_classes_profil(H0);
    std::vector<double> sommes(static_cast<std::size_t>(N) * colonnes_profil, 0.0);
    std::vector<long long> comptes(sommes.size(), 0);
    const unsigned char* p = pixels();
    const long long taille = static_cast<long long>(W0) * H0;
    // Only offsets whose bin lies inside the profile can count: distances below
    // N / 3 pixels, not the full N x N square.
    const int etendue = std::min(N, N / 3 + 2);
    // The bin of every offset, shared by the discs (-1 beyond the profile).
    std::vector<int> classes(static_cast<std::size_t>(etendue) * etendue);
    for (int k = 0; k < etendue; ++k)
        for (int l = 0; l < etendue; ++l) {
            const int b = to_int_trunc(3 * std::sqrt(static_cast<double>(k * k + l * l)) + 0.5);
            classes[static_cast<std::size_t>(k) * etendue + l] = b < N ? b : -1;
        }
    for (int i = 0; i < n && i < colonnes_profil; ++i) {
        const int x = disques[i].x;
        const int y = disques[i].y;
        for (int k = 0; k < etendue; ++k)
            for (int l = 0; l < etendue; ++l) {
                const int b = classes[static_cast<std::size_t>(k) * etendue + l];
                if (b < 0)
                    continue;
                const std::size_t cellule = static_cast<std::size_t>(b) * colonnes_profil + i;
                // Only the linear index is tested: a column left or right of the
                // image reads the neighbouring row.
                const long long positions[4] = {
                    static_cast<long long>(y + k) * W0 + (x + l), static_cast<long long>(y - k) * W0 + (x + l),
                    static_cast<long long>(y - k) * W0 + (x - l), static_cast<long long>(y + k) * W0 + (x - l)};
                for (const long long q : positions)
                    if (q > 0 && q < taille && masque[q] != 1) {
                        sommes[cellule] += p[q];
                        ++comptes[cellule];
                    }
            }
    }
    std::vector<double> profil(sommes.size(), std::numeric_limits<double>::quiet_NaN());
    for (std::size_t c = 0; c < profil.size(); ++c)
        if (comptes[c] > 0)
            profil[c] = sommes[c] / static_cast<double>(comptes[c]);
    return profil;
}
