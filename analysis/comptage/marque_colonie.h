#pragma once
// One colony kept by a count: the element of a sample's colony-mark lists.
// The counting engine fills a list of them; the data model stores them.

#include "platform/core/types.h"

#include <cstdint>

struct CMarque_colonie {
    int x = 0;  // image pixels
    int y = 0;
    int classe = 0;  // category index
    int rayon = 0;    // pixels
    int surface = 0;  // pixels
    BYTE compte = 0;  // counted in the total
    std::uint16_t valeur = 0;  // non-zero: the colony carries a mark of that size (halo)
};
