#pragma once
// Storage for whole-picture working buffers (integral images, maps, masks).
//
// Differences from std::vector's own storage, for speed and memory on large
// pictures: blocks of 2 MiB and more are mapped on their own in huge pages,
// which cuts the page faults of a freshly allocated buffer by a factor of
// 512, and leave the process as soon as they are released; and resizing does
// not value-initialise, so a buffer that is written in full before it is
// read is not first filled with zeros. New elements of a resize are
// indeterminate: only use LargeVector for buffers every reader finds written.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Blocks of this size and more are mapped in huge pages; smaller ones come
// from the heap.
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

// At least `bytes` of storage aligned for any scalar type (on a huge page
// from huge_page_bytes up); throws std::bad_alloc. Release with
// release_large and the same size.
void* allocate_large(std::size_t bytes);
void release_large(void* block, std::size_t bytes) noexcept;

// Bytes of the blocks allocate_large gave and release_large has not taken
// back, and the most there were since the last reset_large_peak (or the
// start): what a process's working buffers hold, for checking the estimates
// that size its work by memory.
std::size_t large_bytes_held() noexcept;
std::size_t large_bytes_peak() noexcept;
void reset_large_peak() noexcept;

// Storage in blocks of allocate_large; elements initialised as std::vector's
// own allocator does.
template <typename T>
struct LargePagesAllocator {
    using value_type = T;

    LargePagesAllocator() = default;
    template <typename U>
    LargePagesAllocator(const LargePagesAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocate_large(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { release_large(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargePagesAllocator<U>&) const noexcept
    {
        return true;
    }
};

// The same storage; default construction leaves trivial elements
// uninitialised.
template <typename T>
struct LargeAllocator : LargePagesAllocator<T> {
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;
// A std::vector in every way but its storage: for whole-picture buffers whose
// code relies on resize and construction clearing them.
template <typename T>
using MappedVector = std::vector<T, LargePagesAllocator<T>>;

