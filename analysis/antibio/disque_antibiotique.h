#pragma once
// One antibiotic source of an antibiogram (paper disc or well): its centre in
// full-resolution pixels (x = 0 marks an empty slot), the numbering key, the
// radius of its inhibition zone and what the inhibition-zone mode keeps with it.

#include <cstdint>

struct CDisque_antibiotique {
    std::int32_t x = 0;
    std::int32_t y = 0;
    float angle = 0;        // numbering key (radians) of the numbering by angle
    double rayon_zone = 0;  // full-resolution pixels; 0 when no zone edge was found
    std::int32_t categorie = 0;          // interpretation, the mode's own
    std::uint8_t drapeaux[5] = {0, 0, 0, 0, 0}; // the mode's and canvas's flags; never read here
};
