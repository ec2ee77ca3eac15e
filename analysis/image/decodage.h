#pragma once
// Decoders of picture files into packed top-down blue-green-red pixels, by
// the rules of regles_fichiers_image.h. Each works on the file's bytes in
// memory and never reads outside them; a damaged file gives false.

#include "platform/core/large_buffer.h"

#include <cstddef>

// Picture and file buffers, in huge pages and not cleared on resize: they
// are written whole right after, and clearing 12 MB first costs as much as
// decoding it.
using OctetsBruts = LargeVector<unsigned char>;

struct ImageDecodee {
    int largeur = 0;
    int hauteur = 0;
    OctetsBruts bgr;  // largeur * hauteur * 3 bytes, top row first
    // Why the picture was refused (a string id, IDS_IMAGE_CAUSE_...); 0
    // while none was given.
    int cause = 0;
};

enum class FormatFichierImage { inconnu, bmp, png, jpeg, tiff, gif };

// The format the first bytes announce.
FormatFichierImage detecte_format(const unsigned char* octets, size_t taille);

bool decode_bmp(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_png(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_jpeg(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_tiff(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_gif(const unsigned char* octets, size_t taille, ImageDecodee& image);

class CString;
// The whole picture file (at most OCTETS_MAX_FICHIER_IMAGE bytes), or false
// with the system's reason in `erreur`.
bool lit_fichier_image(const CString& chemin, OctetsBruts& octets, CString& erreur);
// The same for a sample's picture: only from the file this program wrote
// at `chemin` in this run (written_files.h), never another put there
// since; `erreur` names the path and gives the system's reason.
bool lit_image_ecrite(const CString& chemin, OctetsBruts& octets, CString& erreur);

// Decodes in the format the content announces; a refusal always leaves its
// cause in image.cause.
bool decode_image(const OctetsBruts& octets, ImageDecodee& image);

// True when a picture of this size may be decoded (both sides positive, the
// pixel count within the limit); sets the size and the buffer, or the cause.
bool prepare_image_decodee(long long largeur, long long hauteur, ImageDecodee& image);
