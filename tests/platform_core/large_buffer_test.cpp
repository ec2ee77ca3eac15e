#include "platform/core/large_buffer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// True when no page of [debut, fin) is mapped. Nothing here allocates, so
// another mapping cannot have taken the range since it was released.
bool rien_de_mappe(std::uintptr_t debut, std::uintptr_t fin)
{
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    unsigned char etat = 0;
    for (std::uintptr_t a = debut; a < fin; a += page)
        if (::mincore(reinterpret_cast<void*>(a), page, &etat) == 0 || errno != ENOMEM)
            return false;
    return true;
}

// Releasing a block unmaps all it mapped, the margin its start moved into
// and the rest of its last huge page included: taking and releasing blocks of
// many sizes leaves nothing of them mapped. A block that its margin pushes
// past its whole huge pages ends on an ordinary page: what lies beyond that
// page was never the block's, and another mapping may sit there.
TEST(LargeBuffer, ReleasedBlocksLeaveNoMappingBehind)
{
    for (int k = 0; k < 64; ++k) {
        SCOPED_TRACE(k);
        const std::size_t octets = (std::size_t(1 + k % 5) << 21) + (k % 3 == 0 ? 0 : std::size_t(k) * 4096 + 8);
        auto* p = static_cast<unsigned char*>(allocate_large(octets));
        p[0] = 1;
        p[octets - 1] = 3;
        const auto debut = reinterpret_cast<std::uintptr_t>(p) / huge_page_bytes * huge_page_bytes;
        const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const std::uintptr_t bout = reinterpret_cast<std::uintptr_t>(p) + octets;
        const std::uintptr_t pages_entieres = (octets + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
        const auto fin = bout <= debut + pages_entieres ? debut + pages_entieres : (bout + page - 1) / page * page;
        release_large(p, octets);
        EXPECT_TRUE(rien_de_mappe(debut, fin));
    }
}

} // namespace

namespace {

// The account of the blocks held: small blocks from the heap and mapped ones
// alike, each counted by its size while it is held; the peak keeps the most
// until it is reset to what is held then.
TEST(LargeBuffer, HeldAndPeakBytesFollowTheBlocks)
{
    const std::size_t petit = 1000, grand = (std::size_t(3) << 20) + 12345;
    const std::size_t depart = large_bytes_held();
    reset_large_peak();
    void* a = allocate_large(grand);
    void* b = allocate_large(petit);
    EXPECT_EQ(large_bytes_held(), depart + grand + petit);
    release_large(a, grand);
    EXPECT_EQ(large_bytes_held(), depart + petit);
    EXPECT_EQ(large_bytes_peak(), depart + grand + petit);
    reset_large_peak();
    EXPECT_EQ(large_bytes_peak(), depart + petit);
    void* c = allocate_large(petit);
    release_large(c, petit);
    EXPECT_EQ(large_bytes_peak(), depart + 2 * petit);
    release_large(b, petit);
    release_large(nullptr, grand);
    EXPECT_EQ(large_bytes_held(), depart);
}

}  // namespace
