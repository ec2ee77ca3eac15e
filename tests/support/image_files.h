#pragma once
// Picture files of every form the import must read, written with the codec
// libraries directly (BMP by hand), independently of the program's writers.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace synthetic {

// Packed top-down blue-green-red pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> bgr;
    unsigned char* at(int x, int y) { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
    const unsigned char* at(int x, int y) const { return &bgr[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A picture where each pixel tells where it is: red = x, green = y,
// blue = x + 2 y (each modulo 256). With `grey`, all three channels hold
// x + 2 y. With `colours` > 0 only that many distinct colours are used
// (blue = green = red scaled from (x + y) % colours), for palette files.
Picture pattern_picture(int width, int height, bool grey = false, int colours = 0);
// A smooth picture (slow gradients) for lossy formats.
Picture smooth_picture(int width, int height);

// The alpha forms (rgba, grey_alpha, the palette's transparency chunk) are
// opaque; their "_transparent" twins give pixels an alpha below 255 (the
// palette's first colour fully transparent).
enum class PngForm {
    rgb, palette, grey, grey16, rgb16, rgba, grey_alpha, grey_4bit, interlaced,
    rgba_transparent, grey_alpha_transparent, palette_transparent
};
// rgba_transparent: an alpha channel (unassociated) with pixels below 255.
enum class TiffForm { rgb, rgb_deflate, grey16, palette, rgb_tiled, rgb_jpeg, rgba_transparent };
enum class BmpForm { bgr24_bottom_up, bgr24_top_down, bgr32, palette8, palette4, rgb565 };

// Bitmaps whose pixels carry an alpha: the bit fields of a V3 (56-byte), V4
// or V5 header with an alpha mask, the four masks after a 40-byte header
// (BI_ALPHABITFIELDS), the V5 masks with alpha in the low byte, a V5 header
// naming an alpha mask with BI_RGB compression (where the fourth byte is
// unused), and 16-bit A1R5G5B5 (alpha bit set only for 255, colours reduced
// to 5 bits).
enum class BmpAlphaForm { v3, v4, v5, alpha_bitfields, v5_alpha_low, v5_rgb, v5_a1r5g5b5 };

// Grey and palette forms read the picture's green channel (grey forms) or
// its distinct colours (palette forms, at most 256, 16 for 4-bit). With
// `alpha` (a byte a pixel, top row first) the rgba form's alpha is that.
bool write_png(const std::filesystem::path& file, const Picture& picture, PngForm form,
               const std::vector<unsigned char>& alpha = {});
bool write_tiff(const std::filesystem::path& file, const Picture& picture, TiffForm form);
bool write_jpeg(const std::filesystem::path& file, const Picture& picture, bool grey, int quality = 95,
                bool progressive = false);
// GIF through giflib: the picture's distinct colours (at most 256) as the
// global palette, one frame covering the screen, optionally interlaced.
bool write_gif(const std::filesystem::path& file, const Picture& picture, bool interlaced = false);
// How write_gif lays the picture out.
struct GifLayout {
    bool interlaced = false;
    int screen_width = 0, screen_height = 0;  // 0: the picture's side
    int left = 0, top = 0;                    // the frame on the screen
    // The pixels written with a transparent index (given by a graphic
    // control extension); empty: none.
    std::vector<bool> transparent;
    // A colour of the picture whose palette index the graphic control names
    // transparent (its pixels keep that index and colour); none: no such index.
    std::optional<std::array<unsigned char, 3>> transparent_colour;
    // The screen's background colour (blue, green, red), added to the
    // palette; none: the transparent index when there is one, else index 0.
    std::optional<std::array<unsigned char, 3>> background;
};
bool write_gif(const std::filesystem::path& file, const Picture& picture, const GifLayout& layout);
// The picture in at most 256 colours (the most frequent 4-bit-a-channel
// boxes, each pixel given the nearest of their colours), for GIF files.
Picture with_256_colours(const Picture& picture);
std::vector<unsigned char> bmp_bytes(const Picture& picture, BmpForm form);
// A bottom-up bitmap of `picture` with `alpha` (a byte a pixel, top row first).
std::vector<unsigned char> bmp_bytes(const Picture& picture, const std::vector<unsigned char>& alpha, BmpAlphaForm form);
bool write_bytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> read_bytes(const std::filesystem::path& file);

}  // namespace synthetic
