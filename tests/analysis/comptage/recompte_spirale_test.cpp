// The engine's spiral recount after the user's corrections: a real count of
// a synthetic spiral plate, then the ring areas counted again with marks
// removed by hand.

#include "tests/analysis/comptage/plaque_test.h"
#include "tests/support/spiral_plate.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using comptage_test::Comptage;

constexpr COLORREF creme = RGB(245, 240, 225);

// The spiral plate of the test support, counted with one colour class
// (category 1) on an 11-ring plater.
struct PlaqueSpirale {
    Comptage t;

    PlaqueSpirale() : t(synthetic::spiral_plate(creme))
    {
        t.mire.m_type = MIRE_SPIRALE_ENTIERE;
        t.mire.m_centre = {synthetic::spiral_side / 2, synthetic::spiral_side / 2};
        t.mire.m_rayon = synthetic::spiral_outline_radius;
        for (int j = 0; j < CContour_comptage::nombre_rayons; ++j)
            t.mire.m_rayons[j] = synthetic::spiral_ring_radius(j);
        t.parametres.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
        t.parametres.m_ensemenceur = ENSEMENCEUR_GYRELLO;
        t.parametres.m_classes[0] = {true, creme};
        t.parametres.m_nombre_categories = 2;
    }

    // Marks in the outermost left half-ring, as the count listed them.
    std::vector<CMarque_colonie> exterieures_gauches() const
    {
        std::vector<CMarque_colonie> r;
        for (const CMarque_colonie& m : t.liste)
            if (synthetic::in_outer_left_half_ring(m.x, m.y))
                r.push_back(m);
        return r;
    }
};

struct Recompte {
    int total = -1;
    int categories[2] = {-1, -1};
    std::vector<CMarque_colonie> liste;
};

Recompte secteurs(CComptage_colonies& moteur, const std::vector<CMarque_colonie>* retirees,
                  const CZones_exclues* exclusions = nullptr)
{
    Recompte r;
    moteur.compte_secteurs_spirale(0.0, 2, &r.total, r.categories, &r.liste, retirees, exclusions);
    return r;
}

TEST(RecompteSpirale, WithoutRemovedMarksTheRecountIsTheCount)
{
    PlaqueSpirale p;
    p.t.compte();
    // The outermost ring holds 20 on its left half: the limit is that ring.
    ASSERT_EQ(p.t.total, 25);
    ASSERT_EQ(p.t.limites[1], 1);
    const Recompte r = secteurs(p.t.moteur, nullptr);
    EXPECT_EQ(r.total, p.t.total);
    EXPECT_EQ(r.categories[1], p.t.categories[1]);
    ASSERT_EQ(r.liste.size(), p.t.liste.size());
    for (std::size_t k = 0; k < r.liste.size(); ++k) {
        EXPECT_EQ(r.liste[k].x, p.t.liste[k].x);
        EXPECT_EQ(r.liste[k].y, p.t.liste[k].y);
        EXPECT_EQ(r.liste[k].compte, p.t.liste[k].compte);
    }
    EXPECT_EQ(p.t.moteur.limites()[1], 1);
    EXPECT_EQ(p.t.moteur.limites()[limite_spirale_total], 1);
}

TEST(RecompteSpirale, RemovedMarksMoveTheLimitInwards)
{
    PlaqueSpirale p;
    p.t.compte();
    ASSERT_EQ(p.t.total, 25);
    const std::vector<CMarque_colonie> gauches = p.exterieures_gauches();
    ASSERT_EQ(gauches.size(), 20u);

    // Two removed: 18 left in the half-ring, so the next ring joins (28);
    // the removed colonies are still listed and counted, for the
    // corrections to take them out.
    const std::vector<CMarque_colonie> retirees{gauches[3], gauches[11]};
    const Recompte r = secteurs(p.t.moteur, &retirees);
    EXPECT_EQ(p.t.moteur.limites()[1], 2);
    EXPECT_EQ(p.t.moteur.limites()[limite_spirale_total], 2);
    EXPECT_EQ(r.categories[1], 25 + 14);
    EXPECT_EQ(r.total, 39);
    EXPECT_EQ(r.liste.size(), 39u);

    // A removed mark that is not exactly on a colony's centre changes nothing.
    CMarque_colonie a_cote = gauches[3];
    a_cote.x += 1;
    const std::vector<CMarque_colonie> decalee{a_cote};
    EXPECT_EQ(secteurs(p.t.moteur, &decalee).total, 25);
    EXPECT_EQ(p.t.moteur.limites()[1], 1);
}

