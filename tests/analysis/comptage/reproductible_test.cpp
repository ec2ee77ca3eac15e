// Whole counts pinned to the bit: the same plate gives the same colonies,
// result picture and labels on one thread and on several, on a new engine and
// on one whose working buffers hold another plate of the same size, and with
// any vector width. The pinned hashes change only when an algorithm changes,
// never with speed work.

#include "tests/analysis/comptage/plaque_test.h"
#include "tests/analysis/detecteur/threads_test.h"
#include "platform/core/vector_width.h"

#include <gtest/gtest.h>

namespace {

using comptage_test::Comptage;

struct Cas {
    const char* nom;
    int taille;
    int milieu;
    bool claires;
    int type_marquage;
    std::uint64_t empreinte;
};

synthetic::PlateSpec plaque(const Cas& c, std::uint32_t graine)
{
    synthetic::PlateSpec spec;
    spec.size = c.taille;
    spec.seed = graine;
    spec.agar = c.claires ? RGB(150, 110, 60) : RGB(215, 190, 140);
    const double echelle = c.taille / 704.0;
    spec.random.count = 40;
    spec.random.min_radius = 4 * echelle;
    spec.random.max_radius = 12 * echelle;
    spec.random.colour = c.claires ? RGB(245, 240, 225) : RGB(90, 55, 25);
    spec.random.gap = 6 * echelle;
    spec.random.touching_pairs = 3;
    spec.specks = 20;
    spec.vignetting = 0.1;
    spec.colonies.push_back({c.taille * 0.4, c.taille * 0.5, 9 * echelle,
                             c.claires ? RGB(235, 150, 170) : RGB(70, 30, 90), true});
    return spec;
}

void prepare(Comptage& t, const Cas& c)
{
    t.parametres.m_milieu = c.milieu;
    t.parametres.m_type_marquage = c.type_marquage;
    t.parametres.m_classes[0] = {true, c.claires ? RGB(245, 240, 225) : RGB(90, 55, 25)};
    t.parametres.m_classes[1] = {true, c.claires ? RGB(235, 150, 170) : RGB(70, 30, 90)};
    t.parametres.m_nombre_categories = 3;
}

std::uint64_t empreinte(const Comptage& t)
{
    return comptage_test::empreinte_comptage(t.liste, t.resultat, t.moteur.analyse());
}

class Reproductible : public ::testing::TestWithParam<Cas> {};

TEST_P(Reproductible, SameCountToTheBit)
{
    const Cas& c = GetParam();
    {
        const threads_test::Nombre un(1);
        Comptage t(plaque(c, 21));
        prepare(t, c);
        t.compte();
        EXPECT_GT(t.total, 20);
        EXPECT_EQ(empreinte(t), c.empreinte) << "one thread";
    }
    // Several threads, on an engine that counted another plate of the same
    // size first: its reused buffers must not leak into the count.
    const threads_test::Nombre plusieurs(4);
    Comptage t(plaque(c, 22));
    prepare(t, c);
    t.compte();
    Comptage autre(plaque(c, 21));
    t.compte_autre(autre.plaque.image, autre.mire);
    EXPECT_EQ(empreinte(t), c.empreinte) << "four threads, reused engine";

    // The narrowest vectors (the widest ones ran above, the processor's own).
    const platform::VectorWidthCap sse2(platform::VectorWidth::w2);
    Comptage etroit(plaque(c, 21));
    prepare(etroit, c);
    etroit.compte();
    EXPECT_EQ(empreinte(etroit), c.empreinte) << "four threads, two-lane vectors";
}

INSTANTIATE_TEST_SUITE_P(Milieux, Reproductible,
                         ::testing::Values(Cas{"claires_deux_detecteurs", 1024, 2, true, 0, 18055321288447288372ull},
                                           Cas{"sombres_deux_detecteurs", 1024, 20, false, 1, 5339841080027246069ull},
                                           Cas{"sombres_ponderees", 704, 3, false, 0, 15416463030029753389ull},
                                           Cas{"claires_lissees", 768, 24, true, 1, 7219544857519377972ull}),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
