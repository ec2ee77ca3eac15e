// Whole colony counts (working pictures, detectors, segmentation,
// measurement, categories, painting and listing; the picture import left
// out) on a 2048-pixel synthetic plate with 200 colonies and on the four
// photographed plates of the test data, on one thread and on every thread;
// and the first count of a new engine on the synthetic plate.
// Argument: threads (0: all). Run with --benchmark_repetitions to get the
// median.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/analysis/comptage/plaques_reelles.h"
#include "tests/support/synthetic_plate.h"

#include "bench/threads.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {


// One picture with its outline and parameter values, counted whole.
struct Plaque {
    CSimple_image_DIB image;
    CSimple_image_DIB resultat;
    CContour_comptage mire;
    CParametres_comptage parametres;
};

const Plaque& synthetique()
{
    static const std::unique_ptr<Plaque> p = [] {
        auto q = std::make_unique<Plaque>();
        synthetic::PlateSpec spec;
        spec.size = 2048;
        spec.seed = 3;
        spec.noise = 3;
        spec.random.count = 200;
        spec.random.min_radius = 8;
        spec.random.max_radius = 24;
        spec.random.gap = 10;
        synthetic::Plate plaque = synthetic::make_plate(spec);
        q->image = std::move(plaque.image);
        q->resultat = CSimple_image_DIB(2048, 2048, 24);
        q->mire.m_type = MIRE_CERCLE;
        q->mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
        q->mire.m_rayon = static_cast<int>(plaque.dish_radius) - 4;
        q->parametres.m_milieu = 2;  // bright colonies, two detectors
        q->parametres.m_diametre_boite = 90.0f;
        return q;
    }();
    return *p;
}

// The request of a count of the plate's picture.
CDemande_comptage demande_plaque(const Plaque& p, const CSimple_image_DIB& image)
{
    CDemande_comptage demande;
    demande.source = &image;
    demande.cote_mm = 90.0f;
    demande.mire = p.mire;
    demande.parametres = p.parametres;
    return demande;
}

// A count with rebuild, as after a new picture. The engine lives on as it
// does in its document: one count before the timing, so that the timed
// counts reuse its working buffers as the counts of later pictures of the
// same size do. Two copies of the picture take turns: the engine prepares
// each count afresh, as for a new picture.
void compte(benchmark::State& state, const Plaque& p)
{
    const Threads threads(static_cast<int>(state.range(0)));
    const CSimple_image_DIB images[2] = {p.image, p.image};
    CComptage_colonies moteur;
    int total = moteur.compte(demande_plaque(p, images[1])).total;
    int tour = 0;
    for (auto _ : state) {
        total = moteur.compte(demande_plaque(p, images[tour])).total;
        tour = 1 - tour;
        benchmark::DoNotOptimize(total);
    }
    state.counters["colonies"] = total;
}

// The first count of a new engine: every working buffer is allocated.
void premier_compte(benchmark::State& state, const Plaque& p)
{
    const Threads threads(static_cast<int>(state.range(0)));
    const CSimple_image_DIB image = p.image;
    int total = 0;
    for (auto _ : state) {
        CComptage_colonies moteur;
        total = moteur.compte(demande_plaque(p, image)).total;
        benchmark::DoNotOptimize(total);
    }
    state.counters["colonies"] = total;
}

void BM_compte_synthetique_2048(benchmark::State& state)
{
    compte(state, synthetique());
}

void BM_premier_compte_synthetique_2048(benchmark::State& state)
{
    premier_compte(state, synthetique());
}

// Photographed plate i, imported once, with the test's parameter values and outline.
const Plaque& reelle(int i)
{
    static std::map<int, std::unique_ptr<Plaque>> plaques;
    auto& q = plaques[i];
    if (!q) {
        q = std::make_unique<Plaque>();
        const auto p = comptage_test::plaques_reelles()[static_cast<std::size_t>(i)];
        if (!q->image.importe_image(CString::FromUtf8(comptage_test::chemin_plaque(p))))
            throw std::runtime_error("cannot read the plate picture");
        q->resultat = CSimple_image_DIB(q->image.largeur(), q->image.hauteur(), 24);
        q->mire = comptage_test::contour_plaque(q->image);
        q->parametres = comptage_test::parametres_plaques();
    }
    return *q;
}

void BM_compte_plaque_reelle(benchmark::State& state)
{
    const int i = static_cast<int>(state.range(1));
    state.SetLabel(comptage_test::plaques_reelles()[static_cast<std::size_t>(i)].fichier);
    compte(state, reelle(i));
}

}  // namespace

BENCHMARK(BM_compte_synthetique_2048)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_premier_compte_synthetique_2048)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_compte_plaque_reelle)
    ->ArgsProduct({{1, 0}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
