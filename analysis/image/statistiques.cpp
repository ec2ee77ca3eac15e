// Per-channel mean, maximum and standard deviation over a disc or a rectangle.
#include "analysis/image/simple_image_dib.h"

#include <algorithm>
#include <cmath>

namespace {

// sqrt(E[v^2] - E[v]^2); rounding can make the difference a hair below zero
// on a uniform region, which must give 0, not NaN.
template <typename T>
float ecart(T moyenne_carres, T moyenne)
{
    // T follows the caller's sums, double for the disc and float for the rectangle. Values 10 and
    // 20 have mean 15 and mean square 250, so the variance is 25 and the result 5.
    const T variance = moyenne_carres - moyenne * moyenne;
    return variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
}

}  // namespace

// The circle's bounding box is clipped to the image first, so a centre near or beyond an edge is
// allowed and the means cover only the pixels really counted.
void CSimple_image_DIB::statistiques_disque(int cx, int cy, int rayon, float moyenne[3], int maximum[3],
                                            float ecart_type[3]) const
{
    double somme[3] = {0, 0, 0};
    double carres[3] = {0, 0, 0};
    long long nombre = 0;
    for (int c = 0; c < 3; ++c)
        maximum[c] = 0;
    // Squares are kept in 64 bits so that a large radius or distance does not overflow.
    const long long r2 = static_cast<long long>(rayon) * rayon;
    const int y0 = std::max(0, cy - rayon);
    const int y1 = std::min(hauteur() - 1, cy + rayon);
    const int x0 = std::max(0, cx - rayon);
    const int x1 = std::min(largeur() - 1, cx + rayon);
    for (int y = y0; y <= y1; ++y) {
        const long long dy2 = static_cast<long long>(y - cy) * (y - cy);
        const unsigned char* p = ligne(y) + 3 * x0;
        for (int x = x0; x <= x1; ++x, p += 3) {
            // Pixels exactly on the circle are left out: radius 1 counts the centre alone, radius
            // 2 the 3 x 3 block around it, and radius 0 nothing.
            if (static_cast<long long>(x - cx) * (x - cx) + dy2 >= r2)
                continue;
            ++nombre;
            for (int c = 0; c < 3; ++c) {
                somme[c] += p[c];
                carres[c] += static_cast<double>(p[c]) * p[c];
                maximum[c] = std::max<int>(maximum[c], p[c]);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        // An empty disc gives zeros rather than a division by zero.
        const double m = nombre ? somme[c] / static_cast<double>(nombre) : 0.0;
        const double m2 = nombre ? carres[c] / static_cast<double>(nombre) : 0.0;
        moyenne[c] = static_cast<float>(m);
        ecart_type[c] = ecart(m2, m);
    }
}

// The far bounds x1 and y1 are excluded. A rectangle that is empty, reversed or wholly outside the
// image counts no pixel and yields zeros everywhere.
void CSimple_image_DIB::statistiques_rectangle(int x0, int y0, int x1, int y1, float moyenne[3], int maximum[3],
                                               float ecart_type[3]) const
{
    // A float holds whole numbers exactly only up to 2^24, which the squares of about 258 white
    // pixels already reach (255 * 255 = 65025). Beyond that each addition may round, so changing
    // the order of the loops or the type of the sums can change the results slightly.
    float somme[3] = {0, 0, 0};
    float carres[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        maximum[c] = 0;
    x0 = std::max(0, x0);
    y0 = std::max(0, y0);
    x1 = std::min(largeur(), x1);
    y1 = std::min(hauteur(), y1);
    long long nombre = 0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char* p = ligne(y) + 3 * x0;
        for (int x = x0; x < x1; ++x, p += 3) {
            ++nombre;
            for (int c = 0; c < 3; ++c) {
                somme[c] += static_cast<float>(p[c]);
                carres[c] += static_cast<float>(p[c] * p[c]);
                maximum[c] = std::max<int>(maximum[c], p[c]);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        // The test is on the integer count, so an empty rectangle never divides by zero.
        const float n = static_cast<float>(nombre);
        const float m = nombre ? somme[c] / n : 0.0f;
        const float m2 = nombre ? carres[c] / n : 0.0f;
        moyenne[c] = m;
        ecart_type[c] = ecart(m2, m);
    }
}
