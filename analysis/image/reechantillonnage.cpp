/*
 * Resamples in two passes that share one table of four source positions and weights per target
 * coordinate; one table serves both axes because source and target are square. The horizontal pass
 * turns each source row into 16-bit intermediates, and the vertical pass combines four of those
 * rows into each target row. The first pass must finish before the second starts, since a target
 * row may need intermediates made by any thread.
 */
#include "analysis/image/reechantillonnage.h"

#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Below this many source-by-target pixels, starting threads costs more than it saves.
constexpr long long pixels_parallele_min = 512 * 512;

// Indices are already clamped to the source, so the pixel loops need no edge test.
struct Echantillon {
    int indice[4];
    int poids[4];  // in 1/4096, summing to 4096
};

// cote must be at least 1, or the clamp below has no valid range.
std::vector<Echantillon> table_echantillons(int cote, int cible)
{
    std::vector<Echantillon> table(static_cast<size_t>(cible));
    const double echelle = static_cast<double>(cote) / cible;
    for (int i = 0; i < cible; ++i) {
        // Maps the centre of target pixel i to source coordinates. Going from 8 to 4, i = 0 gives
        // 0.5: base 0, t 0.5, indices 0, 0, 1, 2 after clamping and weights -256, 2304, 2304,
        // -256.
        const double centre = (i + 0.5) * echelle - 0.5;
        const double base = std::floor(centre);
        const double t = centre - base;
        const int i0 = to_int_trunc(base);
        Echantillon& e = table[static_cast<size_t>(i)];
        int somme = 0;
        int plus_fort = 0;
        for (int k = 0; k < 4; ++k) {
            e.indice[k] = std::clamp(i0 - 1 + k, 0, cote - 1);
            // t + 1 - k is the signed distance from the sample position to neighbour k; the floor
            // of value + 0.5 rounds negative weights to nearest too.
            e.poids[k] = to_int_trunc(std::floor(noyau_bicubique(t + 1 - k) * 4096 + 0.5));
            somme += e.poids[k];
            if (e.poids[k] > e.poids[plus_fort])
                plus_fort = k;
        }
        // Rounding can leave the sum slightly off 4096. The largest weight absorbs the difference,
        // where it shows least, so a flat area keeps its exact level.
        e.poids[plus_fort] += 4096 - somme;
    }
    return table;
}

}  // namespace

void reechantillonne_bicubique(const unsigned char* source, long long pas_source, int cote, unsigned char* dest,
                               int cible)
{
    const std::vector<Echantillon> table = table_echantillons(cote, cible);
    // Horizontal pass over every source row, kept in 1/16 steps. Every value
    // is written below: the buffer is not cleared first. Rows are
    // independent, so they are shared among threads.
    const size_t largeur_inter = static_cast<size_t>(cible) * 3;
    // 255 becomes 4080 in 1/16 steps, and the kernel's overshoot of at most about an eighth either
    // way still fits 16 bits.
    const auto inter = std::make_unique_for_overwrite<std::int16_t[]>(static_cast<size_t>(cote) * largeur_inter);
    const Echantillon* echantillons = table.data();
#pragma omp parallel for schedule(static) if (static_cast<long long>(cote) * cible >= pixels_parallele_min)
    for (int y = 0; y < cote; ++y) {
        const unsigned char* s = source + y * pas_source;
        std::int16_t* h = inter.get() + static_cast<size_t>(y) * largeur_inter;
        for (const Echantillon* e = echantillons; e != echantillons + cible; ++e) {
            const unsigned char* p0 = s + 3 * e->indice[0];
            const unsigned char* p1 = s + 3 * e->indice[1];
            const unsigned char* p2 = s + 3 * e->indice[2];
            const unsigned char* p3 = s + 3 * e->indice[3];
            for (int c = 0; c < 3; ++c) {
                const int somme = e->poids[0] * p0[c] + e->poids[1] * p1[c] + e->poids[2] * p2[c] + e->poids[3] * p3[c];
                *h++ = static_cast<std::int16_t>((somme + 128) >> 8);
            }
        }
    }
    // Vertical pass.
#pragma omp parallel for schedule(static) if (static_cast<long long>(cote) * cible >= pixels_parallele_min)
    for (int y = 0; y < cible; ++y) {
        const Echantillon& e = table[static_cast<size_t>(y)];
        const std::int16_t* lignes[4];
        for (int k = 0; k < 4; ++k)
            lignes[k] = inter.get() + static_cast<size_t>(e.indice[k]) * largeur_inter;
        unsigned char* d = dest + static_cast<size_t>(y) * largeur_inter;
        const int w0 = e.poids[0], w1 = e.poids[1], w2 = e.poids[2], w3 = e.poids[3];
        for (size_t i = 0; i < largeur_inter; ++i) {
            // 12 bits of weight and 4 of intermediate make the shift of 16. A flat 200 is 3200
            // after the first pass, and 3200 * 4096 >> 16 is 200 again. Overshoot near sharp edges
            // is clamped only here, so the first pass loses nothing.
            const int v = (w0 * lignes[0][i] + w1 * lignes[1][i] + w2 * lignes[2][i] + w3 * lignes[3][i] + (1 << 15)) >> 16;
            d[i] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
}
