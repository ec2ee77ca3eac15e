#pragma once
// A sample's thumbnail as the results lists show it.

#include <QImage>

class CSimple_image_DIB;

// A copy of a 24-bit thumbnail; a null image for anything else.
QImage image_vignette(const CSimple_image_DIB* image);
