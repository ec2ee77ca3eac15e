/*
 * Serves rounded pixel distances from a table filled on first use, and wraps the OpenMP thread
 * queries so that a build without OpenMP sees one thread with index 0.
 */
#include "analysis/detecteur/detecteur_outils.h"

#include <array>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace detecteur {

namespace {

using Table = std::array<std::uint16_t, taille_table_distances * taille_table_distances>;

const Table& table_distances()
{
    static const Table table = [] {
        Table t{};
        // Adding 0.5 before truncation rounds to nearest: offset (1, 2) gives 2.236 + 0.5, stored
        // as 2.
        for (int i = 0; i < taille_table_distances; ++i)
            for (int j = 0; j < taille_table_distances; ++j)
                t[i * taille_table_distances + j] =
                    static_cast<std::uint16_t>(to_int_trunc(std::sqrt(double(i * i + j * j)) + 0.5));
        return t;
    }();
    return table;
}

} // namespace

int distance_arrondie(int i, int j)
{
    return table_distances()[i * taille_table_distances + j];
}

int nombre_threads()
{
#ifdef _OPENMP
    return omp_get_max_threads();
#else
    return 1;
#endif
}

int numero_thread()
{
#ifdef _OPENMP
    return omp_get_thread_num();
#else
    return 0;
#endif
}

} // namespace detecteur
