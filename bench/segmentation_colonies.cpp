// Colony segmentation and measurement on a full-size plate picture.

#include "analysis/colonies/analyse_colonies.h"
#include "tests/support/synthetic_plate.h"

#include <benchmark/benchmark.h>

namespace {

// The input of both benches: the plate, and a mask holding one byte per pixel, 1 for a candidate
// and 0 elsewhere.
struct Plaque {
    synthetic::Plate plaque;
    std::vector<BYTE> masque;
    int W = 0, H = 0;

    Plaque()
    {
        synthetic::PlateSpec spec;
        spec.size = 2048;
        spec.random.count = 600;
        spec.random.min_radius = 4;
        spec.random.max_radius = 20;
        spec.random.touching_pairs = 60;
        plaque = synthetic::make_plate(spec);
        W = H = spec.size;
        // Colony candidates: pixels much brighter than the agar.
        masque.assign(static_cast<size_t>(W) * H, 0);
        // The three channels must sum to more than 615: (210, 206, 200) gives 616 and is kept,
        // (205, 205, 205) gives 615 and is not. The running index treats the rows as contiguous;
        // at this size a row takes 6144 bytes, a multiple of 4, so rows aligned to 4 bytes have no
        // padding.
        const BYTE* p = plaque.image.pixels();
        for (size_t i = 0; i < masque.size(); ++i)
            masque[i] = (p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) > 3 * 205 ? 1 : 0;
    }
};

// Built on the first call, which each bench makes before its loop, then shared.
const Plaque& plaque()
{
    static const Plaque p;
    return p;
}

void BM_segmentation_chanfrein(benchmark::State& state)
{
    const Plaque& p = plaque();
    for (auto _ : state) {
        // The distance transform gets a writable pointer, so each pass works on its own copy of
        // the mask; that copy is in the time.
        std::vector<BYTE> m = p.masque;
        CAnalyse_colonies a;
        a.m_largeur = p.W;
        a.m_hauteur = p.H;
        a.transformee_distance(m.data());
        a.segmente(p.plaque.image.pixels(), couleur_absente, m.data(), p.W, p.H, false, 0, false, false,
                   nullptr, nullptr);
        a.mesure(p.plaque.image.pixels(), true);
        benchmark::DoNotOptimize(a.m_nb_colonies);
    }
}
BENCHMARK(BM_segmentation_chanfrein)->Unit(benchmark::kMillisecond);

// Unlike the bench above, it hands the 0/1 mask to segmente without a transformee_distance call
// first, and gives a real colour.
void BM_segmentation_ponderee(benchmark::State& state)
{
    const Plaque& p = plaque();
    for (auto _ : state) {
        std::vector<BYTE> m = p.masque;
        CAnalyse_colonies a;
        a.segmente(p.plaque.image.pixels(), RGB(190, 150, 90), m.data(), p.W, p.H, false, 0, true, true,
                   nullptr, nullptr);
        a.mesure(p.plaque.image.pixels(), true);
        benchmark::DoNotOptimize(a.m_nb_colonies);
    }
}
BENCHMARK(BM_segmentation_ponderee)->Unit(benchmark::kMillisecond);

}  // namespace
