/*
 * Builds and splits integers one byte at a time, lowest byte first, so neither the host's byte
 * order nor the alignment of p matters; the caller guarantees 2 or 4 readable bytes.
 */
#pragma once
// Little-endian fields of file headers, read from and appended to byte buffers.

#include <cstdint>
#include <vector>

inline std::uint16_t lit_u16_le(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t lit_u32_le(const unsigned char* p)
{
    // Each byte is widened before its shift: a plain int shifted by 24 could reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t lit_i32_le(const unsigned char* p)
{
    return static_cast<std::int32_t>(lit_u32_le(p));
}

inline void ajoute_u16_le(std::vector<unsigned char>& o, std::uint32_t v)
{
    o.push_back(static_cast<unsigned char>(v & 0xFF));
    o.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

inline void ajoute_u32_le(std::vector<unsigned char>& o, std::uint32_t v)
{
    ajoute_u16_le(o, v & 0xFFFF);
    ajoute_u16_le(o, v >> 16);
}
