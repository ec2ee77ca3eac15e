// JPEG pictures through libjpeg-turbo, as the import decodes them: damaged
// data and sizes the file cannot hold are refused.

#include "fuzz/picture_decoder.h"

#include <tuple>
#include <vector>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::check_decoder(decode_jpeg, data, size);
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    for (const auto& [largeur, hauteur, qualite] : {std::tuple{16, 16, 90}, std::tuple{21, 11, 50}, std::tuple{8, 8, 100}}) {
        std::vector<unsigned char> jpeg;
        if (encode_jpeg(zent_fuzz::seed_pixels(largeur, hauteur).data(), largeur, hauteur, qualite, jpeg))
            graines.emplace_back(jpeg.begin(), jpeg.end());
    }
    return graines;
}
