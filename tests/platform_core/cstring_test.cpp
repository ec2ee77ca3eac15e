/*
 * Checks CString formatting, searching, case mapping, trimming, tokenizing and UTF-8 conversion,
 * then the numeric helpers that turn floating-point values into int. Lengths and positions are
 * counted in UTF-16 units throughout. Many cases sit on the edges, such as missing arguments,
 * positions out of range, lone surrogates, invalid UTF-8, NaN and overflow, where a defined result
 * is expected instead of undefined behaviour.
 */
#include "platform/core/cstring.h"
#include "platform/core/numeric.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

namespace {


TEST(CStringFormat, PrintfConversions)
{
    // %s takes a CString, a UTF-16 literal or a narrow UTF-8 one, and its precision counts
    // converted units: %.3s of the bytes C3 A9 x y z gives three characters, not three bytes.
    // Exact halves round to even, so 2.5 prints as 2 and 0.25 with one decimal as 0.2. %I64d is
    // the Windows spelling for a 64-bit integer.
    const struct {
        CString got;
        const char16_t* want;
    } cases[] = {
        {CString::Formatted(u"%d|%5d|%-5d|%05d", 42, -7, 3, -12), u"42|   -7|3    |-0012"},
        {CString::Formatted(u"%x %X %#x %o %u", 255, 255, 255, 8, -1), u"ff FF 0xff 10 4294967295"},
        {CString::Formatted(u"%.2f %8.3f %.0f %f", 3.14159, -2.5, 2.5, 1.0), u"3.14   -2.500 2 1.000000"},
        {CString::Formatted(u"%e %g %g %G", 12345.678, 0.0001, 1e20, 1e-10), u"1.234568e+04 0.0001 1e+20 1E-10"},
        {CString::Formatted(u"%s-%s-%.3s-%5s", CString(u"ab"), u"cd", "\xC3\xA9xyz", u"z"), u"ab-cd-\u00e9xy-    z"},
        {CString::Formatted(u"%c%c 100%%", u'O', u'K'), u"OK 100%"},
        {CString::Formatted(u"%*d|%.*f", 4, 7, 1, 0.25), u"   7|0.2"},
        {CString::Formatted(u"%ld %lu %I64d", 5L, 6UL, 7LL), u"5 6 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, CString(c.want)) << c.got.ToUtf8();
}

TEST(CStringFormat, MissingArgumentsAreZeroNotUndefined)
{
    // A conversion left without an argument prints 0 for %d and nothing for %s, and the text after
    // it still comes out.
    EXPECT_EQ(CString::Formatted(u"%d %s."), CString(u"0 ."));
}

TEST(CString, ExtractionAndSearch)
{
    const CString s(u"Colony counter");
    EXPECT_EQ(s.Left(6), CString(u"Colony"));
    EXPECT_EQ(s.Mid(7), CString(u"counter"));
    EXPECT_EQ(s.Mid(7, 3), CString(u"cou"));
    EXPECT_EQ(s.Right(3), CString(u"ter"));
    // Out-of-range counts and positions are clamped: a negative count or a start past the end
    // gives an empty string, too large a count the whole string.
    EXPECT_EQ(s.Left(-1), CString());
    EXPECT_EQ(s.Mid(99), CString());
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.Find(u'o'), 1);
    // The result is counted from the start of the string, not from the position where the search
    // began.
    EXPECT_EQ(s.Find(u'o', 2), 3);
    EXPECT_EQ(s.Find(CString(u"count")), 7);
    EXPECT_EQ(s.Find(CString(u"zz")), -1);
    EXPECT_EQ(s.ReverseFind(u'o'), 8);
}

// Case beyond Latin-1: every script Unicode gives simple case pairs,
// supplementary planes included, whatever the machine's locale.
TEST(CString, CaseMappingCoversEveryScript)
{
    struct Cas {
        const char16_t* minuscules;
        const char16_t* majuscules;
    };
    for (const Cas& c : {Cas{u"\u0180\u01c6", u"\u0243\u01c4"},       // Latin Extended-B
                         Cas{u"\u0463\u04cf", u"\u0462\u04c0"},       // Cyrillic beyond the basic block
                         Cas{u"\u0561\u0566", u"\u0531\u0536"},       // Armenian
                         Cas{u"\u1e01\u1f00", u"\u1e00\u1f08"},       // Latin Extended Additional, Greek Extended
                         Cas{u"\U00010428z", u"\U00010400Z"}}) {      // Deseret, outside the BMP
        SCOPED_TRACE(CString(c.minuscules).ToUtf8());
        CString haut(c.minuscules);
        haut.MakeUpper();
        EXPECT_EQ(haut, CString(c.majuscules));
        CString bas(c.majuscules);
        bas.MakeLower();
        EXPECT_EQ(bas, CString(c.minuscules));
        // Compares the untouched originals, so this does not depend on the two conversions above.
        EXPECT_EQ(CString(c.minuscules).CompareNoCase(CString(c.majuscules)), 0);
    }
    // Final and medial sigma differ only by case.
    EXPECT_EQ(CString(u"\u03a3\u03a5").CompareNoCase(CString(u"\u03c2\u03c5")), 0);
    // Simple mappings only: one character never becomes two, and the dotless
    // i stays apart from I.
    CString strasse(u"stra\u00dfe");
    // The sharp s stays as it is, since its full uppercase form would be two letters.
    strasse.MakeUpper();
    EXPECT_EQ(strasse, CString(u"STRA\u00dfE"));
    EXPECT_NE(CString(u"\u0131").CompareNoCase(CString(u"I")), 0);
    // A lone surrogate goes through unchanged.
    CString seul(u"a");
    // Appended as a unit because D800 alone is half of a pair and stands for no character.
    seul += static_cast<char16_t>(0xD800);
    seul.MakeUpper();
    EXPECT_EQ(seul.GetLength(), 2);
    EXPECT_EQ(seul.GetAt(1), static_cast<char16_t>(0xD800));
}

TEST(CString, TrimCaseReplace)
{
    CString s(u"  \t Zone D\u00e9j\u00e0 \r\n");
    // Removes spaces, tabs and line ends on both sides; the space inside the text stays.
    s.Trim();
    EXPECT_EQ(s, CString(u"Zone D\u00e9j\u00e0"));
    CString u = s;
    u.MakeUpper();
    EXPECT_EQ(u, CString(u"ZONE D\u00c9J\u00c0"));
    EXPECT_EQ(u.CompareNoCase(s), 0);
    EXPECT_LT(CString(u"abc").CompareNoCase(CString(u"ABD")), 0);
    CString r(u"a;b;;c");
    // Returns the number of replacements. The two adjacent semicolons count separately, which
    // leaves an empty field between two commas.
    EXPECT_EQ(r.Replace(CString(u";"), CString(u", ")), 3);
    EXPECT_EQ(r, CString(u"a, b, , c"));
}

TEST(CString, TokenizeFollowsTheFrameworkRules)
{
    const CString s(u";;alpha;beta;;gamma;");
    int pos = 0;
    std::vector<CString> tokens;
    // pos carries the state between calls and becomes -1 once no token is left, so it is tested
    // before the token is kept. Runs of separators, leading and trailing ones included, yield no
    // empty tokens.
    for (CString t = s.Tokenize(CString(u";"), pos); pos != -1; t = s.Tokenize(CString(u";"), pos))
        tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], CString(u"alpha"));
    EXPECT_EQ(tokens[2], CString(u"gamma"));
}

