// TIFF through libtiff's RGBA interface, which reads every photometric form
// and compression libtiff knows (JPEG-compressed plates included); the first
// directory is the picture. libtiff's messages are not shown: an error, or a
// warning of its JPEG codec (damaged data it would fill with grey), refuses
// the picture, and so does a size the strips or tiles cannot hold. A pixel
// less than opaque (an alpha channel) refuses it too: a transparent pixel
// has no colour to count.
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "resource_ids.h"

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

struct Messages {
    bool endommage = false;
};

int note_erreur(TIFF*, void* donnees, const char*, const char*, va_list)
{
    static_cast<Messages*>(donnees)->endommage = true;
    return 1;
}

int note_avertissement(TIFF*, void* donnees, const char* module, const char*, va_list)
{
    if (module && std::strcmp(module, "JPEGLib") == 0)
        static_cast<Messages*>(donnees)->endommage = true;
    return 1;
}

// The strips (or tiles) lie whole in the file and hold enough bytes for the
// declared size: every offset and count is read before a pixel is.
bool taille_tenable(TIFF* tif, std::uint32_t largeur, std::uint32_t hauteur, toff_t taille_fichier)
{
    const long long pixels = static_cast<long long>(largeur) * hauteur;
    if (pixels <= 0 || pixels > PIXELS_MAX_DECODAGE)
        return false;
    std::uint16_t echantillons = 1, bits = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &echantillons);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const std::uint32_t morceaux = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (morceaux == 0)
        return false;
    std::uint64_t donnees = 0;
    for (std::uint32_t k = 0; k < morceaux; ++k) {
        int erreur = 0;
        const std::uint64_t debut = TIFFGetStrileOffsetWithErr(tif, k, &erreur);
        const std::uint64_t compte = TIFFGetStrileByteCountWithErr(tif, k, &erreur);
        if (erreur || compte == 0 || debut > taille_fichier || compte > taille_fichier - debut)
            return false;
        donnees += compte;
    }
    const long double octets = static_cast<long double>(pixels) * echantillons * bits / 8;
    return octets <= static_cast<long double>(donnees) * EXPANSION_MAX_TIFF;
}

}  // namespace

bool decode_tiff(const unsigned char* octets, size_t n, ImageDecodee& image)
{
    SourceTiff source{octets, static_cast<toff_t>(n), 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    Messages messages;
    TIFFOpenOptionsSetErrorHandlerExtR(options, note_erreur, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, note_avertissement, &messages);
    TIFF* tif = TIFFClientOpenExt("image", "r", &source, lit, ecrit, cherche, ferme, taille, projette,
                                  libere_projection, options);
    TIFFOpenOptionsFree(options);
    if (!tif)
        return false;
    bool ok = false;
    std::uint32_t largeur = 0, hauteur = 0;
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &largeur) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &hauteur) &&
        taille_tenable(tif, largeur, hauteur, source.taille) && !messages.endommage &&
        prepare_image_decodee(largeur, hauteur, image)) {
        std::vector<std::uint32_t> trame(static_cast<size_t>(largeur) * hauteur);
        if (TIFFReadRGBAImageOriented(tif, largeur, hauteur, trame.data(), ORIENTATION_TOPLEFT, 1) &&
            !messages.endommage) {
            unsigned char* d = image.bgr.data();
            ok = true;
            for (const std::uint32_t p : trame) {
                if (TIFFGetA(p) != 0xFF) {
                    image.cause = IDS_IMAGE_CAUSE_TRANSPARENCE;
                    ok = false;
                    break;
                }
                *d++ = static_cast<unsigned char>(TIFFGetB(p));
                *d++ = static_cast<unsigned char>(TIFFGetG(p));
                *d++ = static_cast<unsigned char>(TIFFGetR(p));
            }
        }
    }
    TIFFClose(tif);
    return ok;
}
