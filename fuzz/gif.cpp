// GIF pictures through giflib, as the import decodes them: damaged data,
// frames outside their screen and screens the file cannot hold are refused.

#include "fuzz/picture_decoder.h"

namespace {

// A GIF of one frame covering its screen, a global palette of 4 colours,
// its LZW data in the simplest form: a clear code before every pixel keeps
// the codes 3 bits wide.
zent_fuzz::Bytes gif(int largeur, int hauteur, bool entrelacee)
{
    zent_fuzz::Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    auto u16 = [&](int v) { b.push_back(static_cast<std::uint8_t>(v & 0xFF)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
    u16(largeur);
    u16(hauteur);
    b.insert(b.end(), {0x81, 0, 0});  // a global palette of 2^(1+1) colours
    for (std::uint8_t c : {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255})
        b.push_back(c);
    b.push_back(0x2C);
    u16(0);
    u16(0);
    u16(largeur);
    u16(hauteur);
    b.push_back(entrelacee ? 0x40 : 0);
    b.push_back(2);  // the minimum code size
    std::vector<std::uint8_t> donnees;
    std::uint32_t reserve = 0;
    int bits = 0;
    auto code = [&](std::uint32_t c) {
        reserve |= c << bits;
        bits += 3;
        while (bits >= 8) {
            donnees.push_back(static_cast<std::uint8_t>(reserve & 0xFF));
            reserve >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < largeur * hauteur; ++i) {
        code(4);  // clear
        code(static_cast<std::uint32_t>((i * 7 + i / 3) % 4));
    }
    code(5);  // end
    if (bits > 0)
        donnees.push_back(static_cast<std::uint8_t>(reserve & 0xFF));
    for (std::size_t i = 0; i < donnees.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, donnees.size() - i);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), donnees.begin() + static_cast<long>(i), donnees.begin() + static_cast<long>(i + n));
    }
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::check_decoder(decode_gif, data, size);
}

ZENT_FUZZ_SEEDS()
{
    return {gif(6, 5, false), gif(7, 9, true), gif(4, 4, false)};
}
