/*
 * Recognises a picture file by its first bytes, passes it to the decoder for that format and makes
 * sure a refusal carries a cause. The file's name plays no part. Decoders fill the ImageDecodee
 * themselves, calling prepare_image_decodee for the size check and the pixel buffer before they
 * write pixels.
 */
#include "analysis/image/decodage.h"

#include "analysis/image/regles_fichiers_image.h"
#include "resource_ids.h"

#include <cstring>

FormatFichierImage detecte_format(const unsigned char* o, size_t n)
{
    if (n >= 2 && o[0] == 'B' && o[1] == 'M')
        return FormatFichierImage::bmp;
    if (n >= 8 && std::memcmp(o, "\x89PNG\r\n\x1a\n", 8) == 0)
        return FormatFichierImage::png;
    if (n >= 3 && o[0] == 0xFF && o[1] == 0xD8 && o[2] == 0xFF)
        return FormatFichierImage::jpeg;
    // II marks little-endian and MM big-endian, so the version number, 42 or 43 for BigTIFF, has
    // its bytes swapped between the two.
    if (n >= 4 && ((o[0] == 'I' && o[1] == 'I' && (o[2] == 42 || o[2] == 43) && o[3] == 0) ||
                   (o[0] == 'M' && o[1] == 'M' && o[2] == 0 && (o[3] == 42 || o[3] == 43))))
        return FormatFichierImage::tiff;
    if (n >= 6 && (std::memcmp(o, "GIF87a", 6) == 0 || std::memcmp(o, "GIF89a", 6) == 0))
        return FormatFichierImage::gif;
    return FormatFichierImage::inconnu;
}

namespace {

bool decode_selon_format(const OctetsBruts& octets, ImageDecodee& image)
{
    const unsigned char* o = octets.data();
    const size_t n = octets.size();
    switch (detecte_format(o, n)) {
    case FormatFichierImage::bmp: return decode_bmp(o, n, image);
    case FormatFichierImage::png: return decode_png(o, n, image);
    case FormatFichierImage::jpeg: return decode_jpeg(o, n, image);
    case FormatFichierImage::tiff: return decode_tiff(o, n, image);
    case FormatFichierImage::gif: return decode_gif(o, n, image);
    case FormatFichierImage::inconnu: break;
    }
    image.cause = IDS_IMAGE_CAUSE_FORMAT;
    return false;
}

} // namespace

bool decode_image(const OctetsBruts& octets, ImageDecodee& image)
{
    // Cleared first, or a cause left from an earlier picture would hide the default below.
    image.cause = 0;
    if (decode_selon_format(octets, image))
        return true;
    // A decoder that names no cause met damaged data.
    if (image.cause == 0)
        image.cause = IDS_IMAGE_CAUSE_DONNEES;
    return false;
}

bool prepare_image_decodee(long long largeur, long long hauteur, ImageDecodee& image)
{
    // Each side is bounded before the product is formed, so huge header values cannot overflow it.
    if (largeur <= 0 || hauteur <= 0 || largeur > PIXELS_MAX_DECODAGE || hauteur > PIXELS_MAX_DECODAGE ||
        largeur * hauteur > PIXELS_MAX_DECODAGE) {
        image.cause = IDS_IMAGE_CAUSE_TAILLE;
        return false;
    }
    image.largeur = static_cast<int>(largeur);
    image.hauteur = static_cast<int>(hauteur);
    // Rows are packed without padding: 5 x 2 pixels take 30 bytes.
    image.bgr.resize(static_cast<size_t>(largeur * hauteur * 3));
    return true;
}
