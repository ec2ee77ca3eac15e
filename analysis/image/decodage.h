#pragma once
// Decoders of picture files into packed top-down blue-green-red pixels, by
// the rules of regles_fichiers_image.h. Each works on the file's bytes in
// memory and never reads outside them; a damaged file gives false.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// An allocator whose resize leaves new bytes uninitialised: picture and file
// buffers are written whole right after, and clearing 12 MB first costs as
// much as decoding it.
template <typename T>
struct AllocateurBrut : std::allocator<T> {
    using std::allocator<T>::allocator;
    template <typename U>
    struct rebind {
        using other = AllocateurBrut<U>;
    };
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using OctetsBruts = std::vector<unsigned char, AllocateurBrut<unsigned char>>;

struct ImageDecodee {
    int largeur = 0;
    int hauteur = 0;
    OctetsBruts bgr;  // largeur * hauteur * 3 bytes, top row first
};

enum class FormatFichierImage { inconnu, bmp, png, jpeg, tiff };

// The format the first bytes announce.
FormatFichierImage detecte_format(const unsigned char* octets, size_t taille);

bool decode_bmp(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_png(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_jpeg(const unsigned char* octets, size_t taille, ImageDecodee& image);
bool decode_tiff(const unsigned char* octets, size_t taille, ImageDecodee& image);

class CString;
// The whole picture file (at most OCTETS_MAX_FICHIER_IMAGE bytes), or false
// with the system's reason in `erreur`.
bool lit_fichier_image(const CString& chemin, OctetsBruts& octets, CString& erreur);

// Decodes in the format the content announces.
bool decode_image(const OctetsBruts& octets, ImageDecodee& image);

// True when a picture of this size may be decoded (both sides positive, the
// pixel count within the limit); sets the size and the buffer.
bool prepare_image_decodee(long long largeur, long long hauteur, ImageDecodee& image);
