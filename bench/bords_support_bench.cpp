// The automatic dish outline on a 2048-pixel synthetic plate (edge picture,
// rim points, circle and the inner radius of even plating), and the square
// culture-support searches on a 2048-pixel picture of a light square.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/synthetic_plate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

const CSimple_image_DIB& plaque_2048()
{
    static const std::unique_ptr<CSimple_image_DIB> image = [] {
        synthetic::PlateSpec spec;
        spec.size = 2048;
        spec.seed = 3;
        spec.rim_width = 24;
        spec.random.count = 200;
        spec.random.min_radius = 8;
        spec.random.max_radius = 24;
        return std::make_unique<CSimple_image_DIB>(synthetic::make_plate(spec).image);
    }();
    return *image;
}

// A light square of 52.8 mm on an 88.9 mm picture.
const CSimple_image_DIB& support_2048()
{
    static const std::unique_ptr<CSimple_image_DIB> image = [] {
        auto i = std::make_unique<CSimple_image_DIB>(2048, 2048, 24);
        synthetic::Random hasard(4);
        const double demi = 52.8 / 88.9 * 2048 / 2;
        for (int y = 0; y < 2048; ++y) {
            BYTE* p = i->ligne(y);
            for (int x = 0; x < 2048; ++x, p += 3) {
                const bool dedans = std::abs(x - 1040.0) <= demi && std::abs(y - 1010.0) <= demi;
                const int bruit = static_cast<int>(hasard.uniform(-6, 6));
                p[0] = static_cast<BYTE>((dedans ? 150 : 40) + bruit);
                p[1] = static_cast<BYTE>((dedans ? 200 : 45) + bruit);
                p[2] = static_cast<BYTE>((dedans ? 210 : 50) + bruit);
            }
        }
        return i;
    }();
    return *image;
}

void BM_detecte_bords_2048(benchmark::State& state)
{
    CSimple_image_DIB image = plaque_2048();
    CComptage_colonies moteur;
    CDemande_comptage demande;
    demande.source = &image;
    demande.cote_mm = 88.9f;
    demande.parametres.m_type_ensemencement = 2;
    for (auto _ : state) {
        int centre[2] = {0, 0}, rayon = 0;
        unsigned interieur = 0;
        benchmark::DoNotOptimize(moteur.detecte_bords(demande, centre, rayon, interieur));
    }
}

// Argument: the support kind (3 the side-range search, 4 the band search).
void BM_detecte_support_2048(benchmark::State& state)
{
    CSimple_image_DIB image = support_2048();
    CComptage_colonies moteur;
    CDemande_comptage demande;
    demande.source = &image;
    demande.cote_mm = 88.9f;
    demande.parametres.m_type_ensemencement = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int centre[2] = {0, 0};
        double taille = 0;
        benchmark::DoNotOptimize(moteur.detecte_support(demande, centre, taille));
    }
}

}  // namespace

BENCHMARK(BM_detecte_bords_2048)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_detecte_support_2048)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
