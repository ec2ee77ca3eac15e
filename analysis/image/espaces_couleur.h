#pragma once
// Colour-space conversions on COLORREF values (red in the low byte) and the
// display colours derived from a colour. The HSL numbers are shown to the user
// and the L*a*b* bytes are compared by the colony classification, so every
// truncation here is part of the result.

#include "platform/core/types.h"
#include "resource_ids.h"

// Three components: hue (degrees, 0 to below 360), lightness, saturation for
// HSL; hue, saturation, value for HSV (0..100 each).
struct CComposantes_couleur {
    float valeurs[3] = {0, 0, 0};
    float& operator[](int i) { return valeurs[i]; }
    float operator[](int i) const { return valeurs[i]; }
};

void rgb_vers_hsl(COLORREF couleur, CComposantes_couleur& hsl);
void rgb_vers_hsv(COLORREF couleur, CComposantes_couleur& hsv);
COLORREF hsl_vers_rgb(const CComposantes_couleur& hsl);
COLORREF hsv_vers_rgb(const CComposantes_couleur& hsv);
// The channel function of hsl_vers_rgb.
double composante_teinte(double p, double q, double t);

// L*a*b* bytes: byte 0 L* (0..100), byte 1 a*, byte 2 b* (signed bytes).
int rgb_vers_lab(COLORREF couleur);
// False, and `couleur` untouched, when the colour lies outside the RGB cube.
bool lab_vers_rgb(double L, double a, double b, COLORREF& couleur);

// A colour to draw on `couleur` that stands out from it.
COLORREF couleur_contrastee(COLORREF couleur);
// The bright display colour of a colour class.
COLORREF couleur_vive(COLORREF couleur);
// Index 0..15 of the colour's name (string 1214 + index: "Black" ... "White").
int indice_couleur_nommee(COLORREF couleur);

// First string number of the sixteen colour names.
