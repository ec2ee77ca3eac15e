#pragma once
// Integer helpers with the Windows semantics the program's arithmetic relies on.

#include <cstdint>

// Converts a floating value to int by truncation toward zero. NaN and values
// outside the int range give INT_MIN (the processor's "integer indefinite"),
// never undefined behaviour. Inline: whole pictures are converted a value at
// a time.
inline int to_int_trunc(double value) noexcept
{
    // The range test also rejects NaN (every comparison with NaN is false).
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return static_cast<int>(-2147483647 - 1);
    return static_cast<int>(value);
}

// a + b held to the int range: counts and coordinates read from files may lie
// anywhere in it, and an overflow would be undefined.
constexpr int add_saturated(int a, long long b) noexcept
{
    const long long s = static_cast<long long>(a) + b;
    return s > 2147483647LL ? 2147483647 : s < -2147483648LL ? static_cast<int>(-2147483647 - 1) : static_cast<int>(s);
}

// Adds 0.5 and truncates: the program's "rounded" conversion.
int to_int_round(double value) noexcept;

// (a * b) / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0 or the result does not fit in an int.
int MulDiv(int a, int b, int c) noexcept;
