#pragma once
// The widest double-precision vectors the processor offers, checked once at
// run time. The analysis uses them only for operations that IEEE rounds the
// same in every width (add, multiply, divide, square root, no fused
// multiply-add), so every width gives the same results to the bit; tests cap
// the width to check exactly that.

namespace platform {

// Doubles per vector: 2 (SSE2, always there on x86-64), 4 (AVX2), 8 (AVX-512 F
// and DQ).
enum class VectorWidth { w2 = 2, w4 = 4, w8 = 8 };

// The widest width the processor has, within the current cap.
VectorWidth vector_width();

// Caps vector_width() while it lives (for tests and benches: compare widths).
class VectorWidthCap {
public:
    explicit VectorWidthCap(VectorWidth cap);
    ~VectorWidthCap();
    VectorWidthCap(const VectorWidthCap&) = delete;
    VectorWidthCap& operator=(const VectorWidthCap&) = delete;

private:
    int m_previous;
};

} // namespace platform
