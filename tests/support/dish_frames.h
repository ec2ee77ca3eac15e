#pragma once
// Seeded synthetic camera frames of a culture dish for the live dish
// detection: a round dish, a square dish (rotated) or a round dish carrying a
// straight dark band, on a dark surround, with sensor noise; and the
// quarter-scale grey picture the detection works on.

#include "analysis/image/simple_image_dib.h"

#include <cstdint>

namespace synthetic {

enum class DishShape { round, square, banded };

struct DishFrameSpec {
    int size = 640;            // side of the square full-resolution frame, pixels
    double image_mm = 160;     // millimetres covered by the frame's width
    DishShape shape = DishShape::round;
    double dish_mm = 90;       // diameter of a round dish, side of a square one
    double offset_x = 0;       // dish centre minus frame centre, pixels
    double offset_y = 0;
    double angle_deg = 0;      // rotation of a square dish, direction of a band
    double band_mm = 12;       // width of the band
    double band_offset_mm = 0; // signed distance of the band's middle line from the dish centre
    double noise = 2;          // amplitude of the sensor noise (grey levels)
    std::uint32_t seed = 1;
};

struct DishFrame {
    CSimple_image_DIB image;  // 24-bit
    double centre_x = 0, centre_y = 0;  // dish centre, pixels (0, 0 = centre of the top-left pixel)
};

DishFrame make_dish_frame(const DishFrameSpec& spec);

// Grey conversion then two halvings: what the detection is handed.
CSimple_image_DIB quarter_grey(const CSimple_image_DIB& frame);

}  // namespace synthetic
