// Fourier transforms of a three-channel picture (forward, then back) at 1024
// and 2048 pixels: with the plan already made, as the first transform of a
// run that loaded its wisdom file, and as the first of a run without one
// (the plans measured); then a whole count on a flattened medium.
// Arguments: side, FFTW threads (0: one per processor). Run with
// --benchmark_repetitions to get the median.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/fourier/plans_fftw.h"
#include "analysis/fourier/transformee_fourier.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/synthetic_plate.h"

#include <algorithm>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::vector<float> image(int n)
{
    std::vector<float> v(static_cast<std::size_t>(n) * n * 3);
    synthetic::Random hasard(static_cast<std::uint32_t>(n));
    for (float& x : v)
        x = static_cast<float>(hasard.uniform(0, 255));
    return v;
}

void transforme(const std::vector<float>& v, int n, std::vector<float>& sortie)
{
    CTransformee_fourier t(v.data(), n, n, true);
    int w = 0, h = 0;
    t.inverse(sortie, w, h);
    benchmark::DoNotOptimize(sortie.data());
}

// The transform with its plans in the cache: every transform after the first.
void BM_transformee(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fixe_planification_fftw(false, static_cast<int>(state.range(1)));
    const std::vector<float> v = image(n);
    std::vector<float> sortie;
    transforme(v, n, sortie);
    for (auto _ : state)
        transforme(v, n, sortie);
}

// The first transform of a run: the plans measured from nothing.
void BM_transformee_sans_wisdom(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fixe_planification_fftw(false, static_cast<int>(state.range(1)));
    const std::vector<float> v = image(n);
    std::vector<float> sortie;
    for (auto _ : state) {
        oublie_plans_fftw();
        transforme(v, n, sortie);
    }
}

// The first transform of a run that loaded the wisdom file of an earlier run.
void BM_transformee_avec_wisdom(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fixe_planification_fftw(false, static_cast<int>(state.range(1)));
    const std::vector<float> v = image(n);
    std::vector<float> sortie;
    const std::filesystem::path fichier =
        std::filesystem::temp_directory_path() / ("zent-bench-wisdom-" + std::to_string(n) + ".dat");
    const CString chemin = CString::FromUtf8(fichier.string());
    oublie_plans_fftw();
    transforme(v, n, sortie);
    exporte_wisdom_fftw(chemin);
    for (auto _ : state) {
        oublie_plans_fftw();
        importe_wisdom_fftw(chemin);
        transforme(v, n, sortie);
    }
    std::filesystem::remove(fichier);
}

const std::vector<std::vector<std::int64_t>> tailles_fils = {{1024, 2048}, {1, 0}};
BENCHMARK(BM_transformee)->ArgsProduct(tailles_fils)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_transformee_avec_wisdom)->ArgsProduct(tailles_fils)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_transformee_sans_wisdom)->ArgsProduct(tailles_fils)->Unit(benchmark::kMillisecond)->Iterations(2);

// A whole count of medium 1 (customized light colonies) with rebuild: the
// smoothing, the flattening and the threshold route.
void BM_compte_aplani(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    fixe_planification_fftw(false, static_cast<int>(state.range(1)));
    synthetic::PlateSpec spec;
    spec.size = n;
    spec.seed = 4;
    spec.agar = RGB(150, 110, 60);
    spec.vignetting = 0.25;
    spec.random.count = 150;
    spec.random.min_radius = n / 200.0;
    spec.random.max_radius = n / 100.0;
    spec.random.colour = RGB(245, 240, 225);
    spec.random.gap = n / 150.0;
    synthetic::Plate plaque = synthetic::make_plate(spec);
    CContour_comptage mire;
    mire.m_type = MIRE_CERCLE;
    mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
    mire.m_rayon = static_cast<int>(plaque.dish_radius) - 4;
    CParametres_comptage parametres;
    parametres.m_milieu = 1;
    parametres.m_type_colonies = 0;
    parametres.m_classes[0] = {true, RGB(245, 240, 225)};
    parametres.m_nombre_categories = 2;
    parametres.m_diametre_boite = 90.0f;
    CComptage_colonies moteur;
    CDemande_comptage demande;
    demande.cote_mm = 90.0f;
    demande.mire = mire;
    demande.parametres = parametres;
    // Two copies of the picture take turns, so that each count prepares
    // afresh, as for a new picture.
    const CSimple_image_DIB images[2] = {plaque.image, plaque.image};
    demande.source = &images[1];
    int total = moteur.compte(demande).total;  // plans made once per run
    // Where the time goes: the flattening is part of the preparation.
    CDurees_comptage durees;
    demande.durees = &durees;
    int tour = 0;
    for (auto _ : state) {
        demande.source = &images[tour];
        tour = 1 - tour;
        total = moteur.compte(demande).total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["colonies"] = total;
    const double n_iter = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["prepare_ms"] = durees.preparation / n_iter;
    state.counters["segment_ms"] = durees.segmentation / n_iter;
    state.counters["result_picture_ms"] = durees.image / n_iter;
}

BENCHMARK(BM_compte_aplani)->ArgsProduct(tailles_fils)->Unit(benchmark::kMillisecond);

}  // namespace
