#pragma once
// Archives in memory for the sample-record tests. The tests keep their own
// ecrit/lit for whole records, so the shared helpers go by these names here.

#include "../archive_outils.h"

#include <utility>

template <typename F>
Octets ecrit_archive(F&& ecriture)
{
    return ::ecrit(std::forward<F>(ecriture));
}

template <typename F>
void lit_archive(const Octets& octets, F&& lecture)
{
    ::lit(octets, std::forward<F>(lecture));
}
