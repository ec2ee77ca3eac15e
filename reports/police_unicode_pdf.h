#pragma once
// The TrueType fonts that write on PDF pages what the standard PDF fonts'
// encodings cannot, embedded in the document and written in UTF-8: Liberation
// Sans (fonts-liberation2), which has Helvetica's widths so that a text lays
// out as in Helvetica, then DejaVu Sans (fonts-dejavu-core), which has more
// scripts and signs. A document loads each the first time a text needs it.

#include <hpdf.h>
#include <hpdf_fontdef.h>

inline constexpr char FICHIER_POLICE_UNICODE_PDF[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline constexpr char FICHIER_POLICE_UNICODE_LARGE_PDF[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font in the document `pdf`, loaded on first use from `fichier`; null
// when that file is not a readable regular file (the document then goes on
// with its standard fonts).
HPDF_FontDef police_unicode_pdf(HPDF_Doc pdf, const char* fichier);

// Whether the font draws character `c` (control characters count as drawn:
// they lay the text out and have no glyph).
bool glyphe_unicode_pdf(HPDF_FontDef police, char32_t c);
