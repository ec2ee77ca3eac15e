// Relief shading, bilinear sampling and the chromatic-aberration correction.
#include "analysis/image/simple_image_dib.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Luminance is taken from the whole picture before any pixel of dest changes, which is what lets
// dest be this image. The shading then multiplies the colours already in dest, hence the copy when
// it is another image.
void CSimple_image_DIB::applique_relief(CSimple_image_DIB& dest) const
{
    const int w = largeur();
    const int h = hauteur();
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (&dest != this)
        std::memcpy(dest.pixels(), pixels(), n * 3);

    std::vector<unsigned char> luminance(n);
    const unsigned char* s = pixels();  // equal to dest's pixels when in place: read before written
    for (size_t i = 0; i < n; ++i, s += 3)
        luminance[i] = static_cast<unsigned char>((299 * s[2] + 587 * s[1] + 114 * s[0]) / 1000);

    // Horizontal Sobel difference, left minus right: light comes from the left.
    std::vector<unsigned char> relief(n, 0);
    // The outermost rows and columns lack neighbours and keep relief 0, so they come out black.
    for (int y = 1; y < h - 1; ++y) {
        const unsigned char* l0 = &luminance[static_cast<size_t>(y - 1) * w];
        const unsigned char* l1 = l0 + w;
        const unsigned char* l2 = l1 + w;
        unsigned char* r = &relief[static_cast<size_t>(y) * w];
        for (int x = 1; x < w - 1; ++x) {
            // The weights on each side sum to 4, so diff lies within -1020..1020 and diff / 8 +
            // 127 within 0..254. A flat area gives 127.
            const int diff = 2 * (l1[x - 1] - l1[x + 1]) + l0[x - 1] + l2[x - 1] - l0[x + 1] - l2[x + 1];
            r[x] = static_cast<unsigned char>(diff / 8 + 127);
        }
    }

    unsigned char* d = dest.pixels();
    for (size_t i = 0; i < n; ++i) {
        const int ombre = relief[i];
        for (int c = 0; c < 3; ++c, ++d) {
            // Doubling makes the flat level 127 nearly neutral: 200 * 127 / 255 is 99, giving 198.
            // From 128 up the double would no longer fit a byte, so it saturates.
            const int v = *d * ombre / 255;
            *d = static_cast<unsigned char>(v >= 128 ? 255 : 2 * v);
        }
    }
}

// Both sides must be at least 2 pixels, since a 2 x 2 block is always read.
unsigned char CSimple_image_DIB::interpole_canal(double x, double y, int canal) const
{
    const int w = largeur();
    const int h = hauteur();
    int ix = to_int_trunc(std::floor(x));
    int iy = to_int_trunc(std::floor(y));
    // On the last column the block steps back by one and fx becomes 256, giving the right pixel
    // full weight instead of reading past the row. The last row is treated alike.
    if (x == w - 1)
        ix = w - 2;
    if (y == h - 1)
        iy = h - 2;
    const int fx = to_int_trunc((x - ix) * 256.0);
    const int fy = to_int_trunc((y - iy) * 256.0);
    // The four weights below sum to 256 whatever fxy rounds to; at fx = fy = 128 each is 64.
    const int fxy = (fx * fy) >> 8;

    const unsigned char* p = ligne(iy) + 3 * ix + canal;
    const unsigned char* q = p + 3 * w;
    const int somme = p[0] * (256 - fx - fy + fxy) + p[3] * (fx - fxy) + q[0] * (fy - fxy) + q[3] * fxy;
    return static_cast<unsigned char>((somme >> 8) & 0xFF);
}

// dest must be another image, because sampling reads source rows above and below the one being
// written. Green is copied as it stands.
void CSimple_image_DIB::corrige_aberration_chromatique(CSimple_image_DIB& dest, double facteur_bleu,
                                                       double facteur_rouge) const
{
    const int w = largeur();
    const int h = hauteur();
    const double x_max = w - 1;
    const double y_max = h - 1;
    for (int y = 0; y < h; ++y) {
        const int dy = y - h / 2;
        const unsigned char* s = ligne(y);
        unsigned char* d = dest.ligne(y);
        // A positive factor samples farther from the centre: with w = 1000 and factor 0.01, x =
        // 900 reads 904. The clamp keeps positions in the range interpole_canal accepts, repeating
        // the edge.
        const double yb = std::clamp(y + facteur_bleu * dy, 0.0, y_max);
        const double yr = std::clamp(y + facteur_rouge * dy, 0.0, y_max);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            const int dx = x - w / 2;
            const double xb = std::clamp(x + facteur_bleu * dx, 0.0, x_max);
            const double xr = std::clamp(x + facteur_rouge * dx, 0.0, x_max);
            d[0] = interpole_canal(xb, yb, 0);
            d[1] = s[1];
            d[2] = interpole_canal(xr, yr, 2);
        }
    }
}
