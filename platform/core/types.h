#pragma once
// Plain value types shared by every layer: colours as 0x00BBGGRR, points,
// sizes and rectangles with the original platform's layout and rules.

#include <algorithm>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr DWORD MAKELONG(int low, int high)
{
    return static_cast<DWORD>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}

struct CSize {
    int cx = 0, cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int x, int y) : cx(x), cy(y) {}
    friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint {
    int x = 0, y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr CPoint operator+(const CSize& s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(const CSize& s) const { return {x - s.cx, y - s.cy}; }
    constexpr CSize operator-(const CPoint& p) const { return {x - p.x, y - p.y}; }
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

// a + b modulo 2^32, as the platform's int arithmetic wraps.
constexpr int wrap_add(int a, unsigned b)
{
    return static_cast<int>(static_cast<unsigned>(a) + b);
}

// Right and bottom are exclusive, as on the original platform.
struct CRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(CPoint tl, CSize s) : left(tl.x), top(tl.y), right(tl.x + s.cx), bottom(tl.y + s.cy) {}
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    // Wrapping round as the platform's own rectangles do, never undefined:
    // rectangles read from files may lie at the ends of the int range.
    constexpr void OffsetRect(int dx, int dy)
    {
        left = wrap_add(left, dx), right = wrap_add(right, dx), top = wrap_add(top, dy), bottom = wrap_add(bottom, dy);
    }
    constexpr void InflateRect(int dx, int dy)
    {
        left = wrap_add(left, 0u - static_cast<unsigned>(dx)), right = wrap_add(right, dx);
        top = wrap_add(top, 0u - static_cast<unsigned>(dy)), bottom = wrap_add(bottom, dy);
    }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};
