/*
 * Prints a two-page PDF into a temporary folder through CPrinterDC and checks that calls are
 * accepted only in order, StartDoc, then StartPage and EndPage in pairs, then EndDoc, with -1 for
 * the calls made out of turn.
 */
#include "platform/ui/painter_dc.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(CPrinterDC, PagesAreStartedAndEndedInOrder)
{
    const TempFolder folder;
    const auto file = folder / "print.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    CPrinterDC dc(&printer);
    EXPECT_EQ(dc.StartPage(), -1);  // no document yet
    ASSERT_GT(dc.StartDoc(u"Session report"), 0);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
    EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        EXPECT_EQ(dc.StartPage(), -1);  // already in a page
        dc.Rectangle(100, 100, 600, 400);
        CRect box(100, 500, 2000, 700);
        dc.DrawText(u"Page", box, DT_LEFT | DT_SINGLELINE);
        EXPECT_GT(dc.EndPage(), 0);
    }
    EXPECT_GT(dc.EndDoc(), 0);
    EXPECT_EQ(dc.EndDoc(), -1);
    // Read only after EndDoc, once the document is finished; a PDF file begins with these four
    // characters.
    EXPECT_EQ(read_file(file).substr(0, 4), "%PDF");
}

} // namespace
