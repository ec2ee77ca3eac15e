/*
 * Checks the drawing state kept by CDC: the current position, the selected objects and colours,
 * and the stack of saved states. RecordingDC stands in for a device and records the lines, fills,
 * saves and restores that reach it, so the tests compare both the state and the calls.
 */
#include "platform/core/dc.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CDC, LinesFollowAndMoveTheCurrentPosition)
{
    RecordingDC dc;
    dc.MoveTo(1, 2);
    dc.LineTo(5, 2);
    const CPoint more[] = {{5, 9}, {0, 9}};
    dc.PolylineTo(more, 2);
    // MoveTo returns the former position, so moving to the expected point reads the position
    // without changing it.
    EXPECT_EQ(dc.MoveTo(0, 9), CPoint(0, 9));
    // Polyline neither uses nor moves the current position.
    const CPoint free_line[] = {{20, 20}, {30, 30}};
    dc.Polyline(free_line, 2);
    EXPECT_EQ(dc.MoveTo(0, 9), CPoint(0, 9));

    ASSERT_EQ(dc.traces.size(), 3u);
    EXPECT_EQ(dc.traces[0].points, (std::vector<CPoint>{{1, 2}, {5, 2}}));
    // PolylineTo puts the current position in front of its points: two points given, three drawn.
    EXPECT_EQ(dc.traces[1].points, (std::vector<CPoint>{{5, 2}, {5, 9}, {0, 9}}));
    EXPECT_EQ(dc.traces[2].points, (std::vector<CPoint>{{20, 20}, {30, 30}}));
    // Degenerate input draws nothing.
    EXPECT_FALSE(dc.Polyline(free_line, 1));
    EXPECT_FALSE(dc.PolylineTo(nullptr, 3));
    EXPECT_EQ(dc.traces.size(), 3u);
}

TEST(CDC, SaveAndRestoreBringBackEveryStateAndTheDevice)
{
    RecordingDC dc;
    dc.SelectObject(CPen(PS_DASH, 3, RGB(1, 2, 3)));
    dc.SetBkMode(TRANSPARENT);
    const int first = dc.SaveDC();
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SaveDC();
    dc.SelectObject(CPen(PS_SOLID, 1, 0));
    dc.SetPolyFillMode(WINDING);

    // -1 undoes the latest save only, so the text colour set before it remains.
    ASSERT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
    // Restoring an outer level drops the inner ones too.
    ASSERT_TRUE(dc.SaveDC() == 2);
    ASSERT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_DASH, 3, RGB(1, 2, 3)));
    EXPECT_EQ(dc.GetCurrentBrush().style, BS_SOLID);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // Three saves were made. Restoring to the first level popped two of them, and the device was
    // told once for each, which keeps its own stack in step.
    EXPECT_EQ(dc.sauvegardes, 3);
    EXPECT_EQ(dc.restaurations, 3);
    // Nothing left to restore.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(1));
}

TEST(CDC, SelectObjectReturnsThePreviousObject)
{
    RecordingDC dc;
    const CBrush hatch(HS_BDIAGONAL, RGB(3, 152, 233));
    // The old brush comes back by value, so selecting it again restores the default white one.
    const CBrush old = dc.SelectObject(hatch);
    EXPECT_EQ(dc.GetCurrentBrush(), hatch);
    dc.SelectObject(old);
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush(RGB(255, 255, 255)));
}

TEST(CDC, SolidFillKeepsItsColourAsBackground)
{
    RecordingDC dc;
    dc.FillSolidRect(0, 0, 4, 3, RGB(10, 20, 30));
    // The fill colour stays behind as the background colour, which later drawing will see.
    EXPECT_EQ(dc.GetBkColor(), RGB(10, 20, 30));
    ASSERT_EQ(dc.remplissages.size(), 1u);
    EXPECT_EQ(dc.remplissages[0].first, CRect(0, 0, 4, 3));
}

} // namespace
