#pragma once
// Bicubic resampling of a square 24-bit region (rules in regles_fichiers_image.h).

// Resamples the cote x cote region at `source` (rows `pas_source` bytes apart,
// blue-green-red pixels) into `dest`, a packed cible x cible 24-bit buffer.
void reechantillonne_bicubique(const unsigned char* source, long long pas_source, int cote, unsigned char* dest,
                               int cible);
