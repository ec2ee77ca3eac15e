#pragma once
// Seeded synthetic antibiograms with their ground truth: a textured lawn in a
// dish, antibiotic sources (white paper discs or dark cut wells) on a ring
// about the dish centre, each in a clear zone of known radius with a soft edge.

#include <cstdint>
#include <vector>

#include "tests/support/synthetic_plate.h"

namespace synthetic {

struct AntibiogramSpec {
    int size = 800;               // side of the square picture, pixels
    double image_mm = 100;        // millimetres covered by the picture's height
    std::uint32_t seed = 1;
    double dish_mm = 90;          // dish diameter
    double ring_mm = 27;          // distance of the sources from the dish centre
    double ring_start_deg = 0;    // angle of the first source, clockwise from the top
    double source_mm = 6;         // diameter of a disc or well
    bool wells = false;           // dark cut wells instead of paper discs
    bool cylinders = false;       // steel cylinders standing on the lawn: a bright wall 1 mm thick
                                  // whose outside is the source's diameter, the lawn seen inside
    std::vector<double> zone_mm;  // zone radius of each source, millimetres; its size is the count
    COLORREF lawn = RGB(215, 200, 160);
    double zone_darkening = 0.32; // fraction of the lawn's brightness missing in a clear zone
    double edge_softness = 2.0;   // width of the zone edge (logistic scale, pixels)
};

struct SourceTruth {
    double x = 0, y = 0;   // centre, pixels
    double zone_radius = 0; // pixels
};

struct Antibiogram {
    CSimple_image_DIB image;
    double pixels_per_mm = 0;
    double source_radius = 0;  // pixels
    std::vector<SourceTruth> sources;  // in the order the zones were given
};

Antibiogram make_antibiogram(const AntibiogramSpec& spec);

}  // namespace synthetic
