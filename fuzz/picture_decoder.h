#pragma once
// The picture decoders behind the import: a picture a decoder accepts has
// the size it gives and every one of its bytes written by the decoder. The
// accepted picture is decoded twice more into buffers already holding two
// different fillings (the decoder's buffer keeps the bytes its resize does
// not write): a byte the decoder left alone shows as a difference.

#include "analysis/image/decodage.h"
#include "analysis/image/encodage.h"
#include "fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>

namespace zent_fuzz {

using Decoder = bool (*)(const unsigned char*, std::size_t, ImageDecodee&);

inline void check_decoder(Decoder decode, const std::uint8_t* data, std::size_t size)
{
    ImageDecodee image;
    if (!decode(data, size, image))
        return;
    const std::size_t octets = static_cast<std::size_t>(image.largeur) * static_cast<std::size_t>(image.hauteur) * 3;
    if (image.largeur <= 0 || image.hauteur <= 0 || image.bgr.size() != octets)
        std::abort();
    ImageDecodee remplies[2];
    const unsigned char remplissages[2] = {0x00, 0xFF};
    for (int k = 0; k < 2; ++k) {
        remplies[k].bgr.assign(octets, remplissages[k]);
        remplies[k].bgr.clear();  // the capacity keeps the filling
        if (!decode(data, size, remplies[k]) || remplies[k].bgr.size() != octets)
            std::abort();  // the same bytes decode the same way
    }
    if (std::memcmp(remplies[0].bgr.data(), remplies[1].bgr.data(), octets) != 0 ||
        std::memcmp(remplies[0].bgr.data(), image.bgr.data(), octets) != 0)
        std::abort();
}

// A small picture with a pattern every channel varies in.
inline std::vector<unsigned char> seed_pixels(int largeur, int hauteur)
{
    std::vector<unsigned char> bgr(static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur) * 3);
    for (std::size_t i = 0; i < bgr.size(); ++i)
        bgr[i] = static_cast<unsigned char>(i * 29 + i / 7);
    return bgr;
}

}  // namespace zent_fuzz
