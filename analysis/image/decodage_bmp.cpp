// Our reader of Windows bitmap files for the import: uncompressed 1, 4, 8, 16,
// 24 and 32-bit pictures, top-down or bottom-up, with the 12-byte core header
// or the 40-byte (and later) info headers. Every offset and size from the
// headers is checked against the bytes of the file before it is used.
// A 16 or 32-bit picture whose bit fields name an alpha mask (the V3, V4 and
// V5 headers, or BI_ALPHABITFIELDS) is read with its alpha, as the other
// formats are: all opaque it is the picture, a pixel less than opaque
// refuses it (a transparent pixel has no colour to count). Without an alpha
// mask the fourth byte of a 32-bit pixel is unused, whatever it holds.
#include "analysis/image/decodage.h"
#include "analysis/image/octets_le.h"
#include "platform/core/bitmap.h"
#include "resource_ids.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

namespace {

struct Masque {
    std::uint32_t masque = 0;
    int decalage = 0;
    std::uint32_t maximum = 0;

    explicit Masque(std::uint32_t m) : masque(m)
    {
        if (m == 0)
            return;
        decalage = std::countr_zero(m);
        const int largeur = std::popcount(m >> decalage);
        maximum = largeur >= 32 ? 0xFFFFFFFFu : (1u << largeur) - 1;
    }
    unsigned char extrait(std::uint32_t v) const
    {
        if (masque == 0)
            return 0;
        const std::uint64_t c = (v & masque) >> decalage;
        return static_cast<unsigned char>(c * 255 / maximum);
    }
};

// Bit fields with an alpha mask, from a 40-byte header (the four masks
// follow it); the later headers hold it.
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

}  // namespace

bool decode_bmp(const unsigned char* o, size_t n, ImageDecodee& image)
{
    if (n < BMP_FILE_HEADER_SIZE + 12 || o[0] != 'B' || o[1] != 'M')
        return false;
    const std::uint64_t debut_pixels = lit_u32_le(o + 10);
    const std::uint64_t taille_entete = lit_u32_le(o + 14);
    if (taille_entete > n - BMP_FILE_HEADER_SIZE)
        return false;

    long long largeur, hauteur;
    int bits;
    std::uint32_t compression = BI_RGB;
    std::uint64_t couleurs = 0;
    int octets_couleur = 4;
    if (taille_entete == 12) {
        largeur = lit_u16_le(o + 18);
        hauteur = lit_u16_le(o + 20);
        bits = lit_u16_le(o + 24);
        octets_couleur = 3;
    } else if (taille_entete >= 40) {
        largeur = lit_i32_le(o + 18);
        const std::int32_t h = lit_i32_le(o + 22);
        if (h == INT32_MIN)
            return false;
        hauteur = h;
        bits = lit_u16_le(o + 28);
        compression = lit_u32_le(o + 30);
        couleurs = lit_u32_le(o + 46);
    } else {
        return false;
    }
    const bool de_haut_en_bas = hauteur < 0;
    if (de_haut_en_bas)
        hauteur = -hauteur;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool avec_alpha = compression == BI_ALPHABITFIELDS;
    const bool champs = compression == BI_BITFIELDS || avec_alpha;
    if (compression != BI_RGB && !(champs && (bits == 16 || bits == 32)))
        return false;  // run-length and embedded JPEG/PNG bitmaps are not read

    // Colour masks of 16 and 32-bit pixels, then the alpha mask (none
    // without bit fields).
    std::uint32_t masques[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
    if (bits == 16) {
        masques[0] = 0x7C00u;
        masques[1] = 0x03E0u;
        masques[2] = 0x001Fu;
    }
    std::uint64_t apres_entete = BMP_FILE_HEADER_SIZE + taille_entete;
    if (champs) {
        // The masks follow a 40-byte header; the later headers hold the
        // colour masks (52 bytes on) and the alpha mask (56 bytes on).
        const int nombre = avec_alpha || taille_entete >= 56 ? 4 : 3;
        if (taille_entete == 40) {
            if (apres_entete + 4 * nombre > n)
                return false;
            apres_entete += 4 * nombre;
        } else if (taille_entete < 52 || (avec_alpha && taille_entete < 56)) {
            return false;
        }
        for (int k = 0; k < nombre; ++k)
            masques[k] = lit_u32_le(o + 54 + 4 * k);
        // Mask bits past a 16-bit pixel select nothing.
        if (bits == 16)
            for (std::uint32_t& m : masques)
                m &= 0xFFFFu;
    }
    const Masque rouge(masques[0]), vert(masques[1]), bleu(masques[2]), alpha(masques[3]);

    // Palette of 1, 4 and 8-bit pixels; an index past its end reads as black.
    unsigned char palette[256][3] = {};
    if (bits <= 8) {
        const std::uint64_t maximum = 1u << bits;
        if (couleurs == 0 || couleurs > maximum)
            couleurs = maximum;
        if (apres_entete + couleurs * octets_couleur > n)
            return false;
        for (std::uint64_t i = 0; i < couleurs; ++i) {
            const unsigned char* p = o + apres_entete + i * octets_couleur;
            palette[i][0] = p[0];
            palette[i][1] = p[1];
            palette[i][2] = p[2];
        }
    }

    if (largeur <= 0 || hauteur <= 0)
        return false;
    const std::uint64_t pas = (static_cast<std::uint64_t>(largeur) * bits + 31) / 32 * 4;
    if (debut_pixels < apres_entete || debut_pixels > n || pas * static_cast<std::uint64_t>(hauteur) > n - debut_pixels)
        return false;  // truncated, or headers that promise more than the file holds
    if (!prepare_image_decodee(largeur, hauteur, image))
        return false;

    const int w = image.largeur;
    for (int y = 0; y < image.hauteur; ++y) {
        const long long ligne_fichier = de_haut_en_bas ? y : image.hauteur - 1 - y;
        const unsigned char* s = o + debut_pixels + static_cast<std::uint64_t>(ligne_fichier) * pas;
        unsigned char* d = &image.bgr[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
        if (bits == 24) {
            std::memcpy(d, s, static_cast<size_t>(w) * 3);
            continue;
        }
        for (int x = 0; x < w; ++x, d += 3) {
            switch (bits) {
            case 16:
            case 32: {
                const std::uint32_t v = bits == 16 ? lit_u16_le(s + 2 * x) : lit_u32_le(s + 4 * x);
                if ((v & alpha.masque) != alpha.masque) {
                    image.cause = IDS_IMAGE_CAUSE_TRANSPARENCE;
                    return false;
                }
                d[0] = bleu.extrait(v);
                d[1] = vert.extrait(v);
                d[2] = rouge.extrait(v);
                break;
            }
            default: {
                const int par_octet = 8 / bits;
                const int decalage = 8 - bits * (x % par_octet + 1);
                const unsigned indice = (s[x / par_octet] >> decalage) & ((1u << bits) - 1);
                d[0] = palette[indice][0];
                d[1] = palette[indice][1];
                d[2] = palette[indice][2];
                break;
            }
            }
        }
    }
    return true;
}
