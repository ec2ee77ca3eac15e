#pragma once
// A synthetic spiral plate whose colonies sit in known rings of a whole-plate
// spiral grid, for the ring-area counts and the recount after corrections:
// 400 pixels, grid centred on the picture, ring radii 15 + 14 j (ring i,
// 1 = innermost, between radii j = i - 1 and j = i), outline radius 178.
// Layout: 20 colonies in the left half of ring 11 (the outermost of an
// 11-ring plater), 5 in its right half, 10 and 4 in ring 10, 6 in the left
// half of ring 6 and 3 in that of ring 2: 48 in all.

#include "tests/support/synthetic_plate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synthetic {

inline constexpr int spiral_side = 400;
inline constexpr int spiral_outline_radius = 178;

inline constexpr int spiral_ring_radius(int j)
{
    return 15 + 14 * j;
}

// `count` colonies spread along the middle of ring i, on the left half
// (x below the centre) or the right one.
inline void spread_on_half_ring(PlateSpec& spec, int ring, bool left, int count, COLORREF colour)
{
    const double c = spec.size / 2.0;
    const double d = (spiral_ring_radius(ring - 1) + spiral_ring_radius(ring)) / 2.0;
    for (int k = 0; k < count; ++k) {
        const double degrees = (left ? 100.0 : -80.0) + 160.0 * k / std::max(count - 1, 1);
        const double a = degrees * std::numbers::pi / 180.0;
        spec.colonies.push_back({c + d * std::cos(a), c + d * std::sin(a), 4, colour, false});
    }
}

inline PlateSpec spiral_plate(COLORREF colour = RGB(245, 240, 225))
{
    PlateSpec s;
    s.size = spiral_side;
    s.seed = 11;
    s.agar = RGB(150, 110, 60);
    s.dish_radius = 185;
    spread_on_half_ring(s, 11, true, 20, colour);
    spread_on_half_ring(s, 11, false, 5, colour);
    spread_on_half_ring(s, 10, true, 10, colour);
    spread_on_half_ring(s, 10, false, 4, colour);
    spread_on_half_ring(s, 6, true, 6, colour);
    spread_on_half_ring(s, 2, true, 3, colour);
    return s;
}

// Whether a mark lies in the left half of the outermost ring.
inline bool in_outer_left_half_ring(int x, int y)
{
    const double c = spiral_side / 2.0;
    return x < c && std::hypot(x - c, y - c) > spiral_ring_radius(10);
}

// A colony list without the mark at (x, y), as the canvas leaves it when the
// user removes that mark.
template <class List>
List without_mark(const List& marks, int x, int y)
{
    List rest;
    for (const auto& m : marks)
        if (m.x != x || m.y != y)
            rest.AddTail(m);
    return rest;
}

}  // namespace synthetic
