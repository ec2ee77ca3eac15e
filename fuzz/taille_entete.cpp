// The size a kept picture's header gives (a PNG's IHDR, a bitmap's header),
// read without decoding: sides above 0 when told readable, the same from the
// header's bytes alone as from the whole file, and the size the decoder
// gives a picture it accepts.

#include "analysis/image/decodage.h"
#include "analysis/image/taille_entete.h"
#include "fuzz/fuzz_target.h"

#include <algorithm>
#include <cstdlib>

ZENT_FUZZ_TARGET(data, size)
{
    const TailleEntete t = taille_entete_image(data, size);
    if (t.lisible && (t.largeur <= 0 || t.hauteur <= 0 ||
                      (t.format != FormatFichierImage::png && t.format != FormatFichierImage::bmp)))
        std::abort();
    const TailleEntete debut = taille_entete_image(data, std::min(size, OCTETS_ENTETE_IMAGE));
    if (debut.format != t.format || debut.lisible != t.lisible || debut.largeur != t.largeur ||
        debut.hauteur != t.hauteur)
        std::abort();
    ImageDecodee image;
    const bool decodee = t.format == FormatFichierImage::png   ? decode_png(data, size, image)
                         : t.format == FormatFichierImage::bmp ? decode_bmp(data, size, image)
                                                               : false;
    if (decodee && (!t.lisible || t.largeur != image.largeur || t.hauteur != image.hauteur))
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    using namespace std::string_view_literals;
    return {zent_fuzz::bytes_of("\x89PNG\r\n\x1a\n\0\0\0\x0DIHDR\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0\0\0\0\0"sv),
            // A core header (16-bit sides) and an info header, top-down.
            zent_fuzz::bytes_of("BM\x26\0\0\0\0\0\0\0\x1A\0\0\0\x0C\0\0\0\x02\0\x02\0\x01\0\x18\0"
                                "\0\0\0\0\0\0\0\0\0\0\0\0"sv),
            zent_fuzz::bytes_of("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\xFF\xFF\xFF\xFF\x01\0\x18\0"
                                "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"sv)};
}
