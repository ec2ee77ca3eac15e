#pragma once
// Fixed quantities shared by the detector's operations.

#include "platform/core/numeric.h"

#include <cmath>
#include <cstdint>

namespace detecteur {

// Ratio of the outer to the inner window side.
inline const double racine_deux = std::sqrt(2.0);

// Radius factor of the disc that replaces a square window of half-side d, and
// its square (the disc's squared radius over d²).
inline constexpr double facteur_disque = 1.06952;
inline constexpr double facteur_disque_carre = 1.14387;

// Odd outer side that goes with inner side c.
inline int cote_exterieur(int c)
{
    int b = to_int_trunc(c * racine_deux);
    if (b % 2 == 0)
        ++b;
    return b;
}

inline int impair_superieur(int v)
{
    return v % 2 == 0 ? v + 1 : v;
}

// Rounded distance of the offset (i, j), 0 <= i, j < taille_table_distances.
inline constexpr int taille_table_distances = 300;
int distance_arrondie(int i, int j);

// The planes: 0 red, 1 green, 2 blue.
inline constexpr int nb_plans = 3;

// Work below this many pixels runs on one thread: starting a team costs more.
inline constexpr long long pixels_parallele_min = 16384;
// Seeds below this count are grown on one thread.
inline constexpr int germes_parallele_min = 8;

// Largest number of threads the detector may use (one working buffer each).
int nombre_threads();
// Index of the calling thread in a parallel loop.
int numero_thread();

} // namespace detecteur
