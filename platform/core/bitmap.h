#pragma once
// The device-independent bitmap headers of the original platform, with their
// exact field widths and order. Images keep the info header as it is written
// into BMP files; nothing here depends on the host's struct packing.

#include "platform/core/types.h"

#include <cstdint>

using LONG = std::int32_t;

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;  // negative: rows stored top-down
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the info header is 40 bytes on file");

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;

// The 14-byte file header is not a struct: its 4-byte fields sit at offsets
// 2, 6 and 10, so it is always read and written field by field.
constexpr int BMP_FILE_HEADER_SIZE = 14;
