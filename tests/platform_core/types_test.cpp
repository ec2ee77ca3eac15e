/*
 * Checks colour packing, word packing and rectangle edges against hand-worked constants.
 */
#include "platform/core/types.h"

#include <gtest/gtest.h>

TEST(Types, ColourAndRectangleRules)
{
    constexpr COLORREF c = RGB(1, 2, 3);
    // Red takes the lowest byte, so 1, 2, 3 packs as 0x030201.
    EXPECT_EQ(c, 0x030201u);
    EXPECT_EQ(GetRValue(c), 1);
    EXPECT_EQ(GetBValue(c), 3);
    EXPECT_EQ(MAKELONG(5, 7), 0x70005u);
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_FALSE(r.PtInRect({30, 20})); // right edge is exclusive
    CRect n(5, 5, 1, 1);
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(1, 1, 5, 5));
}
