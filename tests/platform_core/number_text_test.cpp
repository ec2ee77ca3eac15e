#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace {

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

}  // namespace
