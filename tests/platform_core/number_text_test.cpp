#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <cmath>
#include <optional>
#include <string>

namespace {

// What atof would give: the leading number, 0 when none.
double read_number(const CString& text, const Locale& locale)
{
    return read_leading_number(text.view(), locale.decimal_char()).value_or(0.0);
}

Locale with_sign(const char16_t* sign)
{
    Locale l;
    l.decimal_sign = sign;
    l.list_separator = CString(sign) == u"," ? u";" : u",";
    return l;
}

// The process locale of a French desktop, as Qt sets it at start-up, for
// the length of a test; the C one when the machine lacks it.
class FrenchProcessLocale {
public:
    FrenchProcessLocale() : m_before(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "fr_FR.UTF-8"); }
    ~FrenchProcessLocale() { std::setlocale(LC_ALL, m_before.c_str()); }

private:
    std::string m_before;
};

// What a user types, read with the desktop's decimal sign and with '.':
// the same value under C and French conventions, whatever the process
// locale says.
TEST(NumberText, TypedNumbersReadTheSameWithEitherDecimalSign)
{
    struct Case {
        const char16_t* text;
        double point;        // read on a desktop writing '.'
        double comma;        // read on a desktop writing ','
        bool whole_point;    // the text is one number on a '.' desktop
        bool whole_comma;
    };
    const Case cases[] = {
        {u"0,5", 0.0, 0.5, false, true},
        {u"0.5", 0.5, 0.5, true, true},
        {u"86,5", 86.0, 86.5, false, true},
        {u"1e-3", 1e-3, 1e-3, true, true},
        {u"1,25", 1.0, 1.25, false, true},
        {u"12", 12.0, 12.0, true, true},
        {u"", 0.0, 0.0, false, false},
        {u"abc", 0.0, 0.0, false, false},
        {u"  -2.5e2 ", -250.0, -250.0, true, true},
        {u"3,5e1", 3.0, 35.0, false, true},
        {u".5", 0.5, 0.5, true, true},
        {u",5", 0.0, 0.5, false, true},
        {u"7.", 7.0, 7.0, true, true},
        {u"2e", 2.0, 2.0, false, false},   // an exponent needs digits
        {u"1.5.3", 1.5, 1.5, false, false},
        {u"12 mm", 12.0, 12.0, false, false},
        {u"inf", 0.0, 0.0, false, false},   // no infinity, NaN or hexadecimal
        {u"nan", 0.0, 0.0, false, false},
        {u"0x10", 0.0, 0.0, false, false},
        {u"1e999", 0.0, 0.0, false, false}, // beyond a double: no number
        {u"-", 0.0, 0.0, false, false},
    };
    const Locale point = with_sign(u"."), comma = with_sign(u",");
    for (const bool french_process : {false, true}) {
        std::optional<FrenchProcessLocale> process;
        if (french_process) {
            process.emplace();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(CString(c.text).ToUtf8() + (french_process ? " (French process locale)" : ""));
            EXPECT_EQ(read_number(c.text, point), c.point);
            EXPECT_EQ(read_number(c.text, comma), c.comma);
            EXPECT_EQ(read_whole_number(c.text, point).has_value(), c.whole_point);
            EXPECT_EQ(read_whole_number(c.text, comma).has_value(), c.whole_comma);
            if (c.whole_comma) {
                EXPECT_EQ(*read_whole_number(c.text, comma), c.comma);
            }
        }
    }
}

// The characters the leading number takes, so a caller sees what follows.
TEST(NumberText, LeadingNumberSaysWhereItStops)
{
    size_t used = 0;
    EXPECT_EQ(read_leading_number(u" 4,75 µL", u',', &used), 4.75);
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(read_leading_number(u"1e+2x", u'.', &used), 100.0);
    EXPECT_EQ(used, 4u);
    EXPECT_FALSE(read_leading_number(u"x1", u'.'));
}

// Shown with the desktop's sign, formatted the same whatever the process
// locale: a C desktop's figure and a French one differ only by the sign.
TEST(NumberText, ShownWithTheDesktopsDecimalSignOnly)
{
    struct Case {
        const char16_t* format;
        double value;
        const char16_t* point;
        const char16_t* comma;
    };
    const Case cases[] = {
        {u"%.2f", 0.5, u"0.50", u"0,50"},
        {u"%g", 86.5, u"86.5", u"86,5"},
        {u"%g", 12.0, u"12", u"12"},
        {u"%.3E", 612.8, u"6.128E+02", u"6,128E+02"},
        {u"%.1f", 16.25, u"16.2", u"16,2"},
    };
    FrenchProcessLocale process;
    for (const Case& c : cases) {
        EXPECT_EQ(show_number(c.format, c.value, with_sign(u".")), CString(c.point));
        EXPECT_EQ(show_number(c.format, c.value, with_sign(u",")), CString(c.comma));
        // What is shown is read back as the value shown.
        EXPECT_NEAR(read_number(show_number(c.format, c.value, with_sign(u",")), with_sign(u",")),
                    read_number(c.point, with_sign(u".")), 0.0);
    }
}

