/*
 * Turns UTF-16 text into numbers and puts the locale's decimal sign into formatted ones. The
 * leading readers copy the characters they accept into an ASCII buffer, with '.' for either
 * decimal sign, and hand it to std::from_chars, which ignores the process locale. The whole
 * readers build on them: they take the count of characters read, skip trailing blanks and refuse
 * the text unless that reaches its end. The held reader adds up its digits itself, because
 * from_chars would refuse a value that is too large instead of limiting it.
 */
#include "platform/core/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

bool is_blank(char16_t c)
{
    // Tab to carriage return and the space, as isspace in the "C" locale; a no-break space is not
    // a blank here and ends a number.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

bool is_digit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Appends the digits from `i` on to `ascii`; true when there was one.
bool take_digits(std::u16string_view t, size_t& i, std::string& ascii)
{
    const size_t start = i;
    for (; i < t.size() && is_digit(t[i]); ++i)
        ascii += static_cast<char>(t[i]);
    return i > start;
}

// Skips the leading blanks and the sign of `t`: the index of what follows,
// with "-" in `ascii` for a negative number.
size_t skip_blanks_and_sign(std::u16string_view t, std::string& ascii)
{
    size_t i = 0;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        // A '+' is skipped without being copied, because std::from_chars accepts only a minus
        // sign.
        if (t[i] == u'-')
            ascii += '-';
        ++i;
    }
    return i;
}

}  // namespace

std::optional<double> read_leading_number(std::u16string_view t, char16_t decimal_sign, size_t* used)
{
    std::string ascii;
    size_t i = skip_blanks_and_sign(t, ascii);
    bool digits = take_digits(t, i, ascii);
    if (i < t.size() && (t[i] == u'.' || t[i] == decimal_sign)) {
        size_t j = i + 1;
        std::string fraction = ".";
        // One side of the decimal sign needs a digit: "5." and ".5" are numbers, a lone "." is
        // not.
        if (take_digits(t, j, fraction) || digits) {
            ascii += fraction;
            digits = true;
            i = j;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-'))
            exponent += static_cast<char>(t[j++]);
        // An 'e' without digits after it stays unread: "3em" gives 3 with one character used.
        if (take_digits(t, j, exponent)) {
            ascii += exponent;
            i = j;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A value out of range, such as "1e999", ends here, and `used` is left as the caller set it.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    if (used)
        *used = i;
    return value;
}

std::optional<double> read_whole_number(const CString& text, const Locale& locale)
{
    const std::u16string_view t = text.view();
    size_t used = 0;
    const std::optional<double> value = read_leading_number(t, locale.decimal_char(), &used);
    // With a decimal comma, "12,5 " uses four characters and the blank makes five, the whole text;
    // "12,5 x" stops before the x and is refused.
    while (used < t.size() && is_blank(t[used]))
        ++used;
    if (!value || used != t.size())
        return std::nullopt;
    return value;
}

std::optional<long long> read_leading_integer(std::u16string_view t, size_t* used)
{
    std::string ascii;
    size_t i = skip_blanks_and_sign(t, ascii);
    if (!take_digits(t, i, ascii))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    if (used)
        *used = i;
    return value;
}

std::optional<long long> read_whole_integer(std::u16string_view t)
{
    size_t used = 0;
    const std::optional<long long> value = read_leading_integer(t, &used);
    while (used < t.size() && is_blank(t[used]))
        ++used;
    if (!value || used != t.size())
        return std::nullopt;
    return value;
}

std::optional<int> read_whole_int(std::u16string_view t)
{
    const std::optional<long long> value = read_whole_integer(t);
    // Tested before the cast: 3000000000 fits a long long but gives nothing here, not a wrapped
    // int.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<long long> read_whole_integer_held(std::u16string_view t, long long bound)
{
    // A bound beyond a tenth of a long long's range is held there, so the
    // running value never overflows.
    bound = std::clamp(bound, 0LL, std::numeric_limits<long long>::max() / 10);
    size_t i = 0;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    const size_t start = i;
    long long value = 0;
    // With a bound of 500, "1234" runs through 1, 12 and 123 to 500, and further digits leave it
    // there; "-1234" gives -500.
    for (; i < t.size() && is_digit(t[i]); ++i)
        value = std::min(bound, value * 10 + (t[i] - u'0'));
    if (i == start)
        return std::nullopt;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    if (i != t.size())
        return std::nullopt;
    return negative ? -value : value;
}

CString with_decimal_sign(CString number, char16_t decimal_sign)
{
    // Every '.' is replaced, so the number must not hold one for any other purpose, such as
    // grouping.
    if (decimal_sign != u'.')
        number.Replace(u'.', decimal_sign);
    return number;
}

CString with_decimal_sign(CString number, const Locale& locale)
{
    return with_decimal_sign(std::move(number), locale.decimal_char());
}

CString show_number(const char16_t* format, double value, const Locale& locale)
{
    return with_decimal_sign(CString::Formatted(format, value), locale);
}
