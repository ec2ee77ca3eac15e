/*
 * Draws a grey picture of a dish pixel by pixel: the signed distance to the outline goes through a
 * soft-edge curve, and the results weigh the grey levels of surround, rim and interior. The true
 * centre is returned with the image, so a test can compare a detected position with it. One noise
 * value is drawn per pixel, row by row, from a generator seeded by the spec.
 */
#include "tests/support/dish_frames.h"

#include "analysis/boite/detection_boite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/numeric.h"
#include "tests/support/synthetic_plate.h"

namespace synthetic {

namespace {

// Coverage of an edge a pixel wide: 1 inside (d < 0), 0 outside.
double couverture(double d)
{
    // Half coverage falls exactly on the outline (d = 0); one pixel inside gives about 0.84, one
    // pixel outside about 0.16.
    return 1 / (1 + std::exp(d / 0.6));
}

}  // namespace

DishFrame make_dish_frame(const DishFrameSpec& spec)
{
    const int n = spec.size;
    const double ppmm = n / spec.image_mm;
    DishFrame out;
    // Pixel centres lie on whole coordinates, so the middle of 640 pixels is 319.5, not 320.
    out.centre_x = (n - 1) / 2.0 + spec.offset_x;
    out.centre_y = (n - 1) / 2.0 + spec.offset_y;
    out.image = CSimple_image_DIB(n, n, 24);
    const double demi = spec.dish_mm * 0.5 * ppmm;
    const double paroi = 1.5 * ppmm;
    const double a = spec.angle_deg * std::numbers::pi / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    const double bande = spec.band_mm * 0.5 * ppmm;
    const double decalage = spec.band_offset_mm * ppmm;
    Random hasard(spec.seed);
    for (int y = 0; y < n; ++y) {
        unsigned char* ligne = out.image.ligne(y);
        for (int x = 0; x < n; ++x) {
            const double dx = x - out.centre_x, dy = y - out.centre_y;
            // Signed distance to the dish outline (negative inside).
            double bord;
            if (spec.shape == DishShape::square) {
                // Turns the offset into the square's own axes; the larger of the two absolute
                // coordinates then decides which side is nearest.
                const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
                bord = std::max(std::fabs(u), std::fabs(v)) - demi;
            } else {
                bord = std::hypot(dx, dy) - demi;
            }
            const double dedans = couverture(bord);
            const double gelose = couverture(bord + paroi);
            // The three weights add up to 1, so the levels blend without a seam; 215 shows only in
            // the 1.5 mm ring just inside the outline.
            double valeur = 28 * (1 - dedans) + 215 * (dedans - gelose) + 150 * gelose;
            if (spec.shape == DishShape::banded) {
                // Distance across the band's direction from its middle line;
                // the band runs across the whole frame.
                const double travers = -dx * sa + dy * ca - decalage;
                const double dans_bande = couverture(std::fabs(travers) - bande);
                valeur = valeur * (1 - dans_bande) + 70 * dans_bande;
            }
            valeur += hasard.uniform(-spec.noise, spec.noise);
            const unsigned char g = static_cast<unsigned char>(std::clamp(to_int_round(valeur), 0, 255));
            ligne[3 * x] = g;
            ligne[3 * x + 1] = g;
            ligne[3 * x + 2] = g;
        }
    }
    return out;
}

CSimple_image_DIB quarter_grey(const CSimple_image_DIB& frame) { return image_quart_gris(frame); }

}  // namespace synthetic
