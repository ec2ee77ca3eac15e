#pragma once
// Fills or copies a whole-picture buffer with all threads. The first writes
// to fresh storage are where the system clears its pages: written by one
// thread, a count's new 12 and 16 MB buffers cleared their pages one after
// the other on the count's own thread.

#include "platform/core/large_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// v becomes n copies of valeur, as v.assign(n, valeur) makes it.
template <typename T>
void remplit_en_parallele(LargeVector<T>& v, std::size_t n, T valeur)
{
    // Nothing is kept or copied: every element is written below.
    v.clear();
    v.resize(n);
    T* d = v.data();
    const long long nb = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (nb >= (1 << 16))
    for (long long i = 0; i < nb; ++i)
        d[i] = valeur;
}

// The n bytes of source into destination (not overlapping), in blocks.
inline void copie_en_parallele(const unsigned char* source, unsigned char* destination, std::size_t n)
{
    constexpr std::size_t bloc = std::size_t(1) << 20;
    const long long nb_blocs = static_cast<long long>((n + bloc - 1) / bloc);
#pragma omp parallel for schedule(static) if (nb_blocs >= 4)
    for (long long b = 0; b < nb_blocs; ++b) {
        const std::size_t debut = static_cast<std::size_t>(b) * bloc;
        std::memcpy(destination + debut, source + debut, std::min(bloc, n - debut));
    }
}
