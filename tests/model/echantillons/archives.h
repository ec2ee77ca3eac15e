#pragma once
// Archives in memory for the sample-record tests.

#include "platform/core/archive.h"
#include "platform/core/file.h"

#include <cstdint>
#include <vector>

using Octets = std::vector<std::uint8_t>;

template <typename F>
Octets ecrit_archive(F&& ecrit)
{
    CMemFile fichier;
    {
        CArchive ar(&fichier, CArchive::store);
        ecrit(ar);
        ar.Close();
    }
    return fichier.data();
}

template <typename F>
void lit_archive(const Octets& octets, F&& lit)
{
    CMemFile fichier(octets);
    CArchive ar(&fichier, CArchive::load);
    lit(ar);
}
