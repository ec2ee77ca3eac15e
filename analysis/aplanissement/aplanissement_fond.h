#pragma once
// Background flattening of a plate picture: the background is estimated as
// the low spatial frequencies of the colour image (a Fourier low-pass), and
// each pixel is replaced by its ratio to that background or, on a round dish
// printed with a grid, by its deviation from it. A radial brightness profile
// can be levelled afterwards. Used by the counting engine before it looks for
// colonies on ready-made media and on the media counted by threshold.

#include "analysis/contour/contour_comptage.h"
#include "analysis/fourier/transformee_fourier.h"
#include "platform/core/large_buffer.h"

#include <vector>

class CSimple_image_DIB;

// The working buffers of a flattening, kept by an owner that flattens
// picture after picture; each flattening writes them whole before reading
// them. The padded picture as floats, which the flattened values replace;
// the texture search's three arrays of a frequency's float (the channels'
// mean power first); one channel's spectrum.
struct CTampons_aplanissement {
    MappedVector<float> image;
    LargeVector<float> travail;
    CTampons_fourier fourier;
};

// The transform side for a picture of the given side: the first of the
// sizes made of powers of 2 and 3 (128 .. 2048) that is at least `cote`;
// 0 when the side exceeds 2048.
int taille_transformee(int cote);

class CAplanissement_fond {
public:
    // Nothing is owned; image and mire must outlive the object. coupure: the
    // cut-off parameter c in pixels (the low-pass keeps radii up to about
    // transform side / (2c)); 0 or less keeps every frequency.
    CAplanissement_fond(const CSimple_image_DIB* image, const CContour_comptage* mire, int coupure);
    // The same working in `tampons` (not owned) rather than in buffers of its own.
    CAplanissement_fond(const CSimple_image_DIB* image, const CContour_comptage* mire, int coupure,
                        CTampons_aplanissement& tampons);

    // Flattens the image into `destination` (24-bit, the image's size, made
    // by the caller); with corrige_radial, a round dish near the middle of
    // the picture has its radial brightness profile levelled too. True when
    // a regular printed texture (a grid) was recognised and kept out of the
    // background. Throws std::invalid_argument for a picture that is not
    // 24-bit, larger than 2048 pixels, or of another size than the destination.
    bool aplanit(bool corrige_radial, CSimple_image_DIB& destination);

    const CSimple_image_DIB* m_image;
    const CContour_comptage* m_mire;
    int m_coupure;

private:
    CTampons_aplanissement m_propres;  // used when no buffers are lent
    CTampons_aplanissement* m_tampons = &m_propres;
    bool aplanit_spectre(CSimple_image_DIB& destination);
    void corrige_profil_radial(CSimple_image_DIB& destination) const;
};
