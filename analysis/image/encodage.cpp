/*
 * Turns packed blue-green-red pixels into PNG or JPEG bytes in memory, through libpng and libjpeg.
 * For each format an outer function creates and destroys the library's objects, while an inner one
 * sets the jump point and makes the encoding calls. A library error jumps back to that point, the
 * inner function returns false, and the outer one still reaches its cleanup. PNG bytes go into the
 * caller's vector as they are produced; JPEG bytes gather in a library buffer and are copied once
 * complete.
 */
#include "analysis/image/encodage.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>

namespace {

void ajoute_png(png_structp png, png_bytep donnees, png_size_t n)
{
    auto* sortie = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    sortie->insert(sortie->end(), donnees, donnees + n);
}

void vide_png(png_structp) {}

void erreur_png(png_structp png, png_const_charp)
{
    // The message is dropped; control resumes at the setjmp in ecrit_png, which then returns
    // false.
    png_longjmp(png, 1);
}

void ignore_png(png_structp, png_const_charp) {}

// Only plain values in this frame: a long jump from libpng skips no destructor.
bool ecrit_png(png_structp png, png_infop info, const unsigned char* bgr, int largeur, int hauteur, int niveau)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(largeur), static_cast<png_uint_32>(hauteur), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 0 is passed on too: it stores the pixels uncompressed.
    if (niveau >= 0)
        png_set_compression_level(png, niveau);
    png_write_info(png, info);
    // PNG stores red first. libpng swaps its own copy of each row, so the const_cast below leaves
    // the caller's pixels unchanged.
    png_set_bgr(png);
    const size_t pas = static_cast<size_t>(largeur) * 3;
    for (int y = 0; y < hauteur; ++y)
        png_write_row(png, const_cast<png_bytep>(bgr + static_cast<size_t>(y) * pas));
    png_write_end(png, info);
    return true;
}

// base must stay the first member: sortie_erreur casts the library's pointer to it back to the
// whole structure.
struct ErreurJpeg {
    jpeg_error_mgr base;
    std::jmp_buf saut;
};

void sortie_erreur(j_common_ptr info)
{
    // libjpeg's standard handler would end the process here.
    std::longjmp(reinterpret_cast<ErreurJpeg*>(info->err)->saut, 1);
}

bool ecrit_jpeg(jpeg_compress_struct* info, ErreurJpeg* erreur, const unsigned char* bgr, int largeur, int hauteur,
                int qualite, unsigned char** memoire, unsigned long* taille)
{
    if (setjmp(erreur->saut))
        return false;
    jpeg_mem_dest(info, memoire, taille);
    info->image_width = static_cast<JDIMENSION>(largeur);
    info->image_height = static_cast<JDIMENSION>(hauteur);
    info->input_components = 3;
    info->in_color_space = JCS_EXT_BGR;
    // Picks the file's colour space from in_color_space, so that is set before; it also resets the
    // quantisation tables, so the quality comes after.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, qualite, TRUE);
    jpeg_start_compress(info, TRUE);
    const size_t pas = static_cast<size_t>(largeur) * 3;
    while (info->next_scanline < info->image_height) {
        JSAMPROW ligne = const_cast<JSAMPROW>(bgr + info->next_scanline * pas);
        jpeg_write_scanlines(info, &ligne, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

}  // namespace

bool encode_png(const unsigned char* bgr, int largeur, int hauteur, int niveau, std::vector<unsigned char>& sortie)
{
    sortie.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, erreur_png, ignore_png);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &sortie, ajoute_png, vide_png);
    const bool ok = ecrit_png(png, info, bgr, largeur, hauteur, niveau);
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool encode_jpeg(const unsigned char* bgr, int largeur, int hauteur, int qualite, std::vector<unsigned char>& sortie)
{
    sortie.clear();
    jpeg_compress_struct info{};
    ErreurJpeg erreur{};
    // Fills in all the handlers, so error_exit is replaced afterwards, and both precede
    // jpeg_create_compress, which may already report an error.
    info.err = jpeg_std_error(&erreur.base);
    erreur.base.error_exit = sortie_erreur;
    jpeg_create_compress(&info);
    unsigned char* memoire = nullptr;
    unsigned long taille = 0;
    const bool ok = ecrit_jpeg(&info, &erreur, bgr, largeur, hauteur, qualite, &memoire, &taille);
    // Frees the library's working memory but not the output buffer, which is still read below.
    jpeg_destroy_compress(&info);
    if (ok)
        sortie.assign(memoire, memoire + taille);
    std::free(memoire);
    return ok;
}
