#pragma once
// Archive helpers of the data-model tests: bytes written by a storing
// archive, loading from bytes, and a builder of expected byte lists.

#include "platform/core/archive.h"
#include "platform/core/cstring.h"

#include <bit>
#include <cstdint>
#include <vector>

using Octets = std::vector<std::uint8_t>;

template <typename Fn>
Octets ecrit(Fn ecriture)
{
    CMemFile fichier;
    {
        CArchive ar(&fichier, CArchive::store);
        ecriture(ar);
        ar.Close();
    }
    return fichier.Detach();
}

// Loads with `lecture` and returns the number of bytes left unread.
template <typename Fn>
std::uint64_t lit(const Octets& octets, Fn lecture)
{
    CMemFile fichier(octets);
    CArchive ar(&fichier, CArchive::load);
    lecture(ar);
    return ar.bytes_left();
}

// Expected bytes, in the archive's primitive forms.
class Flux {
public:
    Flux& i(std::int32_t v) { return brut(static_cast<std::uint32_t>(v), 4); }
    Flux& f(float v) { return brut(std::bit_cast<std::uint32_t>(v), 4); }
    Flux& o(bool v) { return brut(v ? 1 : 0, 1); }
    // A short Unicode string: 0xFF, 0xFFFE, the length byte, UTF-16LE.
    Flux& s(const CString& t)
    {
        brut(0xFF, 1).brut(0xFFFE, 2).brut(static_cast<std::uint32_t>(t.GetLength()), 1);
        for (char16_t c : t.view())
            brut(c, 2);
        return *this;
    }
    const Octets& octets() const { return m_octets; }

private:
    Flux& brut(std::uint32_t v, int taille)
    {
        for (int k = 0; k < taille; ++k)
            m_octets.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
        return *this;
    }
    Octets m_octets;
};