// Thousands separators are refused, in numbers as in integers: "1,250" on a
// desktop writing ',' is 1.25, "1.250" on a desktop writing ',' is 1.25 too
// ('.' is always a decimal sign), and a grouping blank or apostrophe (de_CH,
// ru_RU) makes the text no number.
TEST(NumberText, GroupingIsNeverReadAsPartOfANumber)
{
    const Locale comma = with_sign(u",");
    EXPECT_EQ(read_whole_number(u"1,250", comma), 1.25);
    EXPECT_EQ(read_whole_number(u"1.250", comma), 1.25);
    for (const char16_t* text : {u"1 250", u"1\u00A0250", u"1\u202F250", u"1'250", u"1.250,5", u"1,250.5"}) {
        SCOPED_TRACE(CString(text).ToUtf8());
        EXPECT_FALSE(read_whole_number(text, comma));
        EXPECT_FALSE(read_whole_number(text, with_sign(u".")));
        EXPECT_FALSE(read_whole_integer(text));
    }
}

// A typed integer is read whole: a sign, digits, blanks around; nothing
// beyond the type, no decimal sign, exponent or grouping. The leading
// reader says where it stopped and refuses an overflow instead of cutting it.
TEST(NumberText, IntegersAreReadWholeAndNeverOverflow)
{
    struct Case {
        const char16_t* text;
        std::optional<long long> whole;
        std::optional<int> whole_int;
        std::optional<long long> leading;
    };
    const Case cases[] = {
        {u"42", 42, 42, 42},
        {u" -7 ", -7, -7, -7},
        {u"+15", 15, 15, 15},
        {u"007", 7, 7, 7},
        {u"2147483647", 2147483647LL, 2147483647, 2147483647LL},
        {u"2147483648", 2147483648LL, std::nullopt, 2147483648LL},
        {u"-2147483648", -2147483648LL, -2147483647 - 1, -2147483648LL},
        {u"-2147483649", -2147483649LL, std::nullopt, -2147483649LL},
        {u"9223372036854775807", 9223372036854775807LL, std::nullopt, 9223372036854775807LL},
        {u"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {u"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
        {u"86,5", std::nullopt, std::nullopt, 86},
        {u"86.5", std::nullopt, std::nullopt, 86},
        {u"1e3", std::nullopt, std::nullopt, 1},
        {u"0,5x", std::nullopt, std::nullopt, 0},
        {u"12 mm", std::nullopt, std::nullopt, 12},
        {u"", std::nullopt, std::nullopt, std::nullopt},
        {u"   ", std::nullopt, std::nullopt, std::nullopt},
        {u"abc", std::nullopt, std::nullopt, std::nullopt},
        {u"-", std::nullopt, std::nullopt, std::nullopt},
        {u"+-1", std::nullopt, std::nullopt, std::nullopt},
        {u"0x1F", std::nullopt, std::nullopt, 0},
        {u"\u0661\u0662", std::nullopt, std::nullopt, std::nullopt},  // only ASCII digits
        {u"\u22122", std::nullopt, std::nullopt, std::nullopt},        // the minus sign U+2212 is no '-'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToUtf8());
        EXPECT_EQ(read_whole_integer(c.text), c.whole);
        EXPECT_EQ(read_whole_int(c.text), c.whole_int);
        EXPECT_EQ(read_leading_integer(c.text), c.leading);
    }
    size_t used = 0;
    EXPECT_EQ(read_leading_integer(u" -12,5", &used), -12);
    EXPECT_EQ(used, 4u);
    // Held: the same whole text, a value beyond the bound giving the bound.
    EXPECT_EQ(read_whole_integer_held(u"99999999999999999999999", 1000), 1000);
    EXPECT_EQ(read_whole_integer_held(u" -99999999999999999999999 ", 1000), -1000);
    EXPECT_EQ(read_whole_integer_held(u"250", 1000), 250);
    EXPECT_EQ(read_whole_integer_held(u"9223372036854775807", std::numeric_limits<long long>::max()),
              std::numeric_limits<long long>::max() / 10);
    for (const char16_t* text : {u"", u"12,5", u"1e3", u"-", u"0,5x", u"abc"})
        EXPECT_FALSE(read_whole_integer_held(text, 1000)) << CString(text).ToUtf8();
}

// The one writer of the desktop's sign: every '.' of a number the program
// formatted becomes the sign, nothing else changes.
TEST(NumberText, TheDesktopsSignIsWrittenInPlaceOfThePoint)
{
    EXPECT_EQ(with_decimal_sign(u"1.500E+03", u','), CString(u"1,500E+03"));
    EXPECT_EQ(with_decimal_sign(u"1.500E+03", u'.'), CString(u"1.500E+03"));
    EXPECT_EQ(with_decimal_sign(u"-0.25", with_sign(u",")), CString(u"-0,25"));
    EXPECT_EQ(with_decimal_sign(u"1500", with_sign(u",")), CString(u"1500"));
    EXPECT_EQ(with_decimal_sign(u"2.5", with_sign(u"")), CString(u"2.5"));
}

}  // namespace
