#pragma once
// Numbers the user types and reads, independent of the process locale: Qt
// sets it from the desktop when the application starts, and from then on the
// C library's atof, strtod and printf follow the desktop. Every field reads a
// typed number here and every window shows one from here.

#include "platform/core/locale_info.h"

#include <optional>
#include <string_view>

// The leading number of `text` as strtod reads it in the "C" locale, with
// `decimal_sign` read as well as '.': blanks, a sign, digits with one
// decimal sign, then an exponent (e or E) when digits follow it. No
// hexadecimal, infinity or NaN. Nothing when no digit starts the text or the
// value is beyond a double; `used` gets the characters read.
std::optional<double> read_leading_number(std::u16string_view text, char16_t decimal_sign, size_t* used = nullptr);

// What atof gives a typed text: its leading number, 0 when none.
double read_number(const CString& text, const Locale& locale = current_locale());

// The text as one number (blanks around it allowed), nothing otherwise.
std::optional<double> read_whole_number(const CString& text, const Locale& locale = current_locale());

// `value` formatted by `format` (printf's floating conversions, formatted
// without the process locale) with the locale's decimal sign.
CString show_number(const char16_t* format, double value, const Locale& locale = current_locale());
