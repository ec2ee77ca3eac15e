// JPEG through libjpeg-turbo: rows decoded straight into blue-green-red;
// grey replicated; CMYK and YCCK (Adobe, inverted) converted by C K / 255.
// libjpeg fills damaged or missing data with grey and only warns: a warning
// about the data refuses the picture, as does a size the file's bytes
// cannot hold, before any row is decoded.
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>

namespace {

struct ErreurJpeg {
    jpeg_error_mgr base;
    std::jmp_buf saut;
    bool donnees_endommagees = false;
};

void sortie_erreur(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErreurJpeg*>(info->err)->saut, 1);
}

// Warnings (level -1) about the markers' metadata leave the picture as
// written; every other one says that data is missing or corrupt.
void note_avertissement(j_common_ptr info, int niveau)
{
    if (niveau != -1)
        return;
    auto* erreur = reinterpret_cast<ErreurJpeg*>(info->err);
    switch (erreur->base.msg_code) {
    case JWRN_ADOBE_XFORM:
    case JWRN_JFIF_MAJOR:
    case JWRN_BOGUS_ICC:
        break;
    default:
        erreur->donnees_endommagees = true;
    }
}

// Only plain values in this frame: a long jump from libjpeg skips no destructor.
bool lit_jpeg(jpeg_decompress_struct* info, ErreurJpeg* erreur, const unsigned char* octets, size_t taille,
              ImageDecodee* image, std::vector<unsigned char>* ligne_cmjn)
{
    if (setjmp(erreur->saut))
        return false;
    jpeg_mem_src(info, octets, static_cast<unsigned long>(taille));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    const bool cmjn = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = cmjn ? JCS_CMYK : JCS_EXT_BGR;
    // Every 8 x 8 block of the first component takes at least one bit of
    // the file: a size beyond that is a lie of a damaged or hostile header.
    const long long pixels = static_cast<long long>(info->image_width) * info->image_height;
    if (pixels / PIXELS_PAR_OCTET_MAX_JPEG > static_cast<long long>(taille) || pixels > PIXELS_MAX_DECODAGE)
        return false;
    jpeg_start_decompress(info);
    if (info->output_components != (cmjn ? 4 : 3) || erreur->donnees_endommagees)
        return false;
    if (!prepare_image_decodee(info->output_width, info->output_height, *image))
        return false;
    const size_t pas = static_cast<size_t>(image->largeur) * 3;
    if (cmjn)
        ligne_cmjn->resize(static_cast<size_t>(image->largeur) * 4);
    while (info->output_scanline < info->output_height) {
        unsigned char* d = &image->bgr[info->output_scanline * pas];
        JSAMPROW ligne = cmjn ? ligne_cmjn->data() : d;
        if (jpeg_read_scanlines(info, &ligne, 1) != 1 || erreur->donnees_endommagees)
            return false;
        if (cmjn) {
            const unsigned char* s = ligne_cmjn->data();
            for (int x = 0; x < image->largeur; ++x, s += 4, d += 3) {
                d[0] = static_cast<unsigned char>(s[2] * s[3] / 255);
                d[1] = static_cast<unsigned char>(s[1] * s[3] / 255);
                d[2] = static_cast<unsigned char>(s[0] * s[3] / 255);
            }
        }
    }
    jpeg_finish_decompress(info);
    return !erreur->donnees_endommagees;
}

}  // namespace

bool decode_jpeg(const unsigned char* octets, size_t taille, ImageDecodee& image)
{
    jpeg_decompress_struct info{};
    ErreurJpeg erreur{};
    info.err = jpeg_std_error(&erreur.base);
    erreur.base.error_exit = sortie_erreur;
    erreur.base.emit_message = note_avertissement;
    jpeg_create_decompress(&info);
    std::vector<unsigned char> ligne_cmjn;
    const bool ok = lit_jpeg(&info, &erreur, octets, taille, &image, &ligne_cmjn);
    jpeg_destroy_decompress(&info);
    return ok;
}
