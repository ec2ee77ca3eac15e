// The inhibition-zone grid's own spreadsheet cell rules: one CSV cell (with
// or without formula protection), dates and times read back as values.

#include "model/antibio/cellules_tableur_antibio.h"

#include <gtest/gtest.h>

namespace {

TEST(CellulesTableurAntibio, CsvCells)
{
    // The separator is a semicolon here, so "a;b" is quoted, and a line break in any form becomes
    // " - " before the cell is written.
    const struct {
        const char16_t* texte;
        // True leaves out the formula protection: "-- / 22" stays bare, while false puts an
        // apostrophe before it. The number -12.5 stays bare even with the protection on.
        bool exclue;
        const char16_t* cellule;
    } cellules[] = {
        {u"plain", false, u"plain"},
        {u"a\r\nb", false, u"a - b"},
        {u"a\nb\rc", true, u"a - b - c"},
        {u"a;b", false, u"\"a;b\""},
        {u"say \"hi\"", false, u"\"say \"\"hi\"\"\""},
        {u"=1+1", false, u"'=1+1"},
        {u"-12.5", false, u"-12.5"},
        {u"-- / 22", true, u"-- / 22"},
        {u"-- / 22", false, u"'-- / 22"},
    };
    for (const auto& c : cellules)
        EXPECT_EQ(cellule_csv_tableur(c.texte, u';', c.exclue), CString(c.cellule)) << CString(c.texte).ToUtf8();
}

TEST(CellulesTableurAntibio, DatesAndTimesReadBack)
{
    // Days are counted from 30 December 1899, so 2 January 2026 is 46024.
    EXPECT_EQ(lit_date_tableur(u"01/02/2026", u"%m/%d/%Y"), 46024.0);
    EXPECT_EQ(lit_date_tableur(u"02/01/2026", u"%d/%m/%Y"), 46024.0);
    EXPECT_EQ(lit_date_tableur(u"2026-01-02", u"%Y-%m-%d"), 46024.0);
    // This would be day 0, and it reads as no date.
    EXPECT_EQ(lit_date_tableur(u"12/30/1899", u"%m/%d/%Y"), std::nullopt);
    EXPECT_EQ(lit_date_tableur(u"13/02/2026", u"%m/%d/%Y"), std::nullopt);
    EXPECT_EQ(lit_date_tableur(u"01/02/2026x", u"%m/%d/%Y"), std::nullopt);
    EXPECT_EQ(lit_date_tableur(u"", u"%m/%d/%Y"), std::nullopt);
    // A time is a fraction of a day: 12 hours of 24 is 0.5.
    EXPECT_DOUBLE_EQ(*lit_heure_tableur(u"12:00:00"), 0.5);
    EXPECT_DOUBLE_EQ(*lit_heure_tableur(u"06:00"), 0.25);
    EXPECT_EQ(lit_heure_tableur(u"25:00:00"), std::nullopt);
    EXPECT_EQ(lit_heure_tableur(u"10h11"), std::nullopt);
}

} // namespace
