// TIFF through libtiff's RGBA interface, which reads every photometric form
// and compression libtiff knows (JPEG-compressed plates included); the first
// directory is the picture. Messages from libtiff are silenced.
#include "analysis/image/decodage.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct SourceTiff {
    const unsigned char* octets;
    toff_t taille;
    toff_t position;
};

tmsize_t lit(thandle_t h, void* sortie, tmsize_t n)
{
    auto* s = static_cast<SourceTiff*>(h);
    if (n <= 0 || s->position >= s->taille)
        return 0;
    const toff_t reste = s->taille - s->position;
    const toff_t copie = std::min<toff_t>(reste, static_cast<toff_t>(n));
    std::memcpy(sortie, s->octets + s->position, copie);
    s->position += copie;
    return static_cast<tmsize_t>(copie);
}

tmsize_t ecrit(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t cherche(thandle_t h, toff_t decalage, int depuis)
{
    auto* s = static_cast<SourceTiff*>(h);
    toff_t base = 0;
    if (depuis == SEEK_CUR)
        base = s->position;
    else if (depuis == SEEK_END)
        base = s->taille;
    s->position = base + decalage;  // past the end is allowed; reads there return nothing
    return s->position;
}

int ferme(thandle_t)
{
    return 0;
}

toff_t taille(thandle_t h)
{
    return static_cast<SourceTiff*>(h)->taille;
}

// The bytes are already in memory: libtiff reads them as a mapped file (its
// plain-read path refuses some valid tiled files).
int projette(thandle_t h, void** base, toff_t* taille_projetee)
{
    auto* s = static_cast<SourceTiff*>(h);
    *base = const_cast<unsigned char*>(s->octets);
    *taille_projetee = s->taille;
    return 1;
}

void libere_projection(thandle_t, void*, toff_t) {}

int silence(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

}  // namespace

bool decode_tiff(const unsigned char* octets, size_t n, ImageDecodee& image)
{
    SourceTiff source{octets, static_cast<toff_t>(n), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, silence, nullptr);
    TIFF* tif = TIFFClientOpenExt("image", "r", &source, lit, ecrit, cherche, ferme, taille, projette,
                                  libere_projection, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return false;
    bool ok = false;
    std::uint32_t largeur = 0, hauteur = 0;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &largeur) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &hauteur) &&
        prepare_image_decodee(largeur, hauteur, image)) {
        std::vector<std::uint32_t> trame(static_cast<size_t>(largeur) * hauteur);
        if (TIFFReadRGBAImageOriented(tif, largeur, hauteur, trame.data(), ORIENTATION_TOPLEFT, 0)) {
            unsigned char* d = image.bgr.data();
            for (const std::uint32_t p : trame) {
                *d++ = static_cast<unsigned char>(TIFFGetB(p));
                *d++ = static_cast<unsigned char>(TIFFGetG(p));
                *d++ = static_cast<unsigned char>(TIFFGetR(p));
            }
            ok = true;
        }
    }
    TIFFClose(tif);
    return ok;
}
