// The memory a count needs: the estimate the batch sizes its lanes by covers
// what an engine really holds at the larger stage of its next count, without
// counting it twice; the last count's labels do not wait beside the next
// count's detector; and the lanes follow the cores until the memory runs
// short.

#include "analysis/comptage/memoire_comptage.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/integrale_carres.h"
#include "platform/core/large_buffer.h"
#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

struct Cas {
    const char* nom;
    int taille;
    int milieu;
    int ensemencement = ENSEMENCEMENT_MANUEL;
};

class Memoire : public ::testing::TestWithParam<Cas> {};

synthetic::PlateSpec plaque_de(int taille, std::uint32_t graine)
{
    synthetic::PlateSpec spec;
    spec.size = taille;
    spec.seed = graine;
    spec.random.count = 30;
    spec.random.min_radius = 4;
    spec.random.max_radius = 10;
    return spec;
}

// The estimate against the working buffers a count really takes (every
// block of allocate_large, the result picture included), on a new engine and
// on one that counted another plate before, as a batch lane does; and what
// the engine says it keeps between counts is what it holds.
TEST_P(Memoire, EstimateCoversWhatTheEngineHoldsAtItsPeak)
{
    const Cas& c = GetParam();
    comptage_test::Comptage t(plaque_de(c.taille, 5));
    t.parametres.m_milieu = c.milieu;
    t.parametres.m_type_ensemencement = c.ensemencement;
    const synthetic::Plate autre = synthetic::make_plate(plaque_de(c.taille, 6));
    CContour_comptage contour = t.mire;
    contour.m_centre = {static_cast<int>(autre.dish_x + 0.5), static_cast<int>(autre.dish_y + 0.5)};
    contour.m_rayon = static_cast<int>(autre.dish_radius) - 4;

    // What the process holds besides the engine: the pictures, and whatever
    // else was taken before.
    const std::size_t autres = large_bytes_held();
    reset_large_peak();
    t.compte();
    const std::size_t pic_nouveau = large_bytes_peak() - autres;
    // The last result picture was replaced, not kept.
    EXPECT_EQ(large_bytes_held(), autres + t.moteur.octets_tampons());

    reset_large_peak();
    t.compte_autre(autre.image, contour);
    const std::size_t pic_reutilise = large_bytes_peak() - autres;
    EXPECT_EQ(large_bytes_held(), autres + t.moteur.octets_tampons());

    const std::size_t estimes = octets_comptage(c.taille, c.taille, t.parametres);
    EXPECT_GE(estimes, pic_nouveau);
    EXPECT_GE(estimes, pic_reutilise);
    EXPECT_LE(static_cast<double>(estimes), 1.1 * static_cast<double>(std::max(pic_nouveau, pic_reutilise)));
}

INSTANTIATE_TEST_SUITE_P(Milieux, Memoire,
                         ::testing::Values(Cas{"deux_detecteurs", 1024, MILIEU_PCA_TSA_FOND_BLANC},
                                           Cas{"deux_detecteurs_petite", 640, MILIEU_PCA_TSA},
                                           Cas{"un_detecteur", 704, MILIEU_MRS},
                                           Cas{"fond_aplani", 512, MILIEU_PERSONNALISE},
                                           Cas{"aplani_detecteur", 640, MILIEU_PETRIFILM_AC, ENSEMENCEMENT_PETRIFILM}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Memoire, LanesFollowTheCoresUpToFourUntilMemoryRunsShort)
{
    constexpr std::size_t Mio = std::size_t(1) << 20;
    const struct {
        int coeurs;
        std::size_t disponible, par_voie;
        int voies, possibles;
    } cas[] = {
        {8, 16384 * Mio, 250 * Mio, 4, 8},    // memory enough: four lanes until the machine measured more
        {64, 16384 * Mio, 250 * Mio, 4, 64},  // more cores: more lanes possible, four first
        {3, 16384 * Mio, 250 * Mio, 3, 3},    // fewer cores than that: the cores decide
        {8, 750 * Mio, 250 * Mio, 3, 3},      // memory short: what it holds
        {8, 100 * Mio, 250 * Mio, 1, 1},      // not even one: one lane still runs
        {0, 16384 * Mio, 250 * Mio, 1, 1},    // no core reported
        {2, 16384 * Mio, 0, 2, 2},            // nothing to hold
    };
    for (const auto& k : cas) {
        EXPECT_EQ(k.voies, voies_lot(k.coeurs, k.disponible, k.par_voie)) << k.coeurs << " " << k.disponible;
        EXPECT_EQ(k.possibles, voies_possibles(k.coeurs, k.disponible, k.par_voie)) << k.coeurs << " " << k.disponible;
    }
}

}  // namespace

namespace {

// The labels go at the start of a count, before its detector is made: a count
// that fails there leaves none of the last count's for a colour picked after it.
TEST(Memoire, LastLabelsGoWhenTheNextCountStarts)
{
    synthetic::PlateSpec spec;
    spec.size = 640;
    spec.seed = 5;
    spec.random.count = 30;
    spec.random.min_radius = 4;
    spec.random.max_radius = 10;
    comptage_test::Comptage t(spec);
    t.parametres.m_milieu = MILIEU_PCA_TSA;
    t.compte();
    ASSERT_FALSE(t.moteur.analyse().m_etiquettes.empty());
    const CMarque_colonie& m = t.liste.front();
    COLORREF couleur = 0;
    ASSERT_TRUE(t.moteur.couleur_colonie(m.x, m.y, couleur));
    // This medium counts a second picture, which the request lacks.
    CDemande_comptage d = t.demande();
    d.parametres.m_milieu = MILIEU_BAIRD_PARKER;
    EXPECT_THROW(t.moteur.compte(d), std::logic_error);
    EXPECT_EQ(t.moteur.analyse().m_etiquettes.capacity(), 0u);
    EXPECT_FALSE(t.moteur.couleur_colonie(m.x, m.y, couleur));
}

}  // namespace
