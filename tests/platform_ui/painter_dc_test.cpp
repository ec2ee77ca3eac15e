#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// The colour of a pixel of the picture painted so far.
COLORREF pixel(const CMemoryDC& dc, int x, int y) { return from_qt_color(dc.picture().pixelColor(x, y)); }

// The pixels of colour `c`, as "x,y" for readable failures.
std::set<std::pair<int, int>> pixels_of(const CMemoryDC& dc, int w, int h, COLORREF c)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(dc, x, y) == c)
                out.insert({x, y});
    return out;
}

TEST(PainterDC, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    CMemoryDC dc(20, 20, WHITE);
    dc.SelectObject(CPen(PS_SOLID, 1, BLACK));
    dc.SelectObject(CBrush(RED));
    dc.Rectangle(2, 3, 10, 8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 3 && y < 8;
            const bool edge = inside && (x == 2 || x == 9 || y == 3 || y == 7);
            const COLORREF expected = edge ? BLACK : inside ? RED : WHITE;
            ASSERT_EQ(pixel(dc, x, y), expected) << x << "," << y;
        }

    // Without a pen the filled area is one pixel smaller on the right and bottom.
    CMemoryDC bare(12, 12, WHITE);
    bare.SelectStockObject(NULL_PEN);
    bare.SelectObject(CBrush(BLUE));
    bare.Rectangle(1, 1, 6, 5);
    std::set<std::pair<int, int>> expected;
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            expected.insert({x, y});
    EXPECT_EQ(pixels_of(bare, 12, 12, BLUE), expected);
}

TEST(PainterDC, OnePixelLinesLeaveOutTheirEndPoint)
{
    struct Case {
        CPoint from, to;
        std::vector<CPoint> painted;
    };
    const Case cases[] = {
        {{1, 1}, {6, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{4, 7}, {4, 3}, {{4, 7}, {4, 6}, {4, 5}, {4, 4}}},
        {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{7, 2}, {3, 6}, {{7, 2}, {6, 3}, {5, 4}, {4, 5}}},
    };
    for (const auto& c : cases) {
        CMemoryDC dc(10, 10, WHITE);
        dc.MoveTo(c.from);
        dc.LineTo(c.to);
        std::set<std::pair<int, int>> expected;
        for (const auto& p : c.painted)
            expected.insert({p.x, p.y});
        EXPECT_EQ(pixels_of(dc, 10, 10, BLACK), expected)
            << "line " << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }

    // A dashed pen: 18 pixels on, 6 off, counted along the line; the gaps take
    // the background colour when the background is opaque.
    CMemoryDC dc(40, 3, WHITE);
    dc.SelectObject(CPen(PS_DASH, 1, BLACK));
    dc.SetBkColor(RED);
    dc.MoveTo(0, 1);
    dc.LineTo(30, 1);
    for (int x = 0; x < 40; ++x) {
        const COLORREF expected = x >= 30 ? WHITE : (x >= 18 && x < 24) ? RED : BLACK;
        EXPECT_EQ(pixel(dc, x, 1), expected) << x;
    }
}

TEST(PainterDC, HatchedPolygonHasAnExactOutlineAndDiagonalHatchInside)
{
    CMemoryDC dc(24, 24, WHITE);
    dc.SelectObject(CPen(PS_SOLID, 1, BLUE));
    dc.SelectObject(CBrush(HS_BDIAGONAL, RED));
    dc.SetBkMode(TRANSPARENT);
    const CPoint square[] = {{2, 2}, {20, 2}, {20, 20}, {2, 20}};
    dc.Polygon(square, 4);

    std::set<std::pair<int, int>> outline;
    for (int i = 2; i <= 20; ++i) {
        outline.insert({i, 2});
        outline.insert({i, 20});
        outline.insert({2, i});
        outline.insert({20, i});
    }
    EXPECT_EQ(pixels_of(dc, 24, 24, BLUE), outline);

    // Inside: hatch lines rising left to right ("/"), every 8 pixels, on a
    // transparent background; nothing outside the polygon.
    const auto hatch = pixels_of(dc, 24, 24, RED);
    ASSERT_FALSE(hatch.empty());
    std::set<int> diagonals;
    for (const auto& [x, y] : hatch) {
        EXPECT_TRUE(x > 2 && x < 20 && y > 2 && y < 20) << x << "," << y;
        diagonals.insert((x + y) % 8);
    }
    EXPECT_EQ(diagonals.size(), 1u);

    // Opaque background mode fills between the hatch lines with the background colour.
    CMemoryDC opaque(24, 24, WHITE);
    opaque.SelectObject(CBrush(HS_BDIAGONAL, RED));
    opaque.SetBkMode(OPAQUE);
    opaque.SetBkColor(RGB(0, 255, 0));
    opaque.Polygon(square, 4);
    EXPECT_FALSE(pixels_of(opaque, 24, 24, RGB(0, 255, 0)).empty());
}

TEST(PainterDC, AlternateAndWindingFillDifferOnOverlappingLoops)
{
    // A pentagram: its centre is inside by winding, outside by alternation.
    const CPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int mode : {ALTERNATE, WINDING}) {
        CMemoryDC dc(40, 40, WHITE);
        dc.SelectStockObject(NULL_PEN);
        dc.SelectObject(CBrush(RED));
        dc.SetPolyFillMode(mode);
        dc.Polygon(star, 5);
        EXPECT_EQ(pixel(dc, 20, 20), mode == WINDING ? RED : WHITE) << mode;
        EXPECT_EQ(pixel(dc, 20, 8), RED) << mode;
    }
}

