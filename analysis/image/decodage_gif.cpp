// GIF through giflib: the first frame, its own rectangle (a frame placed at
// an offset of a larger logical screen, or beyond it, is the picture
// itself, without margins), its palette expanded to blue-green-red; later
// frames are ignored. A pixel of the frame's transparent index has no
// colour (common tools leave black in its palette entry): a picture that
// holds one is refused, as it would be counted where it shows nothing. A
// pixel beyond its palette or data cut short refuses the picture, and so
// does a size its LZW data cannot hold; each refusal names its cause.
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "resource_ids.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct SourceGif {
    const unsigned char* octets;
    size_t taille;
    size_t position;
};

int lit(GifFileType* gif, GifByteType* sortie, int n)
{
    auto* s = static_cast<SourceGif*>(gif->UserData);
    if (n <= 0)
        return 0;
    const size_t copie = std::min(s->taille - s->position, static_cast<size_t>(n));
    std::memcpy(sortie, s->octets + s->position, copie);
    s->position += copie;
    return static_cast<int>(copie);
}

// Skips the extension blocks up to the first frame; true on the frame.
// `transparent` gets the frame's transparent index, -1 when none is set.
bool jusqu_a_la_premiere_trame(GifFileType* gif, int& transparent)
{
    transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        if (type != EXTENSION_RECORD_TYPE)
            return false;  // the end before any frame, or an unknown record
        int code = 0;
        GifByteType* bloc = nullptr;
        if (DGifGetExtension(gif, &code, &bloc) == GIF_ERROR)
            return false;
        // The graphic control block before the frame: its flags' low bit
        // says whether its index is transparent.
        if (code == GRAPHICS_EXT_FUNC_CODE && bloc != nullptr && bloc[0] >= 4)
            transparent = (bloc[1] & 0x01) ? bloc[4] : -1;
        while (bloc != nullptr)
            if (DGifGetExtensionNext(gif, &bloc) == GIF_ERROR)
                return false;
    }
}

bool lit_gif(GifFileType* gif, size_t taille_fichier, ImageDecodee& image)
{
    int transparent = -1;
    if (!jusqu_a_la_premiere_trame(gif, transparent)) {
        image.cause = IDS_IMAGE_CAUSE_GIF_SANS_TRAME;
        return false;
    }
    const GifImageDesc& trame = gif->Image;
    const ColorMapObject* palette = trame.ColorMap ? trame.ColorMap : gif->SColorMap;
    if (palette == nullptr || palette->Colors == nullptr || palette->ColorCount <= 0) {
        image.cause = IDS_IMAGE_CAUSE_GIF_PALETTE;
        return false;
    }
    if (trame.Width <= 0 || trame.Height <= 0 || trame.Left < 0 || trame.Top < 0)
        return false;
    const long long largeur = trame.Width;
    const long long hauteur = trame.Height;
    // Each 12-bit LZW code stands for at most 4,096 pixels: at most
    // EXPANSION_MAX_LZW pixels a byte of the file.
    if (largeur * hauteur / EXPANSION_MAX_LZW > static_cast<long long>(taille_fichier)) {
        image.cause = IDS_IMAGE_CAUSE_TAILLE;
        return false;
    }
    if (!prepare_image_decodee(largeur, hauteur, image))
        return false;

    // An interlaced frame stores rows 0, 8, 16..., then 4, 12..., then
    // 2, 6..., then 1, 3...
    std::vector<GifPixelType> indices(static_cast<size_t>(trame.Width));
    const int debuts[4] = {0, 4, 2, 1};
    const int pas[4] = {8, 8, 4, 2};
    const int passes = trame.Interlace ? 4 : 1;
    for (int passe = 0; passe < passes; ++passe) {
        const int debut = trame.Interlace ? debuts[passe] : 0;
        const int saut = trame.Interlace ? pas[passe] : 1;
        for (int y = debut; y < trame.Height; y += saut) {
            if (DGifGetLine(gif, indices.data(), trame.Width) == GIF_ERROR)
                return false;
            unsigned char* d = &image.bgr[static_cast<size_t>(y) * static_cast<size_t>(largeur) * 3];
            for (int x = 0; x < trame.Width; ++x, d += 3) {
                if (indices[x] >= palette->ColorCount) {
                    image.cause = IDS_IMAGE_CAUSE_GIF_PALETTE;
                    return false;
                }
                if (indices[x] == transparent) {
                    image.cause = IDS_IMAGE_CAUSE_TRANSPARENCE;
                    return false;
                }
                const GifColorType c = palette->Colors[indices[x]];
                d[0] = c.Blue;
                d[1] = c.Green;
                d[2] = c.Red;
            }
        }
    }
    return true;
}

}  // namespace

bool decode_gif(const unsigned char* octets, size_t taille, ImageDecodee& image)
{
    if (taille < 6 || (std::memcmp(octets, "GIF87a", 6) != 0 && std::memcmp(octets, "GIF89a", 6) != 0))
        return false;
    SourceGif source{octets, taille, 0};
    int erreur = 0;
    GifFileType* gif = DGifOpen(&source, lit, &erreur);
    if (gif == nullptr)
        return false;
    const bool ok = lit_gif(gif, taille, image);
    DGifCloseFile(gif, &erreur);
    return ok;
}
