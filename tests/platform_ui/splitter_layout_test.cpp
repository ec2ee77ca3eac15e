// How a splitter shares its space: sized panes keep their size, the last one
// takes the rest, and the panes give way from the last one back.

#include "platform/ui/frame.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitterLayout, SizedPanesKeepTheirSizeAndTheLastTakesTheRest)
{
    struct Cas {
        const char* quoi;
        int espace;
        std::vector<int> ideal, minimum, attendu;
    };
    const Cas cas[] = {
        {"the counter's top row", 1000, {756, -1}, {108, 0}, {756, 244}},
        {"the last pane's own size is not used", 1000, {300, 0}, {0, 40}, {300, 700}},
        {"short: the last keeps its minimum", 200, {300, -1}, {0, 40}, {160, 40}},
        {"too short for every minimum", 30, {300, -1}, {0, 40}, {0, 30}},
        {"an unsized pane shares with the last", 900, {-1, 200, -1}, {0, 0, 0}, {350, 200, 350}},
        {"the panes give way from the last back", 1000, {800, 400, -1}, {100, 100, 0}, {800, 200, 0}},
        {"a minimum above the ideal", 1000, {20, -1}, {50, 0}, {50, 950}},
        {"one pane", 640, {100}, {0}, {640}},
        {"not laid out yet", 0, {300, -1}, {0, 0}, {0, 0}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(pane_extents(c.espace, c.ideal, c.minimum), c.attendu) << c.quoi;
}

} // namespace
