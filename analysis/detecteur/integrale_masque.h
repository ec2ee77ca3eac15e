#pragma once
// Integral image of the dish mask (how many pixels it keeps up to each one)
// in little more than 2 bytes a pixel rather than 4: the low 16 bits of each
// count, and the bits above them only at the first pixel of each block of
// 2^pas consecutive pixels of a row, as the squares' integrals keep theirs
// (see integrale_carres.h). A count read through the view is the exact one;
// a box of at most 65,535 pixels counts below 2^16, and the low words alone
// give it.

#include "platform/core/large_buffer.h"

#include <cstddef>
#include <cstdint>

// Read access to the counts, by pixel index; empty without a mask.
struct VueMasque {
    const std::uint16_t* bas = nullptr;
    const std::uint16_t* haut = nullptr;
    int pas = 0;

    explicit operator bool() const { return bas != nullptr; }
    std::int32_t operator[](std::ptrdiff_t i) const
    {
        const std::ptrdiff_t debut = i >> pas << pas;
        const std::int32_t premiere = std::int32_t(haut[i >> pas]) << 16 | bas[debut];
        return premiere + std::uint16_t(bas[i] - bas[debut]);
    }
};

// Pixels whose count is below 2^16 whatever the mask.
constexpr long long k_pixels_masque_courts = 65535;

// The blocks of the high words on a largeur x hauteur picture, as 2^pas
// pixels: blocks that divide the rows, at most 64 pixels, on pictures whose
// rows hold at most 65,535 pixels and where (2^(pas+1) - 1) hauteur is below
// 2^16: along a row, from a block's first pixel to the end of the next block,
// the count grows by less than that (as for the squares, integrale_carres.h).
// Otherwise 0: every pixel keeps its own high word.
inline int pas_masque(int largeur, int hauteur)
{
    int pas = 0;
    if (largeur <= k_pixels_masque_courts)
        while (pas < 6 && largeur % (2 << pas) == 0 && ((4LL << pas) - 1) * hauteur < (1LL << 16))
            ++pas;
    return pas;
}

// Bytes of the mask's integral on a largeur x hauteur picture.
inline std::size_t octets_masque(int largeur, int hauteur)
{
    const std::size_t n = std::size_t(largeur) * std::size_t(hauteur);
    return (n + (n >> pas_masque(largeur, hauteur))) * sizeof(std::uint16_t);
}

class IntegraleMasque {
public:
    // Sized for a largeur x hauteur picture (see pas_masque); new entries
    // are indeterminate until written.
    void dimensionne(int largeur, int hauteur)
    {
        m_pas = pas_masque(largeur, hauteur);
        const std::size_t n = std::size_t(largeur) * std::size_t(hauteur);
        m_bas.resize(n);
        m_haut.resize(n >> m_pas);
    }
    // Storage for n pixels, taken now (the high words of blocks of 32).
    void reserve(std::size_t n)
    {
        m_bas.reserve(n);
        m_haut.reserve((n >> 5) + 1);
    }
    // Gives the storage back; the integral is empty.
    void libere()
    {
        LargeVector<std::uint16_t>().swap(m_bas);
        LargeVector<std::uint16_t>().swap(m_haut);
        m_pas = 0;
    }
    bool empty() const { return m_bas.empty(); }
    std::size_t size() const { return m_bas.size(); }
    std::size_t octets() const { return (m_bas.capacity() + m_haut.capacity()) * sizeof(std::uint16_t); }
    int pas() const { return m_pas; }
    std::int32_t operator[](std::size_t i) const { return vue()[std::ptrdiff_t(i)]; }
    VueMasque vue() const { return empty() ? VueMasque{} : VueMasque{m_bas.data(), m_haut.data(), m_pas}; }
    std::uint16_t* bas() { return m_bas.data(); }
    std::uint16_t* haut() { return m_haut.data(); }
    bool operator==(const IntegraleMasque& autre) const
    {
        return m_pas == autre.m_pas && m_bas == autre.m_bas && m_haut == autre.m_haut;
    }

private:
    LargeVector<std::uint16_t> m_bas;
    LargeVector<std::uint16_t> m_haut;
    int m_pas = 0;
};
