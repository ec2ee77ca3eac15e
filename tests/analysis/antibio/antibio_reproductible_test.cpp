// Zone analyses pinned to the bit: disc centres, the common radius and every
// zone radius are the same on one thread and on several, and with every vector
// width the processor offers. The pinned values change only when an algorithm
// changes, never with speed work.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "analysis/antibio/analyse_antibiogramme.h"
#include "platform/core/vector_width.h"
#include "tests/analysis/antibio/plaque_douze_disques.h"
#include "tests/analysis/detecteur/threads_test.h"
#include "tests/support/synthetic_antibiogram.h"

namespace {

struct Cas {
    const char* nom;
    synthetic::AntibiogramSpec spec;
    int nb_antibiotiques;
    std::uint64_t empreinte;
};

void PrintTo(const Cas& c, std::ostream* os)
{
    *os << c.nom;
}

std::uint64_t empreinte(const ResultatAntibiogramme& r)
{
    std::uint64_t h = 1469598103934665603ull;
    auto ajoute = [&](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    ajoute(static_cast<std::uint64_t>(r.rayon));
    ajoute(static_cast<std::uint64_t>(r.nombre));
    for (const CDisque_antibiotique& d : r.disques) {
        ajoute(static_cast<std::uint64_t>(d.x));
        ajoute(static_cast<std::uint64_t>(d.y));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d.rayon_zone, sizeof bits);
        ajoute(bits);
    }
    return h;
}

Cas six_disques()
{
    Cas c{"six_disques", {}, 6, 16609392404558223273ull};
    c.spec.size = 1200;
    c.spec.image_mm = 100;
    c.spec.seed = 6;
    c.spec.ring_start_deg = 20;
    c.spec.zone_mm = {9, 7.5, 11, 12.5, 8.2, 10};
    return c;
}

Cas douze_disques()
{
    return Cas{"douze_disques", plaque_douze_disques(), 12, 13131617996031090595ull};
}

class AntibioReproductible : public ::testing::TestWithParam<Cas> {};

TEST_P(AntibioReproductible, SameResultsToTheBit)
{
    const Cas& c = GetParam();
    const synthetic::Antibiogram a = synthetic::make_antibiogram(c.spec);
    ParametresAntibiogramme p;
    p.nb_antibiotiques = c.nb_antibiotiques;
    p.echelle = static_cast<float>(c.spec.image_mm);
    for (const platform::VectorWidth largeur :
         {platform::VectorWidth::w2, platform::VectorWidth::w4, platform::VectorWidth::w8})
        // More threads than radius pairs too: the pairs are then voted in
        // bands of rows.
        for (const int threads : {1, 3, 24}) {
            const platform::VectorWidthCap cap(largeur);
            const threads_test::Nombre nombre(threads);
            const ResultatAntibiogramme r = analyse_antibiogramme(DemandeAntibiogramme{&a.image, p, {}});
            EXPECT_EQ(r.nombre, c.nb_antibiotiques);
            EXPECT_EQ(empreinte(r), c.empreinte)
                << "vector width " << static_cast<int>(largeur) << ", " << threads << " threads";
        }
}

INSTANTIATE_TEST_SUITE_P(Disques, AntibioReproductible, ::testing::Values(six_disques(), douze_disques()),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
