/*
 * Builds an antibiogram picture and its ground truth from one scale in pixels per millimetre. The
 * dish and textured lawn come from make_plate, with the lawn as its agar. The source centres are
 * computed next, and one pass over the pixels darkens the clear zones, then blends the sources on
 * top, so a source keeps its own colour inside its zone.
 */
#include "tests/support/synthetic_antibiogram.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/numeric.h"

namespace synthetic {

namespace {

double logistique(double t)
{
    return 1 / (1 + std::exp(-t));
}

}  // namespace

// Every length follows from ppmm: 800 pixels for 100 mm give 8 pixels per mm, so a 6 mm source has
// a radius of 24 pixels.
Antibiogram make_antibiogram(const AntibiogramSpec& spec)
{
    Antibiogram out;
    const double ppmm = spec.size / spec.image_mm;
    out.pixels_per_mm = ppmm;
    out.source_radius = spec.source_mm * 0.5 * ppmm;

    PlateSpec plaque;
    plaque.size = spec.size;
    plaque.seed = spec.seed;
    plaque.agar = spec.lawn;
    plaque.dish_radius = spec.dish_mm * 0.5 * ppmm;
    plaque.fine_texture = 6;
    plaque.coarse_texture = 5;
    Plate p = make_plate(plaque);
    out.image = std::move(p.image);

    const int n = static_cast<int>(spec.zone_mm.size());
    for (int i = 0; i < n; ++i) {
        // Sine for x and minus cosine for y turn clockwise from the top, as y grows downwards:
        // with 4 zones from 0 degrees, the second source lies right of the centre.
        const double a = (spec.ring_start_deg + 360.0 * i / n) * std::numbers::pi / 180;
        SourceTruth s;
        s.x = p.dish_x + spec.ring_mm * ppmm * std::sin(a);
        s.y = p.dish_y - spec.ring_mm * ppmm * std::cos(a);
        s.zone_radius = spec.zone_mm[static_cast<std::size_t>(i)] * ppmm;
        out.sources.push_back(s);
    }

    const int w = spec.size;
    unsigned char* px = out.image.pixels();
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* c = px + (static_cast<std::size_t>(y) * w + x) * 3;
            // Clear zones: the lawn darkened, keeping its texture.
            double clair = 0;
            for (const SourceTruth& s : out.sources) {
                const double d = std::hypot(x - s.x, y - s.y);
                // Taking the largest value, not the sum, keeps overlapping zones from darkening a
                // pixel twice. On the zone radius itself the value is 0.5.
                clair = std::max(clair, logistique((s.zone_radius - d) / spec.edge_softness));
            }
            const double facteur = 1 - spec.zone_darkening * clair;
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<unsigned char>(std::clamp(to_int_round(c[k] * facteur), 0, 255));
            // The sources themselves, with an edge a pixel wide.
            for (const SourceTruth& s : out.sources) {
                const double d = std::hypot(x - s.x, y - s.y);
                double dedans = logistique((out.source_radius - d) / 0.6);
                if (spec.cylinders) {
                    // Only the wall: the lawn shows through the cylinder.
                    dedans *= logistique((d - (out.source_radius - ppmm)) / 0.6);
                    if (dedans < 0.01)
                        continue;
                    for (int k = 0; k < 3; ++k)
                        c[k] = static_cast<unsigned char>(
                            std::clamp(to_int_round(205.0 * dedans + c[k] * (1 - dedans)), 0, 255));
                    continue;
                }
                // Below one percent the source would hardly change the pixel, so the blend is
                // skipped.
                if (dedans < 0.01)
                    continue;
                const double couleur[3] = {spec.wells ? 45.0 : 240.0, spec.wells ? 50.0 : 242.0,
                                           spec.wells ? 55.0 : 244.0};
                for (int k = 0; k < 3; ++k)
                    c[k] = static_cast<unsigned char>(
                        std::clamp(to_int_round(couleur[k] * dedans + c[k] * (1 - dedans)), 0, 255));
            }
        }
    return out;
}

}  // namespace synthetic
