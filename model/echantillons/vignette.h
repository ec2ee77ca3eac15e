#pragma once
// Thumbnails of the sample pictures shown by the record lists and dialogs.

#include "analysis/image/simple_image_dib.h"
#include "platform/core/cstring.h"

#include <experimental/propagate_const>
#include <memory>

// A thumbnail bitmap, owned by whoever holds it; held as const, its pixels
// are const too (a record reached read only gives read-only thumbnails).
using CVignette = std::experimental::propagate_const<std::unique_ptr<CSimple_image_DIB>>;

// Decodes the PNG file at `chemin` and shrinks it to cote x cote pixels by
// averaging the source pixels each thumbnail pixel covers (fractions of a
// pixel counted by their share). A picture narrower or lower than `cote`
// keeps its own size. No thumbnail when the file is not the one this
// program wrote there in this run (lit_image_ecrite), cannot be decoded, or
// when `cote` is not positive.
CVignette cree_vignette(const CString& chemin, int cote);
// Both thumbnails of a sample picture (as two cree_vignette calls, but the
// file is decoded once).
void cree_vignettes(const CString& chemin, int cote_grande, int cote_petite, CVignette& grande, CVignette& petite);

// 24-bit area-average reduction of `source` (largeur x hauteur, packed
// blue-green-red rows) into `dest`, a packed cible_l x cible_h buffer; each
// target side at most the source's.
void reduit_par_surfaces(const unsigned char* source, int largeur, int hauteur, unsigned char* dest, int cible_l,
                         int cible_h);
