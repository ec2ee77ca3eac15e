/*
 * Rounds doubles to int and scales ints through a 64-bit product, which two int factors cannot
 * overflow.
 */
#include "platform/core/numeric.h"

#include <climits>
#include <cmath>
#include <cstdlib>

int to_int_round(double value) noexcept
{
    return to_int_trunc(value + 0.5);
}

int MulDiv(int a, int b, int c) noexcept
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t q = product / c;
    // 7 * 1 / 2 gives q 3 and r 1, so q becomes 4; -7 gives -4.
    const std::int64_t r = product % c;
    // Round half away from zero.
    if (std::llabs(r) * 2 >= std::llabs(static_cast<std::int64_t>(c)))
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return static_cast<int>(q);
}
