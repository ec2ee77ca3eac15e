#pragma once
// Numbers the user types and reads, independent of the process locale: Qt
// sets it from the desktop when the application starts, and from then on the
// C library's atof, strtod and printf follow the desktop. Every field reads a
// typed number here and every window shows one from here.

#include "platform/core/locale_info.h"

#include <optional>
#include <string_view>

// The leading number of `text` as strtod reads it in the "C" locale (for
// the fields of messages and files that were always read so; a typed number
// is read whole), with `decimal_sign` read as well as '.': blanks, a sign, digits with one
// decimal sign, then an exponent (e or E) when digits follow it. No
// hexadecimal, infinity or NaN. Nothing when no digit starts the text or the
// value is beyond a double; `used` gets the characters read.
std::optional<double> read_leading_number(std::u16string_view text, char16_t decimal_sign, size_t* used = nullptr);

// A typed number: the text as one number (blanks around it allowed) with the
// locale's decimal sign or '.', nothing otherwise ("86,5" on a desktop
// writing '.', "0,5x", letters, an empty text). No thousands separator.
std::optional<double> read_whole_number(const CString& text, const Locale& locale = current_locale());

// The leading integer of `text` as atoi reads it (blanks, a sign, decimal
// digits), but nothing when no digit starts the text or the value is beyond
// a long long; `used` gets the characters read.
std::optional<long long> read_leading_integer(std::u16string_view text, size_t* used = nullptr);

// A typed integer: the text as one integer (blanks around it allowed, a sign,
// decimal digits), nothing otherwise: no decimal sign, exponent or
// thousands separator, nothing beyond the type.
std::optional<long long> read_whole_integer(std::u16string_view text);
std::optional<int> read_whole_int(std::u16string_view text);
// As read_whole_integer, but a value beyond `bound` (at most a tenth of a
// long long's range), even beyond a long long, gives the bound with its
// sign: a count typed far too big stays far too big.
std::optional<long long> read_whole_integer_held(std::u16string_view text, long long bound);

// A number the program formatted with '.' (printf's form, without the
// process locale) written with `decimal_sign` instead: the one place the
// desktop's sign goes into a number.
CString with_decimal_sign(CString number, char16_t decimal_sign);
CString with_decimal_sign(CString number, const Locale& locale = current_locale());

// `value` formatted by `format` (printf's floating conversions, formatted
// without the process locale) with the locale's decimal sign.
CString show_number(const char16_t* format, double value, const Locale& locale = current_locale());
