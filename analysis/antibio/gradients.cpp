/*
 * Turns the grey picture into derivative maps, a byte map of edge strength and a black-and-white
 * picture. The methods are independent: each reads pixels() and fills a buffer the caller owns,
 * clearing it first so that the border it skips reads as zero. W and H must be the picture's own
 * size, since W is also the row step.
 */
#include <cmath>
#include <cstring>

#include "analysis/antibio/algo_antibio.h"
#include "platform/core/numeric.h"

namespace {

// The margins are kept at least one pixel so that the 3 x 3 stencils stay inside.
int marge(int dimension, int diviseur)
{
    // 140 / 14 gives 10; a dimension of 13 gives 0, raised to 1.
    const int m = dimension / diviseur;
    return m < 1 ? 1 : m;
}

} // namespace

void algo_antibio::gradient_x(int W, int H, std::int16_t* gx) const
{
    std::memset(gx, 0, sizeof(std::int16_t) * static_cast<std::size_t>(W) * H);
    const unsigned char* p = pixels();
    const int mx = marge(W, 14), my = marge(H, 14);
    // Every row writes its own pixels.
#pragma omp parallel for schedule(static)
    for (int y = my; y < H - my; ++y)
        for (int x = mx; x < W - mx; ++x) {
            const unsigned char* c = p + static_cast<std::ptrdiff_t>(y) * W + x;
            // Positive where grey rises to the right. The extremes are 4 x 255 = 1020 either way,
            // well within 16 bits.
            gx[static_cast<std::ptrdiff_t>(y) * W + x] =
                static_cast<std::int16_t>(2 * (c[1] - c[-1]) + c[1 + W] + c[1 - W] - c[-1 + W] - c[-1 - W]);
        }
}

void algo_antibio::gradient_y(int W, int H, std::int16_t* gy) const
{
    std::memset(gy, 0, sizeof(std::int16_t) * static_cast<std::size_t>(W) * H);
    const unsigned char* p = pixels();
    const int mx = marge(W, 14), my = marge(H, 14);
    // Every row writes its own pixels.
#pragma omp parallel for schedule(static)
    for (int y = my; y < H - my; ++y)
        for (int x = mx; x < W - mx; ++x) {
            const unsigned char* c = p + static_cast<std::ptrdiff_t>(y) * W + x;
            // The same stencil turned: positive where the next row is brighter.
            gy[static_cast<std::ptrdiff_t>(y) * W + x] =
                static_cast<std::int16_t>(2 * (c[W] - c[-W]) + c[W - 1] + c[W + 1] - c[-W - 1] - c[-W + 1]);
        }
}

void algo_antibio::module_gradient(int W, int H, std::uint8_t* module) const
{
    std::memset(module, 0, static_cast<std::size_t>(W) * H);
    const unsigned char* p = pixels();
    const int mx = marge(W, 14), my = marge(H, 14);
    // Every row writes its own pixels.
#pragma omp parallel for schedule(static)
    for (int y = my; y < H - my; ++y)
        for (int x = mx; x < W - mx - 1; ++x) {
            const unsigned char* c = p + static_cast<std::ptrdiff_t>(y) * W + x;
            // The sign is opposite to that of gradient_x, which makes no difference once squared.
            const int gx = 2 * (c[-1] - c[1]) + c[-1 + W] + c[-1 - W] - c[1 + W] - c[1 - W];
            const int gy = 2 * (c[W] - c[-W]) + c[W - 1] + c[W + 1] - c[-W - 1] - c[-W + 1];
            // At most 1020 sqrt 2 x 0.25 / sqrt 2 = 255: always a byte.
            module[static_cast<std::ptrdiff_t>(y) * W + x] =
                static_cast<std::uint8_t>(to_int_trunc(std::sqrt(static_cast<double>(gx * gx + gy * gy)) * 0.25 / 1.4142135));
        }
}

// H comes before W here, unlike in the three methods above; swapped arguments would still compile.
void algo_antibio::binarise(int H, int W, int seuil, CSimple_image_DIB& destination) const
{
    // Clears the border, a fifteenth on each side, that the loop leaves out. The destination must
    // hold H rows of W bytes.
    destination.remplit(0);
    const unsigned char* p = pixels();
    unsigned char* d = destination.pixels();
    for (int y = H / 15; y < H - H / 15; ++y)
        for (int x = W / 15; x < W - W / 15; ++x) {
            const std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * W + x;
            // A pixel equal to the threshold goes to 0.
            d[i] = p[i] > seuil ? 255 : 0;
        }
}
