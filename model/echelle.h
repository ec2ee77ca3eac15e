#pragma once
// The plate's scale: a length in picture pixels in millimetres, from the
// field (`m_champ_mm`: the millimetres of plate the picture's side covers)
// and that side in pixels. The counter's colony diameters and every zone
// radius or diameter of the inhibition-zone mode go through it.

#include <concepts>
#include <type_traits>

// field x length / side, in the precision of `longueur_pixels` (the zone
// radii stored in a record are computed in double, the report view's
// diameters in single precision); 0 when the field or the side is not
// positive.
template <std::floating_point T>
T pixels_en_mm(T longueur_pixels, std::type_identity_t<T> champ_mm, int cote_pixels)
{
    return champ_mm > 0 && cote_pixels > 0 ? champ_mm * longueur_pixels / static_cast<T>(cote_pixels) : T(0);
}

// Millimetres of plate per pixel (0 when the field or the side is not
// positive). Counted pictures are square, so the side is the same one
// whichever the caller holds: the settings form passes the displayed
// picture's width, a record its recorded height.
inline double mm_par_pixel(double champ_mm, int cote_pixels) { return pixels_en_mm(1.0, champ_mm, cote_pixels); }
