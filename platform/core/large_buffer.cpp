#include "platform/core/large_buffer.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {

constexpr std::size_t huge_page = std::size_t(2) << 20;

}  // namespace

void* allocate_large(std::size_t bytes)
{
    if (bytes < huge_page)
        return ::operator new(bytes);
    // Whole huge pages, aligned on one, and advised as such: the kernel then
    // maps them in 2 MiB steps. Without transparent huge pages the advice is
    // refused and the block works as ordinary memory.
    const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
    if (size < bytes)
        throw std::bad_alloc();
    void* block = std::aligned_alloc(huge_page, size);
    if (block == nullptr)
        throw std::bad_alloc();
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void release_large(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes < huge_page)
        ::operator delete(block);
    else
        std::free(block);
}
