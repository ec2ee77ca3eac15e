/*
 * Makes small pictures in memory and encodes them as PNG, GIF, TIFF, JPEG and BMP files in chosen
 * variants, so that tests have image files whose pixels are known. Pixels are held as blue, green,
 * red bytes, row by row from the top without padding, and each writer reorders them for its
 * format. The palette variants share one helper that numbers the colours in order of first
 * appearance and throws when there are too many. PNG, GIF, TIFF and JPEG go through their
 * libraries, while BMP is built byte by byte in memory and needs a separate call to reach a file.
 */
#include "tests/support/image_files.h"
#include "tests/support/files.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>

namespace synthetic {

// A positive `colours` wins over `grey` and gives diagonal stripes of that many colours, all
// distinct up to 256, so the result fits a palette. With 4 colours, blue takes 0, 85, 170, 255,
// green the complement, and red 0, 37, 74, 111. The max() keeps a single colour from dividing by
// zero.
Picture pattern_picture(int width, int height, bool grey, int colours)
{
    Picture p{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* d = p.at(x, y);
            if (colours > 0) {
                const int i = (x + y) % colours;
                d[0] = static_cast<unsigned char>(i * 255 / std::max(1, colours - 1));
                d[1] = static_cast<unsigned char>(255 - d[0]);
                d[2] = static_cast<unsigned char>((i * 37) & 0xFF);
            } else if (grey) {
                // The sum wraps at 256, so larger pictures have sharp edges: pixel (100, 100)
                // gives 300, stored as 44.
                d[0] = d[1] = d[2] = static_cast<unsigned char>((x + 2 * y) & 0xFF);
            } else {
                d[0] = static_cast<unsigned char>((x + 2 * y) & 0xFF);
                d[1] = static_cast<unsigned char>(y & 0xFF);
                d[2] = static_cast<unsigned char>(x & 0xFF);
            }
        }
    return p;
}

// Two gentle ramps without any wrap: blue goes from 40 to 190 across the width, green from 60 to
// 180 down the height, red stays at 180. A width of 4 gives blue 40, 90, 140, 190. A side of 1
// divides by 1 instead of 0 and keeps the ramp's first value.
Picture smooth_picture(int width, int height)
{
    Picture p{width, height, std::vector<unsigned char>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* d = p.at(x, y);
            d[0] = static_cast<unsigned char>(40 + 150 * x / std::max(1, width - 1));
            d[1] = static_cast<unsigned char>(60 + 120 * y / std::max(1, height - 1));
            d[2] = 180;
        }
    return p;
}

namespace {

// The distinct colours of a palette picture and each pixel's index.
struct Palette {
    std::vector<std::array<unsigned char, 3>> colours;  // blue, green, red
    // One entry per pixel, row by row: pixel (x, y) is at y * width + x.
    std::vector<unsigned char> indices;
};

// Colours are numbered as they are first met, so the first pixel's colour has index 0, which
// write_png and write_gif both use. A picture with more than `limit` colours makes it throw
// std::runtime_error rather than return a failure. Indices are bytes, so `limit` must not exceed
// 256.
Palette palette_of(const Picture& picture, size_t limit)
{
    Palette p;
    std::map<std::array<unsigned char, 3>, unsigned char> index;
    for (size_t i = 0; i < picture.bgr.size(); i += 3) {
        const std::array<unsigned char, 3> c = {picture.bgr[i], picture.bgr[i + 1], picture.bgr[i + 2]};
        auto it = index.find(c);
        if (it == index.end()) {
            if (p.colours.size() == limit)
                throw std::runtime_error("too many colours for a palette");
            it = index.emplace(c, static_cast<unsigned char>(p.colours.size())).first;
            p.colours.push_back(c);
        }
        p.indices.push_back(it->second);
    }
    return p;
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

// `alpha` counts only in the forms with an alpha channel; when not empty it holds one byte per
// pixel, row by row, and replaces the computed values. The grey forms take the green byte as the
// grey level, without weighing the three channels. The whole image is packed in memory first, then
// handed to libpng.
bool write_png(const std::filesystem::path& file, const Picture& picture, PngForm form,
               const std::vector<unsigned char>& alpha)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No error handler is given above, so libpng's own one jumps back here when a later call
    // fails, and the function then returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    const int w = picture.width, h = picture.height;
    int type = PNG_COLOR_TYPE_RGB, depth = 8;
    int channels = 3;  // samples per pixel as written
    switch (form) {
    case PngForm::rgb: case PngForm::interlaced: break;
    case PngForm::palette: case PngForm::palette_transparent: type = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
    case PngForm::grey: type = PNG_COLOR_TYPE_GRAY; channels = 1; break;
    case PngForm::grey_4bit: type = PNG_COLOR_TYPE_GRAY; depth = 4; channels = 1; break;
    case PngForm::grey16: type = PNG_COLOR_TYPE_GRAY; depth = 16; channels = 1; break;
    case PngForm::rgb16: depth = 16; break;
    case PngForm::rgba: case PngForm::rgba_transparent: type = PNG_COLOR_TYPE_RGB_ALPHA; channels = 4; break;
    case PngForm::grey_alpha: case PngForm::grey_alpha_transparent:
        type = PNG_COLOR_TYPE_GRAY_ALPHA;
        channels = 2;
        break;
    }
    // Only these forms vary the alpha; plain rgba and grey_alpha carry the channel but stay at 255
    // unless `alpha` is given.
    const bool transparent = form == PngForm::rgba_transparent || form == PngForm::grey_alpha_transparent ||
                             form == PngForm::palette_transparent;
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, type,
                 form == PngForm::interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    Palette palette;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // The palette has to be set before png_write_info, which writes the chunks that come ahead
        // of the pixels. Entries turn from blue first to red first here.
        palette = palette_of(picture, 256);
        std::vector<png_color> entries;
        for (const auto& c : palette.colours)
            entries.push_back({c[2], c[1], c[0]});
        png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
        // A transparency chunk: opaque, or the first colour transparent.
        png_byte alpha[1] = {static_cast<png_byte>(transparent ? 0 : 255)};
        // One entry is enough: palette colours beyond the end of this chunk count as opaque. Index
        // 0 is the colour of the top left pixel, so in the transparent form every pixel of that
        // colour vanishes.
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);

