// Colony detector: the multi-scale sweep and the seed growth on synthetic
// dishes of 1024 and 2048 pixels, on one thread and on every thread.
// Arguments: picture side, threads (0: all).

#include "analysis/detecteur/detecteur_colonies.h"
#include "tests/support/synthetic_plate.h"

#include "bench/threads.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// A dish with a few hundred bright colonies, its mask and a detector whose
// maps are built, made once per size.
struct Boite {
    synthetic::Plate plaque;
    std::vector<unsigned char> masque;
    std::unique_ptr<CDetecteur_colonies> detecteur;
    int taille_min = 5, taille_max = 0;
};

Boite& boite(int n)
{
    static std::map<int, std::unique_ptr<Boite>> boites;
    auto& b = boites[n];
    if (!b) {
        b = std::make_unique<Boite>();
        synthetic::PlateSpec spec;
        spec.size = n;
        spec.seed = 11;
        spec.noise = 4;
        spec.fine_texture = 5;
        spec.random.count = 300;
        spec.random.min_radius = 3 * n / 1024.0;
        spec.random.max_radius = 30 * n / 1024.0;
        spec.random.gap = 6;
        b->plaque = synthetic::make_plate(spec);
        b->masque.resize(std::size_t(n) * n);
        const double r = b->plaque.dish_radius - 2;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                b->masque[std::size_t(y) * n + x] =
                    std::hypot(x - b->plaque.dish_x, y - b->plaque.dish_y) < r ? 1 : 0;
        // The engine's range for one detector on a picture above 768 rows.
        b->taille_max = 30 * n / 192;
        b->detecteur = std::make_unique<CDetecteur_colonies>(b->plaque.image, 1, b->masque.data());
        b->detecteur->calcule_cartes(b->taille_min, b->taille_max);
    }
    return *b;
}


void BM_Detecteur_balayage(benchmark::State& state)
{
    Boite& b = boite(int(state.range(0)));
    const Threads threads(int(state.range(1)));
    for (auto _ : state)
        b.detecteur->calcule_cartes(b.taille_min, b.taille_max);
}

void BM_Detecteur_croissance(benchmark::State& state)
{
    Boite& b = boite(int(state.range(0)));
    const Threads threads(int(state.range(1)));
    const int n = int(state.range(0));
    std::vector<unsigned char> sortie(std::size_t(n) * n);
    const double cx = b.plaque.dish_x, cy = b.plaque.dish_y, r = b.plaque.dish_radius - 2;
    const contient_point dedans = [=](int x, int y) { return std::hypot(x - cx, y - cy) < r; };
    for (auto _ : state) {
        b.detecteur->detecte_colonies(sortie.data(), 0, 55, 50.0, true, dedans);
        benchmark::DoNotOptimize(sortie.data());
    }
}

void tailles_et_threads(benchmark::internal::Benchmark* bm)
{
    for (int n : {1024, 2048})
        for (int t : {1, 0})
            bm->Args({n, t});
    bm->ArgNames({"side", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_Detecteur_balayage)->Apply(tailles_et_threads)->Iterations(2);
BENCHMARK(BM_Detecteur_croissance)->Apply(tailles_et_threads);
