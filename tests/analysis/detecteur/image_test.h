#pragma once
// Small pictures for the detector tests.

#include "tests/support/synthetic_plate.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace essai {

// A packed 24-bit picture (blue, green, red).
struct Image {
    int largeur = 0, hauteur = 0;
    std::vector<unsigned char> bgr;

    Image(int w, int h, int r = 0, int g = 0, int b = 0) : largeur(w), hauteur(h), bgr(std::size_t(w) * h * 3)
    {
        for (std::size_t i = 0; i < bgr.size(); i += 3) {
            bgr[i] = static_cast<unsigned char>(b);
            bgr[i + 1] = static_cast<unsigned char>(g);
            bgr[i + 2] = static_cast<unsigned char>(r);
        }
    }
    unsigned char* pixel(int x, int y) { return bgr.data() + 3 * (std::size_t(y) * largeur + x); }
    void pose(int x, int y, int r, int g, int b)
    {
        unsigned char* p = pixel(x, y);
        p[0] = static_cast<unsigned char>(b);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(r);
    }
    // Filled disc of the given colour (pixels whose centre is within the radius).
    void disque(double cx, double cy, double rayon, int r, int g, int b)
    {
        for (int y = 0; y < hauteur; ++y)
            for (int x = 0; x < largeur; ++x)
                if (std::hypot(x - cx, y - cy) <= rayon)
                    pose(x, y, r, g, b);
    }
    // Adds uniform noise of the given amplitude to every byte.
    void bruite(unsigned graine, double amplitude)
    {
        synthetic::Random hasard(graine);
        for (unsigned char& v : bgr)
            v = static_cast<unsigned char>(std::clamp(int(std::lround(v + hasard.uniform(-amplitude, amplitude))), 0, 255));
    }
};

// Mask bytes 1 inside the circle, 0 outside.
inline std::vector<unsigned char> masque_cercle(int w, int h, double cx, double cy, double rayon)
{
    std::vector<unsigned char> m(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m[std::size_t(y) * w + x] = std::hypot(x - cx, y - cy) < rayon ? 1 : 0;
    return m;
}

// A textured picture with a bright and a dark disc: every statistic has
// something to measure.
inline Image image_contrastee(int w, int h, unsigned graine)
{
    Image im(w, h, 150, 120, 90);
    im.disque(w * 0.4, h * 0.45, w * 0.12, 230, 215, 190);
    im.disque(w * 0.65, h * 0.6, w * 0.15, 60, 45, 30);
    im.bruite(graine, 25);
    return im;
}

} // namespace essai
