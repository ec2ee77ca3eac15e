#include "platform/core/large_buffer.h"

#include <atomic>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::size_t whole_huge_pages(std::size_t bytes)
{
    return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
}

// Where each block starts within its first huge page. Blocks aligned alike
// put the same pixel of every integral image and map (and, on a picture
// whose rows span a power of two bytes, the same column of every row) in the
// same sets of the caches: a sweep reading two dozen of them at once then
// evicts its own lines. Successive blocks start one cache line and one 4 KiB
// page further on, so that they fall in different sets; up to 16 KiB, since a
// block that fills its huge pages maps that much more.
std::size_t next_offset()
{
    static std::atomic<std::size_t> count{0};
    constexpr std::size_t step = 4096 + 64;
    constexpr std::size_t span = 16 * 1024;
    return count.fetch_add(1, std::memory_order_relaxed) * step % span;
}

// Bytes mapped for a block of `bytes` that starts `offset` bytes into its
// mapping: whole huge pages, and where the offset pushes the block past them,
// ordinary pages for the rest rather than one more huge page.
std::size_t mapped_bytes(std::size_t bytes, std::size_t offset)
{
    const std::size_t whole = whole_huge_pages(bytes);
    if (offset + bytes <= whole)
        return whole;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return whole + (offset + bytes - whole + page - 1) / page * page;
}

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void note_taken(std::size_t bytes) noexcept
{
    const std::size_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t before = peak.load(std::memory_order_relaxed);
    while (now > before && !peak.compare_exchange_weak(before, now, std::memory_order_relaxed)) {
    }
}

void* map_large(std::size_t bytes)
{
    if (bytes < huge_page_bytes)
        return ::operator new(bytes);
    // Whole huge pages, aligned on one, and advised as such: the kernel then
    // maps them in 2 MiB steps. Without transparent huge pages the advice is
    // refused and the block works as ordinary memory. The block is mapped
    // here rather than taken from the heap so that releasing it gives its
    // pages back at once: a freed heap block can stay resident, and the next
    // peak then stands on top of it.
    if (bytes > std::size_t(-1) - 2 * huge_page_bytes)
        throw std::bad_alloc();
    const std::size_t offset = next_offset();
    const std::size_t size = mapped_bytes(bytes, offset);
    void* mapped = ::mmap(nullptr, size + huge_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    // The aligned part is kept; the margins before and after it go.
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
    const std::size_t before = aligned - start;
    if (before > 0)
        ::munmap(mapped, before);
    // before < huge_page_bytes, so some margin is always left after the block.
    ::munmap(reinterpret_cast<void*>(aligned + size), huge_page_bytes - before);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned + offset);
}

void unmap_large(void* block, std::size_t bytes) noexcept
{
    if (bytes < huge_page_bytes)
        ::operator delete(block);
    else {
        // The mapping starts on the huge page the block starts in.
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::size_t offset = start % huge_page_bytes;
        ::munmap(reinterpret_cast<void*>(start - offset), mapped_bytes(bytes, offset));
    }
}

}  // namespace

std::size_t large_bytes_held() noexcept
{
    return held.load(std::memory_order_relaxed);
}

std::size_t large_bytes_peak() noexcept
{
    return peak.load(std::memory_order_relaxed);
}

void reset_large_peak() noexcept
{
    peak.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void* allocate_large(std::size_t bytes)
{
    void* block = map_large(bytes);
    note_taken(bytes);
    return block;
}

void release_large(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    held.fetch_sub(bytes, std::memory_order_relaxed);
    unmap_large(block, bytes);
}
