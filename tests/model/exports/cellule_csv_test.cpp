/*
 * Checks, row by row, that neutralise_formule_csv puts an apostrophe before texts starting like a
 * formula and returns others unchanged.
 */
#include "model/exports/cellule_csv.h"

#include <gtest/gtest.h>

TEST(CelluleCsv, FormulaStartsGetAnApostropheNumbersDoNot)
{
    // A leading sign is not enough: "-1e5" is a whole number and stays, "-1e" is not and becomes
    // "'-1e".
    struct Cas {
        const char16_t* texte;
        const char16_t* attendu;
    } const cas[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"a=b", u"a=b"},
        {u"=1+1", u"'=1+1"},
        {u"=HYPERLINK(\"http://x\")", u"'=HYPERLINK(\"http://x\")"},
        {u"+cmd", u"'+cmd"},
        {u"-2+3", u"'-2+3"},
        {u"@SUM(A1)", u"'@SUM(A1)"},
        {u"\tx", u"'\tx"},
        {u"\rx", u"'\rx"},
        {u"-", u"'-"},
        {u"-2.5", u"-2.5"},
        {u"+3", u"+3"},
        {u"-1e5", u"-1e5"},
        {u"-1e", u"'-1e"},
        {u"-.5", u"-.5"},
        {u"-1.2.3", u"'-1.2.3"},
        {u"12", u"12"},
    };
    // The input is printed because the rows share one assertion.
    for (const Cas& c : cas)
        EXPECT_EQ(neutralise_formule_csv(c.texte), CString(c.attendu)) << CString(c.texte).ToUtf8();
}
