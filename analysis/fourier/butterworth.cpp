// Radial Butterworth filters of the spectrum.

#include "analysis/fourier/transformee_fourier.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Gain of the low-pass filter at radius r: 1 / (0.414 (r / ra)^e + 1), so
// 1/1.414 at the cut-off. A cut-off radius of 0 keeps only the zero
// frequency (the limit of the formula), rather than dividing by zero.
double passe_bas(double r, double ra, double e)
{
    if (!(ra > 0.0))
        return r == 0.0 ? 1.0 : 0.0;
    return 1.0 / (0.414 * std::pow(r / ra, e) + 1.0);
}

}  // namespace

void CTransformee_fourier::applique_butterworth(short type, double a, double b, double ordre)
{
    (void)b;
    if (m_spectre == nullptr)
        return;
    const int W = m_largeur, H = m_hauteur;
    const int g = std::max(W / 2, H / 2);
    const double ra = a * g;
    const double e = 2.0 * ordre;

    const int rmax = static_cast<int>(std::sqrt(static_cast<double>(H / 2) * (H / 2) +
                                                static_cast<double>(W / 2) * (W / 2)));
    std::vector<double> table(static_cast<std::size_t>(rmax) + 1);
    for (int r = 0; r <= rmax; ++r) {
        const double l = passe_bas(r, ra, e);
        table[static_cast<std::size_t>(r)] = type == 1 ? 1.0 - l : l;
    }

    const unsigned char* crans = masque_crans();
    fftw_complex* canaux_[3] = {tampon(0), tampon(1), tampon(2)};
    const int k = canaux();
    auto multiplie = [&](int r, int c, double f) {
        const std::size_t i = static_cast<std::size_t>(r) * W + c;
        if (crans != nullptr && crans[i] != 0)
            return;
        for (int canal = 0; canal < k; ++canal) {
            canaux_[canal][i][0] *= f;
            canaux_[canal][i][1] *= f;
        }
    };
    // Rows and columns below the integer halves and their mirrors: the middle
    // row and column of an even size stay as they are.
    for (int r = 0; r < H / 2; ++r) {
        for (int c = 0; c < W / 2; ++c) {
            const double rho = std::sqrt(static_cast<double>(r) * r + static_cast<double>(c) * c);
            const int indice = std::min(rmax, static_cast<int>(rho + 0.5));
            const double f = table[static_cast<std::size_t>(indice)];
            multiplie(r, c, f);
            if (c > 0)
                multiplie(r, W - c, f);
            if (r > 0)
                multiplie(H - r, c, f);
            if (r > 0 && c > 0)
                multiplie(H - r, W - c, f);
        }
    }
}
