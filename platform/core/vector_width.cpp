/*
 * Detects the processor's vector width on the first call, keeps it for the rest of the run, and
 * limits each answer to a process-wide cap that a scoped object sets and puts back.
 */
#include "platform/core/vector_width.h"

#include <atomic>

namespace platform {
namespace {

int processor_width()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        return 8;
    if (__builtin_cpu_supports("avx2"))
        return 4;
#endif
    return 2;
}

std::atomic<int> g_cap{8};

} // namespace

VectorWidth vector_width()
{
    static const int width = processor_width();
    const int cap = g_cap.load(std::memory_order_relaxed);
    // With AVX2 and a cap of 8 the answer is 4; with a cap of 2 it is 2.
    return static_cast<VectorWidth>(width < cap ? width : cap);
}

VectorWidthCap::VectorWidthCap(VectorWidth cap) : m_previous(g_cap.exchange(static_cast<int>(cap))) {}

VectorWidthCap::~VectorWidthCap()
{
    g_cap.store(m_previous);
}

} // namespace platform