TEST(PainterDC, ArcRunsCounterClockwiseFromStartToEnd)
{
    CMemoryDC dc(41, 41, WHITE);
    // From the ray to the right to the ray upward: the upper right quarter only.
    dc.Arc(CRect(0, 0, 41, 41), CPoint(40, 20), CPoint(20, 0));
    const auto drawn = pixels_of(dc, 41, 41, BLACK);
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn)
        EXPECT_TRUE(x >= 19 && y <= 21) << x << "," << y;
    // Swapping the points draws the other three quarters.
    CMemoryDC other(41, 41, WHITE);
    other.Arc(CRect(0, 0, 41, 41), CPoint(20, 0), CPoint(40, 20));
    EXPECT_EQ(pixel(other, 0, 20), BLACK);
    EXPECT_EQ(pixel(other, 20, 40), BLACK);
}

TEST(PainterDC, ClippingLimitsDrawingAndIsRestoredWithTheState)
{
    CMemoryDC dc(20, 20, WHITE);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(5, 5, 10, 10);
    dc.IntersectClipRect(7, 0, 20, 20);
    dc.FillSolidRect(CRect(0, 0, 20, 20), RED);
    std::set<std::pair<int, int>> expected;
    for (int y = 5; y < 10; ++y)
        for (int x = 7; x < 10; ++x)
            expected.insert({x, y});
    EXPECT_EQ(pixels_of(dc, 20, 20, RED), expected);

    // Restored, the whole surface takes paint again.
    dc.RestoreDC(saved);
    dc.FillSolidRect(CRect(0, 0, 20, 20), BLUE);
    EXPECT_EQ(pixels_of(dc, 20, 20, BLUE).size(), 400u);

    // A polygon region: the triangle above the diagonal.
    CRgn triangle;
    const CPoint corners[] = {{0, 0}, {20, 0}, {0, 20}};
    triangle.CreatePolygonRgn(corners, 3, ALTERNATE);
    dc.SelectClipRgn(&triangle);
    dc.FillSolidRect(CRect(0, 0, 20, 20), BLACK);
    EXPECT_EQ(pixel(dc, 15, 15), BLUE);
    EXPECT_EQ(pixel(dc, 1, 1), BLACK);
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(CRect(10, 10, 11, 11), BLACK);
    EXPECT_EQ(pixel(dc, 10, 10), BLACK);
}

