// BMP pictures: the header checks and the pixel formats of the reader.

#include "analysis/image/decodage.h"
#include "fuzz/fuzz_target.h"

ZENT_FUZZ_TARGET(data, size)
{
    ImageDecodee image;
    // A refused picture simply ends the run. One the decoder accepts must hold exactly three bytes
    // per pixel with no row padding; both dimensions are widened before the product so that large
    // ones do not overflow an int.
    if (decode_bmp(data, size, image) &&
        image.bgr.size() != static_cast<std::size_t>(image.largeur) * static_cast<std::size_t>(image.hauteur) * 3)
        __builtin_trap();
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    // 2 x 2 pictures at 24 bits (rows padded to 4 bytes) and 8 bits with a palette.
    auto bmp = [](std::uint16_t bits, std::uint32_t couleurs, std::size_t octets_pixels) {
        // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
        // palette entry: at 54 without a palette, at 54 + 256 * 4 = 1078 with 256 colours.
        const std::uint32_t debut = 14 + 40 + couleurs * 4;
        const std::uint32_t taille = debut + static_cast<std::uint32_t>(octets_pixels);
        zent_fuzz::Bytes b;
        auto u16 = [&](std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
        auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
        b.push_back('B');
        b.push_back('M');
        u32(taille); u32(0); u32(debut);
        u32(40); u32(2); u32(2); u16(1); u16(bits); u32(0); u32(static_cast<std::uint32_t>(octets_pixels));
        u32(2835); u32(2835); u32(couleurs); u32(0);
        for (std::uint32_t i = 0; i < couleurs; ++i)
            u32(i * 0x010101u);
        for (std::size_t i = 0; i < octets_pixels; ++i)
            b.push_back(static_cast<std::uint8_t>(i * 37));
        return b;
    };
    // Each row takes 2 * 3 = 6 bytes padded to 8, so two rows make 16; at 8 bits, 2 bytes padded
    // to 4 make 8.
    graines.push_back(bmp(24, 0, 16));
    graines.push_back(bmp(8, 256, 8));
    graines.push_back(bmp(32, 0, 16));
    return graines;
}
