#pragma once
// The twelve-disc plate the zone analyses are checked on: a 150 mm dish on a
// 160 mm picture, discs on a 55 mm ring, zone radii from 6.5 to 13 mm.

#include "tests/support/synthetic_antibiogram.h"

inline synthetic::AntibiogramSpec plaque_douze_disques()
{
    synthetic::AntibiogramSpec s;
    s.size = 1024;
    s.image_mm = 160;
    s.seed = 12;
    s.dish_mm = 150;
    s.ring_mm = 55;
    s.ring_start_deg = 5;
    s.zone_mm = {7, 8.4, 9.1, 10.6, 11.2, 6.5, 9.9, 8, 12, 13, 7.7, 10};
    return s;
}
