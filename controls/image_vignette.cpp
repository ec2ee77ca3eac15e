/*
 * Wraps a 24-bit bitmap's pixels in a Qt image and deep-copies them, so the result outlives the
 * source.
 */
#include "controls/image_vignette.h"

#include "analysis/image/simple_image_dib.h"

QImage image_vignette(const CSimple_image_DIB* image)
{
    if (!image || !image->pixels() || image->bits() != 24)
        return {};
    return QImage(image->pixels(), image->largeur(), image->hauteur(), image->largeur() * 3, QImage::Format_BGR888)
        .copy();
}
