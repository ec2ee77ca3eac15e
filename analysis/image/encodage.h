#pragma once
// PNG and JPEG encoders of packed top-down blue-green-red pixels into memory
// (settings in regles_fichiers_image.h).

#include <vector>

// niveau: zlib compression level, or -1 for zlib's default.
bool encode_png(const unsigned char* bgr, int largeur, int hauteur, int niveau, std::vector<unsigned char>& sortie);
bool encode_jpeg(const unsigned char* bgr, int largeur, int hauteur, int qualite, std::vector<unsigned char>& sortie);
