/*
 * Reads a picture's sides from the first bytes of a PNG or bitmap. The entry function detects the
 * format, then passes its result to the matching reader, which replaces it only once every check
 * has passed. When a check fails, the format stays set while lisible is false and both sides are
 * 0.
 */
#include "analysis/image/taille_entete.h"

#include "analysis/image/octets_le.h"
#include "platform/core/bitmap.h"

#include <cstdint>
#include <cstring>

namespace {

// PNG stores integers high byte first: 00 00 02 80 gives 640.
std::uint32_t lit_u32_be(const unsigned char* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}

// IHDR comes first, 13 bytes long; its sides are at most 2^31 - 1.
void lit_png(const unsigned char* o, std::size_t n, TailleEntete& t)
{
    // 24 bytes cover the 8-byte signature, the chunk's length and type, and the two sides.
    if (n < 24 || lit_u32_be(o + 8) != 13 || std::memcmp(o + 12, "IHDR", 4) != 0)
        return;
    const std::uint32_t largeur = lit_u32_be(o + 16);
    const std::uint32_t hauteur = lit_u32_be(o + 20);
    if (largeur == 0 || hauteur == 0 || largeur > 0x7FFFFFFFu || hauteur > 0x7FFFFFFFu)
        return;
    t = {FormatFichierImage::png, true, largeur, hauteur};
}

// The core header (12 bytes, 16-bit sides) or an info header (40 and later,
// a negative height for a top-down picture).
void lit_bmp(const unsigned char* o, std::size_t n, TailleEntete& t)
{
    if (n < BMP_FILE_HEADER_SIZE + 4)
        return;
    const std::uint32_t entete = lit_u32_le(o + BMP_FILE_HEADER_SIZE);
    // 64-bit sides let a height of -2147483648 be negated without overflow.
    long long largeur = 0, hauteur = 0;
    // Both sides are 16-bit here, so 8 bytes past the file header are enough.
    if (entete == 12 && n >= BMP_FILE_HEADER_SIZE + 8) {
        largeur = lit_u16_le(o + 18);
        hauteur = lit_u16_le(o + 20);
    } else if (entete >= 40 && n >= BMP_FILE_HEADER_SIZE + 12) {
        largeur = lit_i32_le(o + 18);
        hauteur = lit_i32_le(o + 22);
        if (hauteur < 0)
            hauteur = -hauteur;
    } else {
        return;
    }
    if (largeur <= 0 || hauteur <= 0)
        return;
    t = {FormatFichierImage::bmp, true, largeur, hauteur};
}

} // namespace

TailleEntete taille_entete_image(const unsigned char* octets, std::size_t taille)
{
    TailleEntete t;
    t.format = detecte_format(octets, taille);
    if (t.format == FormatFichierImage::png)
        lit_png(octets, taille, t);
    else if (t.format == FormatFichierImage::bmp)
        lit_bmp(octets, taille, t);
    return t;
}
