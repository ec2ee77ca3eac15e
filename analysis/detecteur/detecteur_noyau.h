#pragma once
// The square-window statistic as one inline kernel, shared by the sweep (which
// calls it millions of times with fixed sides) and by the single measurements.

#include "analysis/detecteur/integrale_carres.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace detecteur {

// Counts, sums and results of one window statistic (planes red, green, blue).
struct Statistique {
    double n_in = 0, n_ring = 0, n_out = 0;
    double s_in[3] = {}, s_out[3] = {}, sigma[3] = {};
    double t[3] = {};
    double score = 0;
};

// Offsets of the four integral corners of a box, relative to its centre.
struct Coins {
    std::ptrdiff_t a = 0, b = 0, c = 0, d = 0;
};

inline Coins coins_boite(int cote_x, int cote_y, std::ptrdiff_t largeur)
{
    const std::ptrdiff_t hx = (cote_x - 1) / 2, hy = (cote_y - 1) / 2;
    return {hy * largeur + hx, hy * largeur - hx - 1, -(hy + 1) * largeur + hx,
            -(hy + 1) * largeur - hx - 1};
}

// Unsigned wrap-around cancels out: a box sum is never negative. integrale:
// a pointer to the sums or a VueCarres.
template <typename Table>
inline auto somme_coins(const Table& integrale, std::ptrdiff_t i, const Coins& k)
{
    using T = std::remove_cvref_t<decltype(integrale[0])>;
    return T(integrale[i + k.a] - integrale[i + k.b] - integrale[i + k.c] + integrale[i + k.d]);
}

// Everything the statistic needs for one pair of inner and outer boxes.
struct Noyau {
    const somme_plan* sommes[3] = {};
    VueCarres carres[3] = {};
    const std::int32_t* masque = nullptr; // mask integral, or null: geometric counts
    Coins interieur, exterieur;
    // Geometric counts and weight, used without a mask.
    double n_in = 0, n_out = 0, n_ring = 0, poids = 0;
    // The weight as the mask's counts give it where the mask keeps both
    // boxes whole (the counts are then the geometric ones).
    double poids_plein = 0;
};

// Inner box versus the ring up to the outer box: for each plane the difference
// of the means, weighted by sqrt(n_in n_ring) / n_out and divided by the outer
// spread (0 when the spread is at most 1); the score is their root mean square.
inline void calcule_statistique(const Noyau& n, std::ptrdiff_t i, Statistique& st)
{
    double poids;
    if (n.masque != nullptr) {
        st.n_in = double(somme_coins(n.masque, i, n.interieur));
        st.n_out = double(somme_coins(n.masque, i, n.exterieur));
        st.n_ring = st.n_out - st.n_in;
        poids = std::sqrt(st.n_ring * st.n_in) / st.n_out;
    } else {
        st.n_in = n.n_in;
        st.n_out = n.n_out;
        st.n_ring = n.n_ring;
        poids = n.poids;
    }
    for (int p = 0; p < 3; ++p) {
        const double s_in = double(somme_coins(n.sommes[p], i, n.interieur));
        const double s_out = double(somme_coins(n.sommes[p], i, n.exterieur));
        const double q_out = double(somme_coins(n.carres[p], i, n.exterieur));
        // The divisor n_out - 4 is the program's own.
        const double sigma = std::sqrt((q_out - s_out * s_out / st.n_out) / (st.n_out - 4));
        st.s_in[p] = s_in;
        st.s_out[p] = s_out;
        st.sigma[p] = sigma;
        st.t[p] = sigma <= 1 ? 0.0 : (s_in / st.n_in - (s_out - s_in) / st.n_ring) * poids / sigma;
    }
    st.score = std::sqrt((st.t[0] * st.t[0] + st.t[1] * st.t[1] + st.t[2] * st.t[2]) / 3);
}

} // namespace detecteur
