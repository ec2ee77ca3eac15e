// PNG through libpng: palettes expanded, grey replicated, 16-bit reduced to
// its high byte, rows in blue-green-red. A picture with an alpha channel or
// a transparent colour is read with its alpha: one whose pixels are all
// opaque is the picture, one with a pixel less than opaque is refused (a
// transparent pixel has no colour to count).
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "resource_ids.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace {

struct SourcePng {
    const unsigned char* octets;
    size_t taille;
    size_t position;
};

void lit_memoire(png_structp png, png_bytep sortie, png_size_t n)
{
    auto* source = static_cast<SourcePng*>(png_get_io_ptr(png));
    if (n > source->taille - source->position)
        png_error(png, "truncated file");
    std::memcpy(sortie, source->octets + source->position, n);
    source->position += n;
}

size_t source_taille(png_structp png)
{
    return static_cast<SourcePng*>(png_get_io_ptr(png))->taille;
}

void ignore_avertissement(png_structp, png_const_charp) {}

void erreur_png(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Everything between the jump point and a libpng error lives outside this
// frame (only plain values here), so the long jump skips no destructor.
// The rows read with their alpha (blue-green-red-alpha) packed into the
// picture; false when a pixel is less than opaque.
bool garde_opaque(const OctetsBruts& bgra, ImageDecodee& image)
{
    const size_t pixels = bgra.size() / 4;
    for (size_t i = 0; i < pixels; ++i)
        if (bgra[4 * i + 3] != 0xFF) {
            image.cause = IDS_IMAGE_CAUSE_TRANSPARENCE;
            return false;
        }
    for (size_t i = 0; i < pixels; ++i)
        std::memcpy(&image.bgr[3 * i], &bgra[4 * i], 3);
    return true;
}

bool lit_png(png_structp png, png_infop info, ImageDecodee* image, std::vector<png_bytep>* lignes, OctetsBruts* bgra)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 largeur = png_get_image_width(png, info);
    const png_uint_32 hauteur = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    const int profondeur = png_get_bit_depth(png, info);
    // The rows as stored, each with its filter byte, are inflated from the
    // file's bytes: deflate makes at most EXPANSION_MAX_DEFLATE bytes of one.
    const unsigned long long par_ligne =
        1 + (static_cast<unsigned long long>(largeur) * png_get_channels(png, info) * profondeur + 7) / 8;
    if (static_cast<unsigned long long>(hauteur) * par_ligne / EXPANSION_MAX_DEFLATE > source_taille(png) ||
        static_cast<long long>(largeur) * hauteur > PIXELS_MAX_DECODAGE)
        return false;

    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && profondeur < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (profondeur == 16)
        png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (alpha)
        png_set_tRNS_to_alpha(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_byte canaux = alpha ? 4 : 3;
    if (png_get_channels(png, info) != canaux || png_get_bit_depth(png, info) != 8)
        return false;
    if (!prepare_image_decodee(largeur, hauteur, *image))
        return false;
    if (alpha)
        bgra->resize(static_cast<size_t>(largeur) * hauteur * 4);
    unsigned char* sortie = alpha ? bgra->data() : image->bgr.data();
    lignes->resize(hauteur);
    for (png_uint_32 y = 0; y < hauteur; ++y)
        (*lignes)[y] = sortie + static_cast<size_t>(y) * largeur * canaux;
    png_read_image(png, lignes->data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool decode_png(const unsigned char* octets, size_t taille, ImageDecodee& image)
{
    if (taille < 8 || png_sig_cmp(octets, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, erreur_png, ignore_avertissement);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    SourcePng source{octets, taille, 0};
    png_set_read_fn(png, &source, lit_memoire);
    std::vector<png_bytep> lignes;
    OctetsBruts bgra;
    bool ok = lit_png(png, info, &image, &lignes, &bgra);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok && !bgra.empty())
        ok = garde_opaque(bgra, image);
    return ok;
}
