#pragma once
// Integral image of a plane's squared bytes in little more than 4 bytes a
// pixel rather than 8: the low 32 bits of each sum, and the bits above them
// (one byte: the sums of a picture the detector accepts, at most 16,843,009
// pixels of 255², stay below 2^40) only at the first pixel of each block of
// 2^pas consecutive pixels of a row. A sum less than 2^32 above its block's
// first one is that one plus the difference of their low words; pas is chosen
// so that every pixel of a block is (see IntegraleCarres::dimensionne). A box sum
// read through the view is the exact 64-bit one; a box of at most
// 66,051 pixels sums below 2^32, and the low words alone give it.

#include "platform/core/large_buffer.h"

#include <cstddef>
#include <cstdint>

using somme_carres = std::uint64_t;

// Read access to the sums, by pixel index.
struct VueCarres {
    const std::uint32_t* bas = nullptr;
    const std::uint8_t* haut = nullptr;
    int pas = 0;

    somme_carres operator[](std::ptrdiff_t i) const
    {
        const std::ptrdiff_t debut = i >> pas << pas;
        const somme_carres premiere = somme_carres(haut[i >> pas]) << 32 | bas[debut];
        return premiere + std::uint32_t(bas[i] - bas[debut]);
    }
};

// Pixels whose squares sum below 2^32 whatever their bytes.
constexpr long long k_pixels_carres_courts = 66051;

// The blocks of the squares' high bytes on a largeur x hauteur picture, as
// 2^pas pixels: blocks that divide the rows, at most 64 pixels, on pictures
// whose rows' running sums stay below 2^32 and where 255² (2^(pas+1) - 1)
// hauteur is below 2^32: along a row, from a block's first pixel to the end of
// the next block, the sum grows by less than that (the vector sweeps read
// pixels past their block's end from its first sum).
// Otherwise (an odd width, rows of over 66,051 pixels, over 22,016 rows)
// 0: every pixel keeps its own high byte.
inline int pas_carres(int largeur, int hauteur)
{
    int pas = 0;
    if (largeur <= k_pixels_carres_courts)
        while (pas < 6 && largeur % (2 << pas) == 0 && 65025LL * ((4LL << pas) - 1) * hauteur < (1LL << 32))
            ++pas;
    return pas;
}

// Bytes of one plane's squares on a largeur x hauteur picture.
inline std::size_t octets_carres(int largeur, int hauteur)
{
    const std::size_t n = std::size_t(largeur) * std::size_t(hauteur);
    return n * sizeof(std::uint32_t) + (n >> pas_carres(largeur, hauteur));
}

class IntegraleCarres {
public:
    // Sized for a largeur x hauteur picture (see pas_carres); new entries
    // are indeterminate until written.
    void dimensionne(int largeur, int hauteur)
    {
        m_pas = pas_carres(largeur, hauteur);
        const std::size_t n = std::size_t(largeur) * std::size_t(hauteur);
        m_bas.resize(n);
        m_haut.resize(n >> m_pas);
    }
    // Storage for n pixels, taken now (the high bytes of blocks of 16).
    void reserve(std::size_t n)
    {
        m_bas.reserve(n);
        m_haut.reserve((n >> 4) + 1);
    }
    // Gives the storage back.
    void libere()
    {
        LargeVector<std::uint32_t>().swap(m_bas);
        LargeVector<std::uint8_t>().swap(m_haut);
    }
    std::size_t size() const { return m_bas.size(); }
    std::size_t octets() const { return m_bas.capacity() * sizeof(std::uint32_t) + m_haut.capacity(); }
    int pas() const { return m_pas; }
    somme_carres operator[](std::size_t i) const { return vue()[std::ptrdiff_t(i)]; }
    VueCarres vue() const { return {m_bas.data(), m_haut.data(), m_pas}; }
    std::uint32_t* bas() { return m_bas.data(); }
    std::uint8_t* haut() { return m_haut.data(); }

private:
    LargeVector<std::uint32_t> m_bas;
    LargeVector<std::uint8_t> m_haut;
    int m_pas = 0;
};
