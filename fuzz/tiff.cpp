// TIFF pictures through libtiff, as the import decodes them: damaged data
// and strips that cannot hold the declared size are refused.

#include "fuzz/picture_decoder.h"

namespace {

// A little-endian TIFF of one strip: 8-bit RGB or grey, uncompressed
// (compression 1) or PackBits (32773) in its simplest form, literal runs.
zent_fuzz::Bytes tiff(int largeur, int hauteur, int echantillons, std::uint16_t compression)
{
    zent_fuzz::Bytes pixels;
    const std::size_t ligne = static_cast<std::size_t>(largeur) * static_cast<std::size_t>(echantillons);
    for (int y = 0; y < hauteur; ++y) {
        if (compression == 32773)
            pixels.push_back(static_cast<std::uint8_t>(ligne - 1));
        for (std::size_t x = 0; x < ligne; ++x)
            pixels.push_back(static_cast<std::uint8_t>(x * 23 + static_cast<std::size_t>(y) * 41));
    }
    zent_fuzz::Bytes b = {'I', 'I', 42, 0};
    auto u16 = [&](std::uint32_t v) { b.push_back(v & 0xFF); b.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const std::uint16_t entrees = 10;
    const std::uint32_t repertoire = 8;
    const std::uint32_t bits = repertoire + 2 + entrees * 12 + 4;
    const std::uint32_t donnees = bits + 6;
    u32(repertoire);
    u16(entrees);
    auto entree = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t n, std::uint32_t v) {
        u16(tag); u16(type); u32(n); u32(v);
    };
    entree(256, 3, 1, static_cast<std::uint32_t>(largeur));
    entree(257, 3, 1, static_cast<std::uint32_t>(hauteur));
    entree(258, 3, static_cast<std::uint32_t>(echantillons), echantillons == 3 ? bits : 8);
    entree(259, 3, 1, compression);
    entree(262, 3, 1, echantillons == 3 ? 2 : 1);
    entree(273, 4, 1, donnees);
    entree(277, 3, 1, static_cast<std::uint32_t>(echantillons));
    entree(278, 3, 1, static_cast<std::uint32_t>(hauteur));
    entree(279, 4, 1, static_cast<std::uint32_t>(pixels.size()));
    entree(284, 3, 1, 1);
    u32(0);
    for (int k = 0; k < 3; ++k)
        u16(8);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::check_decoder(decode_tiff, data, size);
}

ZENT_FUZZ_SEEDS()
{
    return {tiff(6, 5, 3, 1), tiff(7, 3, 1, 1), tiff(5, 4, 3, 32773)};
}