    // libpng works out the packed row size from the header set above: 5 pixels at 4 bits take 20
    // bits, hence 3 bytes. The zero fill matters for that form, which ORs its half bytes in.
    const size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<png_byte> image(row_bytes * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        png_byte* row = &image[row_bytes * static_cast<size_t>(y)];
        for (int x = 0; x < w; ++x) {
            const unsigned char* s = picture.at(x, y);
            // The computed alpha depends on the position alone: pixel (0, 0) gives 0, and (10, 0)
            // gives 310, stored as 54. write_tiff uses the same formula, so both formats carry the
            // same alpha for the same size.
            const unsigned char a = !alpha.empty() ? alpha[static_cast<size_t>(y) * w + x]
                                    : transparent ? static_cast<unsigned char>((x * 31 + y * 17) & 0xFF)  // any alpha
                                                  : 255;
            switch (form) {
            case PngForm::rgb: case PngForm::interlaced:
                row[3 * x] = s[2]; row[3 * x + 1] = s[1]; row[3 * x + 2] = s[0];
                break;
            case PngForm::palette: case PngForm::palette_transparent:
                row[x] = palette.indices[static_cast<size_t>(y) * w + x];
                break;
            case PngForm::grey: row[x] = s[1]; break;
            case PngForm::grey_4bit:
                // Two pixels share a byte, the left one in the high half. Green values 0xB7 then
                // 0x42 keep their top four bits and make 0xB4.
                row[x / 2] = static_cast<png_byte>(row[x / 2] | ((s[1] >> 4) << (x % 2 ? 0 : 4)));
                break;
            // PNG stores 16-bit samples high byte first. Green 200 becomes 200 then 55, that is
            // 51255, so a reader that keeps the high byte finds 200 again, while one that swaps
            // the bytes finds 55.
            case PngForm::grey16: row[2 * x] = s[1]; row[2 * x + 1] = static_cast<png_byte>(255 - s[1]); break;
            case PngForm::rgb16:
                for (int c = 0; c < 3; ++c) {
                    // Red comes first, as s[2 - c] walks the source backwards. The fixed low byte
                    // leaves the 8-bit value in the high one.
                    row[6 * x + 2 * c] = s[2 - c];
                    row[6 * x + 2 * c + 1] = 0x80;
                }
                break;
            case PngForm::rgba: case PngForm::rgba_transparent:
                row[4 * x] = s[2]; row[4 * x + 1] = s[1]; row[4 * x + 2] = s[0]; row[4 * x + 3] = a;
                break;
            case PngForm::grey_alpha: case PngForm::grey_alpha_transparent:
                row[2 * x] = s[1]; row[2 * x + 1] = a;
                break;
            }
        }
    }
    (void)channels;
    // png_write_image needs a pointer to each row at once, because for the interlaced form it goes
    // over the image several times.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        rows[static_cast<size_t>(y)] = &image[row_bytes * static_cast<size_t>(y)];
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a write that fails only then is also reported.
    return std::fclose(f) == 0;
}

bool write_gif(const std::filesystem::path& file, const Picture& picture, bool interlaced)
{
    GifLayout layout;
    layout.interlaced = interlaced;
    return write_gif(file, picture, layout);
}

// A mask in `layout.transparent` has one entry per pixel. A `transparent_colour` takes precedence
// over the mask as the transparent index; pixels hidden by the mask then stay at index 0. Too many
// colours throw, whereas a `transparent_colour` absent from the palette or a giflib error returns
// false.
bool write_gif(const std::filesystem::path& file, const Picture& picture, const GifLayout& layout)
{
    // The colours of the pixels shown; transparent ones take index 0 until marked.
    Picture shown = picture;
    // Masked pixels borrow the first pixel's colour, so colours found only under the mask take no
    // palette room.
    if (!layout.transparent.empty())
        for (size_t i = 0; i < layout.transparent.size(); ++i)
            if (layout.transparent[i])
                std::copy_n(picture.bgr.data(), 3, &shown.bgr[i * 3]);
    // Room for the entries added below.
    Palette palette = palette_of(shown, 256 - (layout.background ? 1 : 0) - (layout.transparent.empty() ? 0 : 1));
    // With both a background and a mask, the picture may use 254 colours; when it uses them all,
    // the background gets index 254 and the transparent entry 255. With neither, the background
    // index stays 0.
    int fond = 0;
    if (layout.background) {
        // The background is added even if the picture already has that colour, so no pixel is
        // drawn with this index.
        fond = static_cast<int>(palette.colours.size());
        palette.colours.push_back(*layout.background);
    }
    int transparent = -1;
    if (layout.transparent_colour) {
        const auto c = std::find(palette.colours.begin(), palette.colours.end(), *layout.transparent_colour);
        // This return comes before the file is opened, so nothing is created or overwritten.
        if (c == palette.colours.end())
            return false;
        transparent = static_cast<int>(c - palette.colours.begin());
        if (!layout.background)
            fond = transparent;
    } else if (!layout.transparent.empty()) {
        // The entry is added after the background's and its black is only a filler: pixels are
        // recognised as transparent by their index, so real black pixels stay visible.
        transparent = static_cast<int>(palette.colours.size());
        palette.colours.push_back({0, 0, 0});
        for (size_t i = 0; i < layout.transparent.size(); ++i)
            if (layout.transparent[i])
                palette.indices[i] = static_cast<unsigned char>(transparent);
        if (!layout.background)
            fond = transparent;
    }
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif)
        return false;
    // giflib wants a power of two palette.
    int size = 2;
    // Five colours lead to a map of 8; the three spare entries stay black.
    while (size < static_cast<int>(palette.colours.size()))
        size *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(size), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.colours.size(); ++i)
        colours[i] = {palette.colours[i][2], palette.colours[i][1], palette.colours[i][0]};
    ColorMapObject* map = GifMakeMapObject(size, colours.data());
    const int ecran_l = layout.screen_width ? layout.screen_width : picture.width;
    const int ecran_h = layout.screen_height ? layout.screen_height : picture.height;
    bool ok = map && EGifPutScreenDesc(gif, ecran_l, ecran_h, 8, fond, map) != GIF_ERROR;
    // The graphic control block applies to the image that follows it, so it has to be written
    // between the screen and the image descriptors.
    if (ok && transparent >= 0) {
        // Graphic control: transparency flag, no delay, the index.
        unsigned char controle[4] = {1, 0, 0, static_cast<unsigned char>(transparent)};
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, controle) != GIF_ERROR;
    }
    // The image has no colour map of its own and so uses the screen's. Its position and size are
    // separate from the screen's, which lets a picture cover only part of the screen.
    ok = ok && EGifPutImageDesc(gif, layout.left, layout.top, picture.width, picture.height, layout.interlaced,
                                nullptr) != GIF_ERROR;
    std::vector<int> rows;
    // giflib stores lines in the order it receives them, so an interlaced file needs its rows
    // sorted into the four passes here. For a height of 10 that is 0, 8, then 4, then 2, 6, then
    // 1, 3, 5, 7, 9.
    if (layout.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
            for (int y = start; y < picture.height; y += step)
                rows.push_back(y);
    } else {
        for (int y = 0; y < picture.height; ++y)
            rows.push_back(y);
    }
    std::vector<GifPixelType> line(static_cast<size_t>(picture.width));
    for (size_t r = 0; r < rows.size() && ok; ++r) {
        // giflib takes the line through a non-const pointer, so each row is passed as a copy and
        // the palette indices stay untouched.
        std::copy_n(&palette.indices[static_cast<size_t>(rows[r]) * picture.width], picture.width, line.data());
        ok = EGifPutLine(gif, line.data(), picture.width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    // The close comes first in the condition so that the file is closed even when an earlier step
    // failed.
    return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

// Sorts the colours into 4096 boxes, 16 steps per channel, keeps the 256 most used boxes and
// paints each pixel with the centre of the nearest one. The result has at most 256 colours and
// suits a palette of that size; a GIF with a background or a mask has room for fewer.
Picture with_256_colours(const Picture& picture)
{
    // The box number holds the top four bits of each channel, blue highest: (200, 100, 30) gives
    // 12, 6, 1, hence 12 * 256 + 6 * 16 + 1 = 3169.
    const auto box = [](const unsigned char* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); };
    std::vector<size_t> counts(4096, 0);
    for (size_t i = 0; i < picture.bgr.size(); i += 3)
        ++counts[static_cast<size_t>(box(&picture.bgr[i]))];
    std::vector<int> order(4096);
    for (int i = 0; i < 4096; ++i)
        order[static_cast<size_t>(i)] = i;
    // The stable sort leaves equally used boxes in number order, so the same picture gives the
    // same colours on each run.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    // Takes one channel back out of a box number, 0 being blue, and returns the middle of its 16
    // values: box 3169 gives 200, 104, 24.
    const auto centre = [](int b, int channel) { return ((b >> (8 - 4 * channel)) & 15) * 16 + 8; };
    std::vector<int> kept;
    // The order is by falling count, so the first empty box ends the list and a picture with few
    // colours keeps fewer than 256.
    for (int i = 0; i < 256 && counts[static_cast<size_t>(order[static_cast<size_t>(i)])] > 0; ++i)
        kept.push_back(order[static_cast<size_t>(i)]);
    // Each box's nearest kept colour, once.
    std::vector<int> nearest(4096);
    for (int b = 0; b < 4096; ++b) {
        long best = -1;
        for (int k : kept) {
            long d = 0;
            for (int c = 0; c < 3; ++c)
                d += (centre(b, c) - centre(k, c)) * (centre(b, c) - centre(k, c));
            // A kept box finds itself at distance 0. On a tie the strict comparison leaves the
            // earlier box, which is used at least as much.
            if (best < 0 || d < best) {
                best = d;
                nearest[static_cast<size_t>(b)] = k;
            }
        }
    }
    // Every pixel moves to a box centre, even when the picture had few colours to begin with.
    Picture q = picture;
    for (size_t i = 0; i < q.bgr.size(); i += 3) {
        const int k = nearest[static_cast<size_t>(box(&q.bgr[i]))];
        for (int c = 0; c < 3; ++c)
            q.bgr[i + static_cast<size_t>(c)] = static_cast<unsigned char>(centre(k, c));
    }
    return q;
}

// Each form sets its tags before its first scanline or tile, since libtiff lays out the file from
// them. A palette picture with more than 256 colours throws.
bool write_tiff(const std::filesystem::path& file, const Picture& picture, TiffForm form)
{
    TIFF* tif = TIFFOpen(file.c_str(), "w");
    if (!tif)
        return false;
    const int w = picture.width, h = picture.height;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    bool ok = true;
    if (form == TiffForm::grey16) {
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
        std::vector<std::uint16_t> row(static_cast<size_t>(w));
        for (int y = 0; y < h && ok; ++y) {
            // Multiplying by 257 repeats the byte in both halves and stretches 0-255 exactly over
            // 0-65535: 200 becomes 51400, or 0xC8C8. The row holds native integers, and libtiff
            // deals with the file's byte order.
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = static_cast<std::uint16_t>(picture.at(x, y)[1] * 257);
            ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
        }
    } else if (form == TiffForm::palette) {
        const Palette palette = palette_of(picture, 256);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
        // For 8 bits per sample libtiff reads 256 values from each table, however few colours
        // there are, so the tables have full size and the unused entries stay 0. The bit depth
        // must therefore be set before the colour map.
        std::vector<std::uint16_t> r(256), g(256), b(256);
        for (size_t i = 0; i < palette.colours.size(); ++i) {
            r[i] = static_cast<std::uint16_t>(palette.colours[i][2] * 257);
            g[i] = static_cast<std::uint16_t>(palette.colours[i][1] * 257);
            b[i] = static_cast<std::uint16_t>(palette.colours[i][0] * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        for (int y = 0; y < h && ok; ++y) {
            std::vector<unsigned char> row(palette.indices.begin() + static_cast<long>(y) * w,
                                           palette.indices.begin() + static_cast<long>(y + 1) * w);
            ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
        }
    } else if (form == TiffForm::rgba_transparent) {
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        // Unassociated alpha means that the colours are stored as they are, not multiplied by the
        // alpha.
        const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
        std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
        for (int y = 0; y < h && ok; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char* px = picture.at(x, y);
                unsigned char* d = &row[static_cast<size_t>(x) * 4];
                d[0] = px[2], d[1] = px[1], d[2] = px[0];
                d[3] = static_cast<unsigned char>((x * 31 + y * 17) & 0xFF);
            }
            ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
        }
    } else {
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        if (form == TiffForm::rgb_deflate)
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        // The quality tag belongs to the JPEG codec and is known only once that compression is
        // selected, hence this order. JPEG is lossy, so the pixels read back may differ slightly.
        if (form == TiffForm::rgb_jpeg) {
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
        }
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            rgb[i] = picture.bgr[i + 2];
            rgb[i + 1] = picture.bgr[i + 1];
            rgb[i + 2] = picture.bgr[i];
        }
        if (form == TiffForm::rgb_tiled) {
            // TIFF requires tile sides that are multiples of 16.
            const int tile = 16;
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
            TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
            std::vector<unsigned char> buffer(static_cast<size_t>(tile) * tile * 3);
            for (int ty = 0; ty < h && ok; ty += tile)
                for (int tx = 0; tx < w && ok; tx += tile) {
                    // Tiles at the right and bottom edges are written whole: a width of 40 takes
                    // three, the last with 8 columns of picture and 8 of padding. Clearing the
                    // buffer keeps the previous tile's pixels out of that padding.
                    std::fill(buffer.begin(), buffer.end(), 0);
                    for (int y = ty; y < std::min(h, ty + tile); ++y)
                        for (int x = tx; x < std::min(w, tx + tile); ++x)
                            for (int c = 0; c < 3; ++c)
                                buffer[(static_cast<size_t>(y - ty) * tile + (x - tx)) * 3 + c] =
                                    rgb[(static_cast<size_t>(y) * w + x) * 3 + c];
                    ok = TIFFWriteTile(tif, buffer.data(), static_cast<std::uint32_t>(tx),
                                       static_cast<std::uint32_t>(ty), 0, 0) >= 0;
                }
        } else {
            // JPEG compresses blocks of 8 rows, so the strip height has to stay a multiple of 8
            // for the form that shares this path.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16);
            for (int y = 0; y < h && ok; ++y)
                ok = TIFFWriteScanline(tif, &rgb[static_cast<size_t>(y) * w * 3], static_cast<std::uint32_t>(y), 0) >= 0;
        }
    }
    TIFFClose(tif);
    return ok;
}

// The grey form stores the green byte alone. A false result means that the file could not be
// opened or closed.
bool write_jpeg(const std::filesystem::path& file, const Picture& picture, bool grey, int quality, bool progressive)
{
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = grey ? 1 : 3;
    // This libjpeg-turbo colour space accepts blue-first pixels, so rows need no reordering. It
    // must be set before jpeg_set_defaults, which chooses the stored colour space from it; the
    // quality and progression then adjust those defaults.
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is why the loop has no counter of its
    // own.
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        if (grey)
            for (int x = 0; x < picture.width; ++x)
                row[static_cast<size_t>(x)] = picture.at(x, y)[1];
        else
            std::copy(picture.at(0, y), picture.at(0, y) + picture.width * 3, row.begin());
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

namespace {

// BMP numbers are stored low byte first: 0x1234 becomes 0x34, 0x12. put32 builds on this, low half
// first.
void put16(std::vector<unsigned char>& o, unsigned v)
{
    o.push_back(static_cast<unsigned char>(v & 0xFF));
    o.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& o, std::uint32_t v)
{
    put16(o, v & 0xFFFF);
    put16(o, v >> 16);
}

// The file header and the first 40 bytes of the info header (`header`
// bytes in all); the rows start at `offset`, each `stride` bytes.
std::vector<unsigned char> bmp_headers(std::uint32_t offset, std::uint32_t header, int w, int h, unsigned bits,
                                       std::uint32_t compression, std::uint32_t stride, std::uint32_t colours)
{
    // A negative height marks rows stored from the top down; the size of the pixel data needs its
    // absolute value.
    const std::uint32_t rows = stride * static_cast<std::uint32_t>(h < 0 ? -h : h);
    std::vector<unsigned char> o;
    o.push_back('B');
    o.push_back('M');
    put32(o, offset + rows);
    put32(o, 0);
    put32(o, offset);
    put32(o, header);
    put32(o, static_cast<std::uint32_t>(w));
    put32(o, static_cast<std::uint32_t>(h));
    put16(o, 1);
    put16(o, bits);
    put32(o, compression);
    put32(o, rows);
    // The resolution is in pixels per metre, across then down; 2835 is about 72 per inch.
    put32(o, 2835);
    put32(o, 2835);
    put32(o, colours);
    put32(o, 0);
    return o;
}

}  // namespace

// The parts follow in file order: 54 bytes of headers, then the colour masks or the palette, then
// the rows. The palette forms throw beyond 256 or 16 colours.
std::vector<unsigned char> bmp_bytes(const Picture& picture, BmpForm form)
{
    const int w = picture.width, h = picture.height;
    int bits = 24;
    std::uint32_t compression = 0;
    Palette palette;
    switch (form) {
    case BmpForm::bgr24_bottom_up: case BmpForm::bgr24_top_down: break;
    case BmpForm::bgr32: bits = 32; break;
    case BmpForm::palette8: bits = 8; palette = palette_of(picture, 256); break;
    case BmpForm::palette4: bits = 4; palette = palette_of(picture, 16); break;
    // Compression 3 announces that colour masks follow the header.
    case BmpForm::rgb565: bits = 16; compression = 3; break;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits fill 15 bytes and take 16.
    const std::uint32_t stride = static_cast<std::uint32_t>((w * bits + 31) / 32 * 4);
    // This must match the bytes added below, three masks or four bytes per colour, or the header
    // would point at the wrong start for the rows.
    const std::uint32_t extra = form == BmpForm::rgb565 ? 12 : static_cast<std::uint32_t>(palette.colours.size() * 4);
    const std::uint32_t offset = 54 + extra;
    std::vector<unsigned char> o = bmp_headers(offset, 40, w, form == BmpForm::bgr24_top_down ? -h : h,
                                               static_cast<unsigned>(bits), compression, stride,
                                               static_cast<std::uint32_t>(palette.colours.size()));
    if (form == BmpForm::rgb565) {
        put32(o, 0xF800);
        put32(o, 0x07E0);
        put32(o, 0x001F);
    }
    for (const auto& c : palette.colours) {
        o.push_back(c[0]);
        o.push_back(c[1]);
        o.push_back(c[2]);
        o.push_back(0);
    }
    for (int row = 0; row < h; ++row) {
        // Unless the form is top-down, the picture's last row is written first.
        const int y = form == BmpForm::bgr24_top_down ? row : h - 1 - row;
        std::vector<unsigned char> line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const unsigned char* s = picture.at(x, y);
            switch (form) {
            case BmpForm::bgr24_bottom_up: case BmpForm::bgr24_top_down:
                std::copy(s, s + 3, &line[static_cast<size_t>(3 * x)]);
                break;
            case BmpForm::bgr32:
                std::copy(s, s + 3, &line[static_cast<size_t>(4 * x)]);
                // The fourth byte is padding here, not alpha; being neither 0 nor 255, it shows up
                // in a reader that uses it.
                line[static_cast<size_t>(4 * x + 3)] = 0x55;
                break;
            case BmpForm::palette8: line[static_cast<size_t>(x)] = palette.indices[static_cast<size_t>(y) * w + x]; break;
            case BmpForm::palette4:
                line[static_cast<size_t>(x / 2)] |= static_cast<unsigned char>(
                    palette.indices[static_cast<size_t>(y) * w + x] << (x % 2 ? 0 : 4));
                break;
            case BmpForm::rgb565: {
                // Red 255, green 128, blue 8 become 31, 32, 1, packed as 0xFC01 and stored as
                // 0x01, 0xFC.
                const unsigned v = ((s[2] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[0] >> 3);
                line[static_cast<size_t>(2 * x)] = static_cast<unsigned char>(v & 0xFF);
                line[static_cast<size_t>(2 * x + 1)] = static_cast<unsigned char>(v >> 8);
                break;
            }
            }
        }
        o.insert(o.end(), line.begin(), line.end());
    }
    return o;
}

// `alpha` must hold one byte per pixel, row by row; unlike in write_png, an empty one is not
// accepted. Rows are stored from the bottom up in every form.
std::vector<unsigned char> bmp_bytes(const Picture& picture, const std::vector<unsigned char>& alpha, BmpAlphaForm form)
{
    const int w = picture.width, h = picture.height;
    const bool bits16 = form == BmpAlphaForm::v5_a1r5g5b5;
    const std::uint32_t header = form == BmpAlphaForm::v3 ? 56
                                 : form == BmpAlphaForm::v4 ? 108
                                 : form == BmpAlphaForm::alpha_bitfields ? 40
                                                                          : 124;
    // Red, green, blue and alpha masks.
    std::array<std::uint32_t, 4> masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    if (form == BmpAlphaForm::v5_alpha_low)
        masks = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (bits16)
        masks = {0x7C00u, 0x03E0u, 0x001Fu, 0x8000u};
    // v5_rgb says 0, plain pixels, although its header still carries the masks; 6 stands for masks
    // that include alpha after a 40-byte header.
    const std::uint32_t compression = form == BmpAlphaForm::v5_rgb ? 0 : form == BmpAlphaForm::alpha_bitfields ? 6 : 3;
    const std::uint32_t bits = bits16 ? 16 : 32;
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * bits + 31) / 32 * 4;
    const std::uint32_t offset = 14 + header + (form == BmpAlphaForm::alpha_bitfields ? 16 : 0);
    std::vector<unsigned char> o = bmp_headers(offset, header, w, h, bits, compression, stride, 0);
    // The masks land at byte 54 in every form: inside the longer headers, but after the 40-byte
    // one, which is why only that form adds 16 to the offset.
    for (const std::uint32_t m : masks)
        put32(o, m);
    if (header >= 108) {
        put32(o, 0x73524742u);  // LCS_sRGB
        // The header is filled up to the offset announced above, byte 122 for v4 and 138 for the
        // v5 forms, where the rows begin.
        o.resize(14 + header, 0);  // end points, gamma, and the V5 intent and profile
    }
    // A 5-bit channel of the 16-bit form, the nearest to `v`.
    const auto cinq = [](unsigned v) { return (v * 31 + 127) / 255; };
    // Shifts a value up to the lowest set bit of its mask: 16 under 0x03E0 moves by 5 bits and
    // gives 0x0200.
    const auto masked = [](std::uint32_t mask, unsigned v) {
        return (static_cast<std::uint32_t>(v) << std::countr_zero(mask)) & mask;
    };
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        std::vector<unsigned char> line(stride, 0);
        for (int x = 0; x < w; ++x) {
            const unsigned char* s = picture.at(x, y);
            const unsigned a = alpha[static_cast<size_t>(y) * w + x];
            // With a single alpha bit, only 255 counts as opaque; 254 already gives 0.
            if (bits16) {
                const std::uint32_t v = masked(masks[0], cinq(s[2])) | masked(masks[1], cinq(s[1])) |
                                        masked(masks[2], cinq(s[0])) | (a == 255 ? masks[3] : 0);
                line[static_cast<size_t>(2 * x)] = static_cast<unsigned char>(v & 0xFF);
                line[static_cast<size_t>(2 * x + 1)] = static_cast<unsigned char>(v >> 8);
                continue;
            }
            const std::uint32_t v =
                masked(masks[0], s[2]) | masked(masks[1], s[1]) | masked(masks[2], s[0]) | masked(masks[3], a);
            // Low byte first, the usual masks give blue, green, red, alpha in the file, and
            // v5_alpha_low gives alpha, blue, green, red.
            for (int k = 0; k < 4; ++k)
                line[static_cast<size_t>(4 * x + k)] = static_cast<unsigned char>(v >> (8 * k));
        }
        o.insert(o.end(), line.begin(), line.end());
    }
    return o;
}

// A file that cannot be opened leaves the stream failed, so the write does nothing and false is
// returned.
bool write_bytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<unsigned char> read_bytes(const std::filesystem::path& file)
{
    // Each char converts modulo 256, so a byte 0xFF comes back as 255 even where char is signed.
    const std::string bytes = read_file(file);
    return {bytes.begin(), bytes.end()};
}

}  // namespace synthetic
