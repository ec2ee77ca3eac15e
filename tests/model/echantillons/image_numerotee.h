#pragma once
// A picture whose every pixel says where it is: blue and green give the
// column, red the row; for the tests that cut and shrink sample pictures.

#include "analysis/image/simple_image_dib.h"

inline CSimple_image_DIB image_numerotee(int largeur, int hauteur)
{
    CSimple_image_DIB image(largeur, hauteur, 24);
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x) {
            unsigned char* p = image.ligne(y) + 3 * x;
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(x >> 8);
            p[2] = static_cast<unsigned char>(y);
        }
    return image;
}
