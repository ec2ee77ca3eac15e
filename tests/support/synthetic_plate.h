#pragma once
// Seeded synthetic plate pictures with their ground truth, for the counting,
// detection and zone tests: a dish on a dark surround, agar of a chosen colour
// with fine and coarse texture, colonies as hard discs or soft blobs, touching
// pairs, dark specks and vignetting. The same spec and seed always give the
// same picture.

#include "analysis/image/simple_image_dib.h"
#include "platform/core/types.h"

#include <cstdint>
#include <vector>

namespace synthetic {

// One colony placed by the caller.
struct Colony {
    double x = 0, y = 0;  // centre, pixels (0, 0 = centre of the top-left pixel)
    double radius = 4;
    COLORREF colour = RGB(245, 240, 225);
    bool soft = false;  // soft blob (blurred edge, brighter dome) instead of a hard disc
    double halo = 0;    // radius of a clear zone of halo_colour around the colony; 0: none
    COLORREF halo_colour = RGB(235, 215, 150);
};

// Colonies the generator places at random inside the dish, without overlap.
struct RandomColonies {
    int count = 0;
    double min_radius = 3, max_radius = 6;
    COLORREF colour = RGB(245, 240, 225);
    bool soft = false;
    int touching_pairs = 0;  // extra pairs of colonies whose edges touch
    double gap = 3;          // smallest free distance between colonies that do not touch
};

struct PlateSpec {
    int size = 256;  // side of the square picture
    std::uint32_t seed = 1;
    COLORREF surround = RGB(18, 18, 22);
    COLORREF agar = RGB(190, 150, 90);
    COLORREF rim = RGB(230, 225, 215);  // the dish wall, a bright ring
    double dish_radius = 0;             // 0: 45 % of the side
    double dish_dx = 0, dish_dy = 0;    // the dish centre moved from the picture centre
    double rim_width = 3;
    double fine_texture = 3;     // amplitude of the per-pixel agar noise (grey levels)
    double coarse_texture = 6;   // amplitude of the slow agar waves
    double vignetting = 0.0;     // fraction of the brightness lost at the dish edge
    double gradient = 0.0;       // fraction of the brightness gained from the left side to the right
    bool square = false;         // a square culture support of side 2 dish_radius instead of a round dish
    // A grid printed on the support under the colonies: lines of grid_line
    // pixels every grid_period pixels, turned by grid_angle degrees, grid_ink
    // grey levels darker (twice where two lines cross). No grid when the period is 0.
    double grid_period = 0, grid_angle = 0, grid_ink = 40, grid_line = 2;
    double noise = 1.5;          // amplitude of the sensor noise everywhere
    std::vector<Colony> colonies;
    RandomColonies random;
    int specks = 0;              // dark dots of 1 to 2 pixels, not colonies
    COLORREF speck_colour = RGB(40, 35, 30);
};

struct ColonyTruth {
    double x = 0, y = 0, radius = 0;
    int area = 0;        // pixels painted with this colony (centre within the radius)
    COLORREF colour = 0;
    bool soft = false;
    int partner = -1;    // index of the touching colony of a pair, else -1
};

struct Speck {
    int x = 0, y = 0, size = 1;  // top-left pixel and side
};

struct Plate {
    CSimple_image_DIB image;  // 24-bit, size x size
    double dish_x = 0, dish_y = 0, dish_radius = 0;
    std::vector<ColonyTruth> colonies;  // caller's colonies first, then random ones, then pairs
    std::vector<Speck> specks;
};

Plate make_plate(const PlateSpec& spec);

// A plain random source shared by the generators: the same on every platform
// (no std:: distributions, whose output is implementation-defined).
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t next();
    double uniform(double low, double high);  // [low, high)

private:
    std::uint64_t m_state;
};

}  // namespace synthetic
