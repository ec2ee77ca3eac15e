#pragma once
// Radius of curvature of the grey-level line through one element, from the
// Sobel components gx, gy of the image (either doubles or 16-bit responses).

#include <cmath>
#include <cstddef>

// Sobel responses (x 0.125) of the component arrays around element p of rows of
// width w: Sxx from gx horizontally, Sxy from gx vertically, Syy from gy vertically;
// returns |g|^3 / (Sxx gy^2 - 2 Sxy gx gy + Syy gx^2), signed by the side of the centre.
template <class T>
inline double rayon_courbure_local(const T* gx, const T* gy, std::ptrdiff_t w)
{
    const auto v = [](T t) { return static_cast<double>(t); };
    const double ix = v(gx[0]);
    const double iy = v(gy[0]);
    const double ixx = (2 * v(gx[1]) + v(gx[1 - w]) + v(gx[1 + w]) - v(gx[-1 - w]) - 2 * v(gx[-1]) - v(gx[-1 + w])) * 0.125;
    const double ixy = (2 * v(gx[w]) + v(gx[w - 1]) + v(gx[w + 1]) - v(gx[-w - 1]) - 2 * v(gx[-w]) - v(gx[-w + 1])) * 0.125;
    const double iyy = (2 * v(gy[w]) + v(gy[w - 1]) + v(gy[w + 1]) - v(gy[-w - 1]) - 2 * v(gy[-w]) - v(gy[-w + 1])) * 0.125;
    const double carre = ix * ix + iy * iy;
    return std::sqrt(carre) * carre / (ixx * iy * iy - 2 * ixy * ix * iy + iyy * ix * ix);
}
