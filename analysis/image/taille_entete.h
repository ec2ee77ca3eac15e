#pragma once
// The size a picture file's header gives, read from its first bytes alone
// (no pixel is decoded): what a session keeps for a sample's picture is held
// to the size the record gives for it.

#include "analysis/image/decodage.h"

#include <cstddef>

// The header bytes this reading needs at most: a PNG's signature and IHDR
// chunk, a bitmap's file header and the start of its info header.
constexpr std::size_t OCTETS_ENTETE_IMAGE = 33;

struct TailleEntete {
    FormatFichierImage format = FormatFichierImage::inconnu;
    // The header holds a size (both sides above 0): a PNG's signature is
    // followed by its IHDR chunk, a bitmap's header is of a known kind.
    bool lisible = false;
    long long largeur = 0;
    long long hauteur = 0;
};

// The size the first `taille` bytes of a PNG or bitmap file give (a bottom-up
// or top-down bitmap alike); another format is `inconnu` and not read.
TailleEntete taille_entete_image(const unsigned char* octets, std::size_t taille);
