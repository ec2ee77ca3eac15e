#pragma once
// Digital circle tables shared by the circle searches: the points of a circle of
// radius r (Andres' digital circle) as linear offsets in an image of a given
// width, with their unit vectors, ordered by increasing angle from +x towards +y
// (rows grow downwards), so that entry j of N sits near angle 2 pi j / N.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/numeric.h"

struct EntreeCercle {
    std::int32_t decalage; // dx + largeur * dy
    double ux;             // dx / r
    double uy;             // dy / r
};

// Fills `table` (cleared first) with the circle of radius r for rows of `largeur`.
void construit_table_cercle(int r, int largeur, std::vector<EntreeCercle>& table);

// The single-precision circle constants of the searches, widened to double.
inline constexpr double pi_f = 3.1415927410125732;
inline constexpr double deux_pi_f = 6.2831854820251465;
inline constexpr double pi_sur_6_f = 0.5235987901687622;
inline constexpr double pi_sur_12_f = 0.2617993950843811;

// Direction (0..2pi) from a pixel of gradient (gx, gy) towards the centre of
// its circle: the gradient's direction, turned half a turn where the signed
// curvature radius k is positive.
inline double direction_centre(double gx, double gy, double k)
{
    double a = std::atan2(gy, gx);
    if (a <= 0)
        a += deux_pi_f;
    if (k > 0) {
        a += pi_f;
        if (a > deux_pi_f)
            a -= deux_pi_f;
    }
    return a;
}

// Entries of a table of n entries within the window +-w around direction a
// (radians, 0..2pi): j from int(n (a - w) / 2pi) + 1 to int(n (a + w) / 2pi) - 1,
// each folded into 0..n-1. Calls f(index) for each, in order.
template <class F>
inline void parcourt_fenetre(int n, double a, double w, F&& f)
{
    if (n <= 0)
        return;
    const int debut = to_int_trunc(n * (a - w) / deux_pi_f) + 1;
    const int fin = to_int_trunc(n * (a + w) / deux_pi_f) - 1;
    for (int j = debut; j <= fin; ++j) {
        int k = j;
        if (k < 0)
            k += n;
        else if (k >= n)
            k -= n;
        f(k);
    }
}
