// PNG pictures through libpng, as the import decodes them.

#include "fuzz/picture_decoder.h"

#include <tuple>
#include <vector>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::check_decoder(decode_png, data, size);
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    for (const auto& [largeur, hauteur, niveau] : {std::tuple{8, 8, -1}, std::tuple{13, 5, 1}, std::tuple{4, 9, 0}}) {
        std::vector<unsigned char> png;
        // The temporary pixel buffer lives until the whole condition is evaluated, so its pointer
        // holds during the call. A picture that fails to encode adds no seed.
        if (encode_png(zent_fuzz::seed_pixels(largeur, hauteur).data(), largeur, hauteur, niveau, png))
            graines.emplace_back(png.begin(), png.end());
    }
    return graines;
}
