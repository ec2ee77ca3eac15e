// The audit trail cut into PDF pages, and the names of a split report.

#include "model/rapports/pages_audit_trail.h"

#include <gtest/gtest.h>

namespace {

// The first line is the fingerprint, 34 characters with its line end. Letters restart at A after
// 26 lines, so the short line of index 34 reads "line I" (34 % 26 = 8).
std::u16string trail(int courtes, int longues = 0)
{
    std::u16string t = u"0123456789abcdef0123456789abcdef\r\n";
    for (int i = 0; i < courtes; ++i) {
        t += u"line ";
        t += static_cast<char16_t>(u'A' + i % 26);
        t += u"\r\n";
    }
    for (int i = 0; i < longues; ++i)
        t += std::u16string(161, u'x') + u"\r\n";
    return t;
}

TEST(PagesAuditTrail, ThirtyFourUnitsPerPage)
{
    struct Cas {
        int courtes, longues;
        size_t pages;
    };
    // A 161-character line counts as two units: 17 of them fill a page, 33 short lines and a long
    // one make 35 and need a second page, 32 and one make 34 and fit. The fingerprint alone gives
    // no page.
    const Cas cas[] = {{0, 0, 0}, {34, 0, 1}, {35, 0, 2}, {0, 17, 1}, {0, 18, 2}, {33, 1, 2}, {32, 1, 1}};
    for (const Cas& c : cas)
        EXPECT_EQ(pages_audit_trail(trail(c.courtes, c.longues)).size(), c.pages) << c.courtes << " " << c.longues;
}

TEST(PagesAuditTrail, LinesInOrderWithoutTheFingerprint)
{
    const auto pages = pages_audit_trail(trail(35));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].Left(9), u"line A\r\nl");
    EXPECT_EQ(pages[1], u"line I\r\n");
    EXPECT_EQ(pages[0].Find(u"0123"), -1);
}

TEST(PagesAuditTrail, ALineTooLongIsReadInPieces)
{
    // A digest line, then a line of 2,000 characters: three reads.
    std::u16string t = std::u16string(32, u'd') + u"\n" + std::u16string(2000, u'y') + u"\n";
    const auto pages = pages_audit_trail(t);
    ASSERT_EQ(pages.size(), 1u);
    // 2,000 characters and one newline: the pieces are joined with nothing between them.
    EXPECT_EQ(pages[0].GetLength(), 2001);
    // A digest line longer than 34 characters leaves its end as a line.
    EXPECT_EQ(pages_audit_trail(std::u16string(40, u'd') + u"\n")[0], u"dddddd\n");
}

TEST(PagesAuditTrail, NamesOfTheSplitFiles)
{
    EXPECT_EQ(nombre_fichiers_audit(8000, PAGES_PAR_FICHIER_AUDIT), 1);
    EXPECT_EQ(nombre_fichiers_audit(8001, PAGES_PAR_FICHIER_AUDIT), 2);
    EXPECT_EQ(nom_fichier_audit(u"/tmp/out/report.pdf", 1), u"/tmp/out/report_1.pdf");
    // The number goes before the first dot of the file name, and dots in the folder are passed
    // over.
    EXPECT_EQ(nom_fichier_audit(u"/tmp/a.b/report.x.pdf", 2), u"/tmp/a.b/report_2.x.pdf");
    EXPECT_EQ(nom_fichier_audit(u"/tmp/a.b/report", 3), u"/tmp/a.b/report_3.pdf");
    // The page index counts from zero, the printed number from one.
    EXPECT_EQ(numero_page_audit(8000, 8001), u"8001 / 8001");
}

} // namespace
