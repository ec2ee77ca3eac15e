#include "counter/disposition_reglages.h"

#include <gtest/gtest.h>

namespace {

TEST(DispositionReglages, TheBlockIsCentredOrTenPixelsFromTheLeft)
{
    // Block 300 wide starting at 20 in a 500-wide view: left edge 100.
    EXPECT_EQ(20 + decalage_centrage(300, 500, 20), 100);
    // Narrower than the block: 10 pixels from the left edge.
    EXPECT_EQ(20 + decalage_centrage(300, 200, 20), 10);
    EXPECT_EQ(0 + decalage_centrage(301, 101, 0), 10);
}

} // namespace
