#pragma once
// Integer helpers with the Windows semantics the program's arithmetic relies on.

#include <cstdint>

// Converts a floating value to int by truncation toward zero. NaN and values
// outside the int range give INT_MIN (the processor's "integer indefinite"),
// never undefined behaviour.
int to_int_trunc(double value) noexcept;

// Adds 0.5 and truncates: the program's "rounded" conversion.
int to_int_round(double value) noexcept;

// (a * b) / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0 or the result does not fit in an int.
int MulDiv(int a, int b, int c) noexcept;
