#pragma once
// Working state of one thread's region growths.

#include <cstddef>
#include <vector>

namespace detecteur {

// Labels of the window around the seed being grown (side 2E + 1, seed at the
// centre): 1 colony, -1 ring, 0 outside the window or the dish. Sized once
// for the largest seed of a detection, so growing allocates nothing.
struct Croissance {
    std::vector<signed char> etiquettes;
    std::vector<int> mobiles; // window indices moved during one iteration
    std::vector<int> points;  // picture indices of the last region grown

    void prepare(int e_max)
    {
        const std::size_t cote = std::size_t(2 * e_max + 1);
        etiquettes.assign(cote * cote, 0);
        mobiles.reserve(cote * cote);
        points.reserve(cote * cote);
    }
};

} // namespace detecteur
