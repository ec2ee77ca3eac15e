#include "platform/core/locale_info.h"
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

namespace {

// Every number the program shows, writes or reads goes through these two, so
// a locale whose decimal sign is missing or longer than one unit must still
// give a readable number.
TEST(LocaleInfo, DecimalSignWithItsPointFallback)
{
    struct Cas {
        const char16_t* signe;
        char16_t caractere;
        const char16_t* nombre;
    };
    const Cas cas[] = {
        {u".", u'.', u"1.500E+03"},
        {u",", u',', u"1,500E+03"},
        {u"", u'.', u"1.500E+03"},  // no sign: the point stays, never dropped
        {u"\u066B", u'\u066B', u"1\u066B500E+03"},
        {u",,", u',', u"1,500E+03"},  // a longer sign: its first unit, the one read back
    };
    for (const Cas& c : cas) {
        Locale locale;
        locale.decimal_sign = c.signe;
        EXPECT_EQ(locale.decimal_char(), c.caractere) << CString(c.signe).ToUtf8();
        EXPECT_EQ(with_decimal_sign(u"1.500E+03", locale), CString(c.nombre)) << CString(c.signe).ToUtf8();
        EXPECT_EQ(with_decimal_sign(u"1500", locale), CString(u"1500"));
    }
}

}  // namespace