TEST(PainterDC, BitsAreCopiedStretchedAndTurnedUpright)
{
    // 2 x 2 pixels, 24 bits B, G, R, rows padded to 8 bytes, stored bottom row first.
    const std::uint8_t data[] = {
        0, 0, 255, /**/ 0, 255, 0, /**/ 0, 0,    // bottom: red, green
        255, 0, 0, /**/ 255, 255, 255, /**/ 0, 0  // top: blue, white
    };
    BitmapBits bits;
    bits.width = 2;
    bits.height = 2;
    bits.stride = 8;
    bits.bits_per_pixel = 24;
    bits.bottom_up = true;
    bits.data = data;
    CMemoryDC dc(4, 4, BLACK);
    dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, bits), 2);
    EXPECT_EQ(pixel(dc, 0, 0), BLUE);
    EXPECT_EQ(pixel(dc, 3, 1), WHITE);
    EXPECT_EQ(pixel(dc, 1, 3), RED);
    EXPECT_EQ(pixel(dc, 2, 2), RGB(0, 255, 0));

    // A padded stride shorter than a row is refused.
    bits.stride = 5;
    EXPECT_EQ(dc.StretchDIBits(0, 0, 4, 4, 0, 0, 2, 2, bits), 0);

    // Block copy from one memory surface to another.
    CMemoryDC target(4, 4, WHITE);
    EXPECT_TRUE(target.BitBlt(1, 1, 2, 2, &dc, 1, 1));
    EXPECT_EQ(pixel(target, 1, 1), BLUE);
    EXPECT_EQ(pixel(target, 2, 1), WHITE);
    EXPECT_EQ(pixel(target, 0, 0), WHITE);
}

TEST(PainterDC, TextIsMeasuredAndDrawnInsideItsRectangle)
{
    CMemoryDC dc(200, 100, WHITE);
    CFont font;
    font.CreateFont(-14, FW_NORMAL, false, false, u"Sans Serif");
    dc.SelectObject(font);
    dc.SetTextColor(RED);
    dc.SetBkMode(TRANSPARENT);
    const CString text = u"colonies counted on the plate";

    CRect one_line(0, 0, 1000, 0);
    const int single = dc.DrawText(text, one_line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(single, 0);
    EXPECT_GT(one_line.Width(), 0);
    CRect narrow(0, 0, 60, 0);
    const int wrapped = dc.DrawText(text, narrow, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_GE(wrapped, 2 * single);

    CRect box(10, 10, 70, 90);
    dc.DrawText(text, box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    const auto inked = pixels_of(dc, 200, 100, RED);
    ASSERT_FALSE(inked.empty());
    for (const auto& [x, y] : inked)
        EXPECT_TRUE(box.PtInRect(CPoint(x, y))) << x << "," << y;
    EXPECT_GT(dc.GetTextExtent(u"WW").cx, dc.GetTextExtent(u"W").cx);
}

} // namespace

namespace {

// A transparent text leaves what is under its box, even after a figure drawn
// in the opaque background mode.
TEST(PainterDC, TransparentTextAfterAnOpaqueFigureKeepsTheBackground)
{
    CMemoryDC dc(120, 40, BLACK);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(WHITE);
    dc.SelectObject(CBrush(BLUE));
    dc.Rectangle(0, 0, 120, 40);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(WHITE);
    CRect box(2, 2, 118, 38);
    dc.DrawText(u"iii", box, DT_LEFT | DT_NOPREFIX);
    dc.TextOut(60, 2, u"iii");
    // Blue stays between the glyphs; nothing but glyphs turns white.
    EXPECT_LT(pixels_of(dc, 120, 40, WHITE).size(), 120u);
    EXPECT_EQ(pixel(dc, 4, 30), BLUE);
    EXPECT_EQ(pixel(dc, 62, 30), BLUE);
}

} // namespace

// CPrinterDC answers where the printable area starts on the paper.
#include <QPrinter>

namespace {

TEST(CPrinterDC, PhysicalOffsetsComeFromThePageLayout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(10, 20, 10, 10), QPageLayout::Millimeter);
    CPrinterDC dc(&printer);
    const int dpi = printer.resolution();
    // Qt keeps margins in whole points: within a point of the millimetres.
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 10 / 25.4 * dpi, dpi / 72.0);
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETY), 20 / 25.4 * dpi, dpi / 72.0);
    printer.setFullPage(true);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
}

} // namespace
