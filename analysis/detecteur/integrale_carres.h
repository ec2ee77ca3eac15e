#pragma once
// Integral image of a plane's squared bytes in 5 bytes a pixel rather than 8:
// the low 32 bits of each sum, and the bits above them in one byte. The sums
// of a picture the detector accepts (at most 16,843,009 pixels of 255²) stay
// below 2^40, and a box sum read through the view is the exact 64-bit one.

#include "platform/core/large_buffer.h"

#include <cstddef>
#include <cstdint>

using somme_carres = std::uint64_t;

// Read access to the sums, by pixel index.
struct VueCarres {
    const std::uint32_t* bas = nullptr;
    const std::uint8_t* haut = nullptr;

    somme_carres operator[](std::ptrdiff_t i) const { return somme_carres(haut[i]) << 32 | bas[i]; }
};

class IntegraleCarres {
public:
    // Sized for n pixels; new entries are indeterminate until written.
    void resize(std::size_t n)
    {
        m_bas.resize(n);
        m_haut.resize(n);
    }
    // Storage for n pixels, taken now.
    void reserve(std::size_t n)
    {
        m_bas.reserve(n);
        m_haut.reserve(n);
    }
    // Gives the storage back.
    void libere()
    {
        LargeVector<std::uint32_t>().swap(m_bas);
        LargeVector<std::uint8_t>().swap(m_haut);
    }
    std::size_t size() const { return m_bas.size(); }
    std::size_t octets() const { return m_bas.capacity() * sizeof(std::uint32_t) + m_haut.capacity(); }
    somme_carres operator[](std::size_t i) const { return vue()[std::ptrdiff_t(i)]; }
    VueCarres vue() const { return {m_bas.data(), m_haut.data()}; }
    std::uint32_t* bas() { return m_bas.data(); }
    std::uint8_t* haut() { return m_haut.data(); }

private:
    LargeVector<std::uint32_t> m_bas;
    LargeVector<std::uint8_t> m_haut;
};
