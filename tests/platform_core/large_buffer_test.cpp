#include "platform/core/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <set>
#include <vector>

namespace {

// Blocks of whole huge pages and of odd sizes, as a picture's integral images
// and maps take them: each one aligned for vectors, usable to its last byte,
// and starting in other cache sets than the blocks taken just before it, so
// that a sweep reading them together does not evict its own lines.
TEST(LargeBuffer, BlocksStayAlignedWholeAndStartInDifferentCacheSets)
{
    const std::vector<std::size_t> tailles = {std::size_t(16) << 20, std::size_t(16) << 20, (std::size_t(5) << 20) + 100,
                                              std::size_t(8) << 20,  std::size_t(2) << 20,  std::size_t(16) << 20};
    std::vector<unsigned char*> blocs;
    std::set<std::uintptr_t> ensembles;
    for (std::size_t octets : tailles) {
        auto* p = static_cast<unsigned char*>(allocate_large(octets));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        p[0] = 1;
        std::memset(p + octets - 4096, 2, 4096);
        EXPECT_EQ(p[octets - 1], 2);
        ensembles.insert(reinterpret_cast<std::uintptr_t>(p) % 4096);
        blocs.push_back(p);
    }
    EXPECT_EQ(ensembles.size(), tailles.size());
    for (std::size_t k = 0; k < blocs.size(); ++k)
        release_large(blocs[k], tailles[k]);
}

// Lines of /proc/self/maps: the process's mappings.
int mappings()
{
    std::ifstream maps("/proc/self/maps");
    std::string ligne;
    int n = 0;
    while (std::getline(maps, ligne))
        ++n;
    return n;
}

// Releasing a block unmaps all it mapped, the margin its start moved into
// included: taking and releasing blocks of many sizes leaves no mapping.
TEST(LargeBuffer, ReleasedBlocksLeaveNoMappingBehind)
{
    const int avant = mappings();
    for (int k = 0; k < 64; ++k) {
        const std::size_t octets = (std::size_t(1 + k % 5) << 21) + (k % 3 == 0 ? 0 : std::size_t(k) * 4096 + 8);
        auto* p = static_cast<unsigned char*>(allocate_large(octets));
        p[0] = 1;
        p[octets - 1] = 3;
        release_large(p, octets);
    }
    EXPECT_EQ(mappings(), avant);
}

} // namespace