TEST(CString, Utf8RoundTripKeepsCharactersOutsideTheBasicPlane)
{
    const std::string text = "petri \xF0\x9F\xA7\xAB \xC3\xA9";
    const CString s = CString::FromUtf8(text);
    EXPECT_EQ(s.GetLength(), 10); // the emoji counts two UTF-16 units
    EXPECT_EQ(s.ToUtf8(), text);
    // An invalid byte becomes U+FFFD and decoding resumes at the next one. The literals are split
    // because "a" is a hex digit and would be taken into the escape.
    EXPECT_EQ(CString::FromUtf8("\xFF" "a").ToUtf8(), "\xEF\xBF\xBD" "a");
}

TEST(Numeric, FloatToIntNeverUndefined)
{
    EXPECT_EQ(to_int_trunc(2.9), 2);
    EXPECT_EQ(to_int_trunc(-2.9), -2);
    EXPECT_EQ(to_int_round(2.5), 3);
    // NaN, infinities and values beyond int all give INT_MIN; a plain cast of them would be
    // undefined.
    EXPECT_EQ(to_int_trunc(NAN), INT_MIN);
    EXPECT_EQ(to_int_trunc(INFINITY), INT_MIN);
    EXPECT_EQ(to_int_trunc(3e9), INT_MIN);
    // Rounds halves away from zero: 30 / 4 = 7.5 gives 8, and -7.5 gives -8. A zero divisor or a
    // result too large for int gives -1.
    EXPECT_EQ(MulDiv(10, 3, 4), 8);
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
}

} // namespace