TEST(RecompteSpirale, TheCountsOwnOutlineAndPictureStayAfterALocationOnAnotherPicture)
{
    PlaqueSpirale p;
    p.t.compte();
    ASSERT_EQ(p.t.total, 25);
    // The outline is then located on a smaller picture, which the engine
    // adopts as its inputs.
    Comptage autre(synthetic::PlateSpec{});
    int c[2] = {0, 0};
    int rayon = 0;
    unsigned interieur = 0;
    p.t.moteur.detecte_bords(autre.demande(), c, rayon, interieur);
    EXPECT_EQ(secteurs(p.t.moteur, nullptr).total, 25);

    // The concentrations too read the count's outline: a whole-grid volume
    // of the limit's ring, not of the other picture's plain circle.
    float volume = 0, concentration = 0;
    float parties[2] = {};
    p.t.moteur.calcule_concentrations(false, 1.0f, 25, 1, p.t.categories.data(), nullptr,
                                      [](float v) { return static_cast<long double>(v); }, volume, concentration,
                                      parties);
    Comptage seul(synthetic::spiral_plate(creme));
    seul.mire = p.t.mire;
    seul.parametres = p.t.parametres;
    seul.compte();
    float volume_seul = 0, concentration_seul = 0;
    seul.moteur.calcule_concentrations(false, 1.0f, 25, 1, seul.categories.data(), nullptr,
                                       [](float v) { return static_cast<long double>(v); }, volume_seul,
                                       concentration_seul, parties);
    EXPECT_EQ(volume, volume_seul);
    EXPECT_EQ(concentration, concentration_seul);
}

TEST(RecompteSpirale, ExclusionZonesOfTheRecountLeaveTheirColoniesOut)
{
    PlaqueSpirale p;
    p.t.compte();
    ASSERT_EQ(p.t.total, 25);
    // A zone over the left half of the outermost ring (1/10000 of the height).
    comptage_test::Polygones zone;
    zone.m_polygones = {{{0, 0}, {4900, 0}, {4900, 10000}, {0, 10000}}};
    const Recompte r = secteurs(p.t.moteur, nullptr, &zone);
    // Left halves out: 5 + 4 + 0 on the right never reach 20, so the whole grid counts.
    EXPECT_EQ(p.t.moteur.limites()[1], 12);
    EXPECT_EQ(r.total, 9);
}

TEST(RecompteSpirale, CirclesModeAndErrors)
{
    CComptage_colonies neuf;
    int total = 0, categories[2] = {};
    std::vector<CMarque_colonie> liste;
    EXPECT_THROW(neuf.compte_secteurs_spirale(0.0, 2, &total, categories, &liste, nullptr, nullptr),
                 std::logic_error);
    EXPECT_THROW(neuf.compte_cercles_spirale(0.0, 2, &total, categories, &liste, nullptr, nullptr),
                 std::logic_error);

    // Circles mode of the dilution plater, the six circles counted from the
    // outermost: no ring holds 30, so the two innermost rings count (the 3
    // colonies of grid ring 2).
    PlaqueSpirale p;
    p.t.parametres.m_ensemenceur = ENSEMENCEUR_GYRELLO_DILUTE;
    p.t.parametres.m_mode_depot = MODE_DEPOT_CERCLES;
    p.t.parametres.m_indice_volume_cercles = 6;
    p.t.compte();
    Recompte r;
    p.t.moteur.compte_cercles_spirale(0.0, 2, &r.total, r.categories, &r.liste, nullptr, nullptr);
    ASSERT_EQ(p.t.total, 3);
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(r.liste.size(), 3u);
    // A count of the wrong number of categories is refused as the count's.
    EXPECT_THROW(p.t.moteur.compte_cercles_spirale(0.0, 0, &r.total, r.categories, &r.liste, nullptr, nullptr),
                 std::invalid_argument);
}

}  // namespace
