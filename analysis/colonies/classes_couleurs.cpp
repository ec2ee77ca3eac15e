// Colour classes of the colonies: nearest reference colour in L*a*b*, within
// a tolerance set on a 0..100 scale.

#include "analysis/colonies/analyse_colonies.h"

#include "platform/core/numeric.h"

#include <cmath>

int borne_tolerance_couleur(int s)
{
    const double t = s <= 31 ? 3.2 * std::exp(s / 22.0) + 4.0 * s / 31.0
                             : 10.0 * std::exp(s / 44.0) - 3.0 * (100 - s) / 69.0;
    return to_int_round(t * t);
}
