#pragma once
// What the image files decide, written down in one place: the size rules of
// the import, how decoded pictures become 24-bit pixels, the resampling
// kernel and the encoder settings.
//
// Decoding (libpng, libjpeg-turbo, libtiff, giflib; BMP is our own reader):
//  - palettes are expanded to their colours; grey is replicated into blue,
//    green and red; 16-bit samples keep their high byte; an alpha channel
//    or a transparency chunk all opaque is dropped, and a picture with a
//    pixel less than opaque (PNG, TIFF, a GIF pixel of its transparent
//    index, a BMP whose bit fields name an alpha mask) is refused
//    (IDS_IMAGE_CAUSE_TRANSPARENCE): a transparent pixel has no colour to
//    count; the fourth byte of a BMP pixel without an alpha mask is unused;
//    no gamma or colour-profile correction is applied; CMYK JPEGs (Adobe,
//    inverted) are converted with R = C K / 255 and the like. A GIF is its
//    first frame's own rectangle.
//  - the decoded picture is cropped to the centred square, side rounded down
//    to a multiple of 4 (an odd surplus goes on the right or bottom side) and
//    resampled to COTE_MAX_IMAGE when larger.
//  - a picture narrower or lower than COTE_MIN_IMAGE, larger than
//    PIXELS_MAX_DECODAGE or than OCTETS_MAX_FICHIER_IMAGE on disk is refused.
//  - so is a picture whose declared size its file cannot hold, before it is
//    decoded: a JPEG needs at least one bit per 8 x 8 block (one byte per
//    PIXELS_PAR_OCTET_MAX_JPEG pixels); a PNG's rows, deflated, at least one
//    byte per EXPANSION_MAX_DEFLATE of them; the strips or tiles of a TIFF
//    must lie in the file and unpack to at most EXPANSION_MAX_TIFF times
//    their bytes (Deflate reaches 1032, LZW about 1400, JPEG 1536); a GIF's
//    screen at most EXPANSION_MAX_LZW pixels a byte of its file (one 12-bit
//    code stands for at most 4,096 pixels).
//  - a refused picture names its cause (ImageDecodee::cause).
//  - a picture with damaged or missing data is refused, never shown with the
//    decoder's grey filling (libjpeg's data warnings, any libtiff error, a
//    libtiff warning of its JPEG codec).
//
// Resampling: separable cubic convolution (Keys, a = -0.5), sample positions
// aligned on pixel centres, source pixels beyond an edge repeat the edge
// pixel; weights in 1/4096, a 1/16 fixed-point intermediate, result rounded
// and clamped to 0..255.
//
// Encoding: JPEG at quality QUALITE_JPEG, 4:2:0, baseline; PNG 8-bit RGB, zlib
// default level, or level 1 (fastest) when a side exceeds
// LARGEUR_PNG_COMPRESSION_RAPIDE pixels.

#include <cmath>
#include <cstdint>

constexpr int COTE_MAX_IMAGE = 2048;
constexpr int COTE_MIN_IMAGE = 4;
constexpr long long PIXELS_MAX_DECODAGE = 1LL << 27;          // 134 million pixels
constexpr long long OCTETS_MAX_FICHIER_IMAGE = 1LL << 30;     // 1 GiB
constexpr long long PIXELS_PAR_OCTET_MAX_JPEG = 512;
constexpr long long EXPANSION_MAX_DEFLATE = 1032;
constexpr long long EXPANSION_MAX_TIFF = 4096;
constexpr long long EXPANSION_MAX_LZW = 4096 * 8 / 12;
constexpr int QUALITE_JPEG = 90;
constexpr int LARGEUR_PNG_COMPRESSION_RAPIDE = 1200;

// Format numbers of the image writer.
constexpr int FORMAT_IMAGE_INCONNU = 0;
constexpr int FORMAT_IMAGE_JPEG = 3;
constexpr int FORMAT_IMAGE_PNG = 4;

// The cubic convolution kernel at distance t.
inline double noyau_bicubique(double t)
{
    constexpr double a = -0.5;
    t = std::fabs(t);
    if (t <= 1)
        return ((a + 2) * t - (a + 3)) * t * t + 1;
    if (t < 2)
        return ((a * t - 5 * a) * t + 8 * a) * t - 4 * a;
    return 0;
}
