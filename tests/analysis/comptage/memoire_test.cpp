// The memory a count needs: the estimate the batch sizes its lanes by covers
// what an engine really keeps after a count, without counting it twice; and
// the lanes follow the cores until the memory runs short.

#include "analysis/comptage/memoire_comptage.h"
#include "tests/analysis/comptage/plaque_test.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
    const char* nom;
    int taille;
    int milieu;
};

class Memoire : public ::testing::TestWithParam<Cas> {};

TEST_P(Memoire, EstimateCoversWhatTheEngineKeeps)
{
    const Cas& c = GetParam();
    synthetic::PlateSpec spec;
    spec.size = c.taille;
    spec.seed = 5;
    spec.random.count = 30;
    spec.random.min_radius = 4;
    spec.random.max_radius = 10;
    comptage_test::Comptage t(spec);
    t.parametres.m_milieu = c.milieu;
    t.compte();
    // The squares' integral images (5 bytes a pixel per plane) are made again
    // by each count and released before its segmentation: they belong to its
    // working set though the engine does not keep them.
    const std::size_t carres = std::size_t(c.taille) * std::size_t(c.taille) * 3 * 5;
    const std::size_t tenus =
        t.moteur.octets_tampons() + static_cast<std::size_t>(t.resultat.taille_octets()) + carres;
    const std::size_t estimes = octets_comptage(c.taille, c.taille, t.parametres);
    EXPECT_GE(estimes, tenus);
    EXPECT_LE(static_cast<double>(estimes), 1.1 * static_cast<double>(tenus));
}

INSTANTIATE_TEST_SUITE_P(Milieux, Memoire,
                         ::testing::Values(Cas{"deux_detecteurs", 1024, MILIEU_PCA_TSA_FOND_BLANC},
                                           Cas{"deux_detecteurs_petite", 640, MILIEU_PCA_TSA},
                                           Cas{"un_detecteur", 704, MILIEU_MRS}),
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
