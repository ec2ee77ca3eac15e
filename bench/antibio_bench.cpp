// A whole inhibition-zone analysis of a 2048-pixel antibiogram: disc search on
// the halved picture, refinement at full resolution, numbering and zone radii.

#include <vector>

#include <benchmark/benchmark.h>

#include "analysis/antibio/analyse_antibiogramme.h"
#include "tests/support/synthetic_antibiogram.h"

namespace {

// Times analyse_antibiogramme on drawn plates of six and twelve discs. The first call draws both
// plates, whichever is asked for, and keeps them until exit; the benchmark makes that call before
// its loop, so drawing is not timed. Any number other than 6 gets the twelve-disc plate, so a new
// Arg value needs its own plate here.
const synthetic::Antibiogram& antibiogramme(int nombre)
{
    static const synthetic::Antibiogram six = [] {
        synthetic::AntibiogramSpec spec;
        spec.size = 2048;
        spec.image_mm = 100;
        spec.zone_mm = {9, 7.5, 11, 12.5, 8.2, 10};
        return synthetic::make_antibiogram(spec);
    }();
    static const synthetic::Antibiogram douze = [] {
        synthetic::AntibiogramSpec spec;
        spec.size = 2048;
        spec.image_mm = 160;
        spec.dish_mm = 150;
        spec.ring_mm = 55;
        spec.zone_mm = {7, 8.4, 9.1, 10.6, 11.2, 6.5, 9.9, 8, 12, 13, 7.7, 10};
        return synthetic::make_antibiogram(spec);
    }();
    return nombre == 6 ? six : douze;
}

void BM_analyse_antibiogramme(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const synthetic::Antibiogram& a = antibiogramme(n);
    ParametresAntibiogramme p;
    p.nb_antibiotiques = n;
    // Must equal the image_mm the plate was drawn with: 100 for six discs, 160 for twelve.
    p.echelle = n == 6 ? 100.0f : 160.0f;
    for (auto _ : state) {
        const ResultatAntibiogramme r = analyse_antibiogramme(DemandeAntibiogramme{&a.image, p, {}});
        benchmark::DoNotOptimize(r.nombre);
        // Too many discs fail the run just as too few do, so no time is reported for a wrong
        // search.
        if (r.nombre != n)
            state.SkipWithError("discs missed");
    }
}
BENCHMARK(BM_analyse_antibiogramme)->Arg(6)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
