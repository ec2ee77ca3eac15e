#include "platform/core/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace {

std::size_t whole_huge_pages(std::size_t bytes)
{
    return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
}

}  // namespace

void* allocate_large(std::size_t bytes)
{
    if (bytes < huge_page_bytes)
        return ::operator new(bytes);
    // Whole huge pages, aligned on one, and advised as such: the kernel then
    // maps them in 2 MiB steps. Without transparent huge pages the advice is
    // refused and the block works as ordinary memory. The block is mapped
    // here rather than taken from the heap so that releasing it gives its
    // pages back at once: a freed heap block can stay resident, and the next
    // peak then stands on top of it.
    const std::size_t size = whole_huge_pages(bytes);
    if (size < bytes || size > std::size_t(-1) - huge_page_bytes)
        throw std::bad_alloc();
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
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void release_large(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    if (bytes < huge_page_bytes)
        ::operator delete(block);
    else
        ::munmap(block, whole_huge_pages(bytes));
}
