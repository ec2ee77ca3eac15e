#include "platform/core/number_text.h"

#include <charconv>
#include <string>

namespace {

bool is_blank(char16_t c)
{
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

}  // namespace

std::optional<double> read_leading_number(std::u16string_view t, char16_t decimal_sign, size_t* used)
{
    size_t i = 0;
    while (i < t.size() && is_blank(t[i]))
        ++i;
    std::string ascii;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            ascii += '-';
        ++i;
    }
    bool digits = take_digits(t, i, ascii);
    if (i < t.size() && (t[i] == u'.' || t[i] == decimal_sign)) {
        size_t j = i + 1;
        std::string fraction = ".";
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
        if (take_digits(t, j, exponent)) {
            ascii += exponent;
            i = j;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    if (used)
        *used = i;
    return value;
}

double read_number(const CString& text, const Locale& locale)
{
    return read_leading_number(text.view(), locale.decimal_char()).value_or(0.0);
}

std::optional<double> read_whole_number(const CString& text, const Locale& locale)
{
    const std::u16string_view t = text.view();
    size_t used = 0;
    const std::optional<double> value = read_leading_number(t, locale.decimal_char(), &used);
    while (used < t.size() && is_blank(t[used]))
        ++used;
    if (!value || used != t.size())
        return std::nullopt;
    return value;
}

CString show_number(const char16_t* format, double value, const Locale& locale)
{
    return locale.with_decimal_sign(CString::Formatted(format, value));
}
