// Radial profiles, edge searches, channel choice and masks of the zone measurement.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/zones_inhibition.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// A profile for a 600-pixel picture (450 bins) whose first column follows f.
std::vector<double> profil(const std::function<double(int)>& f)
{
    std::vector<double> p(450 * colonnes_profil, NaN);
    for (int b = 0; b < 450; ++b)
        p[static_cast<std::size_t>(b) * colonnes_profil] = f(b);
    return p;
}

} // namespace

TEST(ProfilsRadiaux, BinsAveragedOverTheFourQuadrants)
{
    // 40 x 40, one disc at (10, 10): N = 30 bins (10 pixels). Pixel value = column^2.
    const int w = 40, h = 40;
    algo_antibio image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels()[y * w + x] = static_cast<unsigned char>(x * x % 256);
    std::vector<std::uint8_t> masque(w * h, 0);
    CDisque_antibiotique d;
    d.x = 10, d.y = 10;
    const std::vector<double> p = image.profils_radiaux(w, h, &d, 3, 1, masque.data());
    ASSERT_EQ(p.size(), 30u * colonnes_profil);
    // Bin 0: the centre, four times.
    EXPECT_DOUBLE_EQ(p[0], 100);
    // Bin 3 (distance 1): (11, 10) and (9, 10) twice each, (10, 11) and (10, 9) twice each.
    EXPECT_DOUBLE_EQ(p[3 * colonnes_profil], (2 * 121 + 2 * 81 + 4 * 100) / 8.0);
    // Bins 1 and 2 hold no offset: no value.
    EXPECT_TRUE(std::isnan(p[1 * colonnes_profil]));
    // Unused disc columns have no value either.
    EXPECT_TRUE(std::isnan(p[3 * colonnes_profil + 1]));
}

TEST(ProfilsRadiaux, OnlyTheLinearIndexIsTestedAndMaskedPixelsAreLeftOut)
{
    // 20 x 20, disc at (1, 10): the offset 3 to the left reads (-2, 10), which is
    // pixel (18, 9) of the row above. Bin 9 holds the offsets (0, 3), (3, 0),
    // (1, 3) and (3, 1): 16 positions, two of them on that pixel.
    const int w = 20, h = 20;
    algo_antibio image(w, h);
    image.remplit(0);
    image.pixels()[9 * w + 18] = 255;
    std::vector<std::uint8_t> masque(w * h, 0);
    CDisque_antibiotique d;
    d.x = 1, d.y = 10;
    std::vector<double> p = image.profils_radiaux(w, h, &d, 0, 1, masque.data());
    for (int b = 0; b < 15; ++b) {
        if (!std::isnan(p[b * colonnes_profil])) {
            EXPECT_DOUBLE_EQ(p[b * colonnes_profil], b == 9 ? 2 * 255 / 16.0 : 0) << b;
        }
    }
    masque[9 * w + 18] = 1;
    p = image.profils_radiaux(w, h, &d, 0, 1, masque.data());
    EXPECT_DOUBLE_EQ(p[9 * colonnes_profil], 0);
    std::fill(masque.begin(), masque.end(), 1);
    p = image.profils_radiaux(w, h, &d, 0, 1, masque.data());
    for (int b = 0; b < 15; ++b)
        EXPECT_TRUE(std::isnan(p[b * colonnes_profil])) << b;
}

TEST(MesureRayonsZones, StrongestStepThenTheWeakEdgeTestAndTheInwardWalk)
{
    // H0 = W0 = 600, disc radius 10: bins 48 .. 377 searched (0.21), 48 .. 269 on
    // the 16-antibiotic plate (0.15).
    struct Cas {
        const char* nom;
        std::function<double(int)> f;
        bool montant;
        int nb;
        int bord;
        double force;
    };
    const Cas cas[] = {
        // A sharp step at 120: steps j = 105 .. 119 are all 60, the last wins: 119 + 8.
        {"sharp rise", [](int b) { return b < 120 ? 50.0 : 110.0; }, true, 6, 127, 60},
        {"sharp fall", [](int b) { return b < 120 ? 110.0 : 50.0; }, false, 6, 127, 60},
        // A ramp 110 .. 130: the 15-bin step is 45 for j = 110 .. 115.
        {"ramp", [](int b) { return b < 110 ? 50.0 : b > 130 ? 110.0 : 50 + 3.0 * (b - 110); }, true, 6, 123, 45},
        // An exponential rise: the edge response grows inward from 128 down to 125.
        {"exponential rise", [](int b) { return b < 120 ? 50.0 : 50 + 60 * (1 - std::exp(-(b - 120) / 4.0)); },
         true, 6, 125, 58.588935248639},
        // Weak but correlated with a step there: kept.
        {"weak rise", [](int b) { return b < 120 ? 50.0 : 56.0; }, true, 6, 127, 6},
        // Weak and followed by a fall: the profile anti-correlates with the step, dropped.
        {"weak rise then fall", [](int b) { return b < 120 ? 100.0 : b <= 150 ? 106.0 : 20.0; }, true, 6, 0, 6},
        // Falling everywhere in the searched bins: no edge and no strength.
        {"only falling steps", [](int b) { return 200 - 0.25 * b + (b >= 300 ? 60 : 0); }, true, 16, 0, 0},
        {"beyond 0.15 but within 0.21", [](int b) { return 200 - 0.25 * b + (b >= 300 ? 60 : 0); }, true, 6, 307,
         60 - 3.75},
    };
    for (const Cas& c : cas) {
        const std::vector<double> p = profil(c.f);
        double force = -1;
        const std::vector<int> bords = mesure_rayons_zones(600, 600, p, 10, 1, &force, c.nb, c.montant);
        ASSERT_EQ(bords.size(), 1u);
        EXPECT_EQ(bords[0], c.bord) << c.nom;
        EXPECT_NEAR(force, c.force, 1e-9) << c.nom;
    }
}

TEST(CorrelationMarche, PearsonWithAStep)
{
    // Bins from 3 x 10 + 12 = 42 up to 100 + 3 int(600 x 0.042) = 175.
    const std::vector<double> marche = profil([](int b) { return b < 100 ? 3.0 : 8.0; });
    const std::vector<double> inverse = profil([](int b) { return b < 100 ? 8.0 : 3.0; });
    EXPECT_NEAR(correlation_marche(100, 10, 600, marche, 0), 1, 1e-12);
    EXPECT_NEAR(correlation_marche(100, 10, 600, inverse, 0), -1, 1e-12);
    std::vector<double> trou = marche;
    trou[60 * colonnes_profil] = NaN;
    EXPECT_TRUE(std::isnan(correlation_marche(100, 10, 600, trou, 0)));
    // A bin past the window does not count.
    trou = marche;
    trou[175 * colonnes_profil] = NaN;
    EXPECT_NEAR(correlation_marche(100, 10, 600, trou, 0), 1, 1e-12);
}

TEST(MesureRayonZone, GradientProfileFallback)
{
    // Bins from 3 (600 / 96 + 10 + 3) = 57 to 377.
    const std::vector<double> p = profil([](int b) { return b < 150 ? 10.0 : 40.0; });
    EXPECT_EQ(mesure_rayon_zone(600, 600, p, 10, 0, 0.3), 157);
    // A threshold no correlation reaches.
    EXPECT_EQ(mesure_rayon_zone(600, 600, p, 10, 0, 1.0), 0);
    // A disc so large that the search starts past its end.
    EXPECT_EQ(mesure_rayon_zone(600, 600, p, 120, 0, 0.3), 0);
}

TEST(ChoisitBordCanal, StrictlyStrongestChannelElseBlue)
{
    struct Cas {
        double r, v, b;
        int attendu;
    };
    const Cas cas[] = {
        {30, 20, 10, 1}, {20, 30, 10, 2}, {10, 20, 30, 3}, {30, 30, 10, 3}, {10, 30, 30, 3}, {20, 20, 20, 3},
        {30, 10, 30, 3},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(choisit_bord_canal(c.r, c.v, c.b, 1, 2, 3), c.attendu) << c.r << " " << c.v << " " << c.b;
}

TEST(Masques, RoundSquareAndDiscs)
{
    // Round: outside 0.4 H0 of the centre; on 10 x 10 the limit is int(16.0).
    std::vector<std::uint8_t> m(100, 7);
    masque_boite_ronde(10, 10, m.data());
    EXPECT_EQ(m[1 * 10 + 5], 1); // distance^2 16
    EXPECT_EQ(m[2 * 10 + 5], 0); // 9
    EXPECT_EQ(m[2 * 10 + 2], 1); // 18
    EXPECT_EQ(m[5 * 10 + 5], 0);
    // About a dish found elsewhere: the same circle in millimetres. On an
    // instrument's picture (88.9 mm high, dish centred) it is the mask above.
    std::vector<std::uint8_t> autour(100, 7);
    masque_boite_ronde_detectee(10, 10, 5, 5, CHAMP_INSTRUMENT_MM, autour.data());
    EXPECT_EQ(autour, m);
    // A picture 177.8 mm high: radius 2 pixels about (2, 3).
    masque_boite_ronde_detectee(10, 10, 2, 3, 2 * CHAMP_INSTRUMENT_MM, autour.data());
    EXPECT_EQ(autour[3 * 10 + 2], 0);
    EXPECT_EQ(autour[3 * 10 + 3], 0);  // distance^2 1
    EXPECT_EQ(autour[3 * 10 + 4], 1);  // 4
    EXPECT_EQ(autour[5 * 10 + 5], 1);

    // Square of side 60 about (50, 50): half side int(27.3) = 27, corners of
    // radius 10 about (+-17, +-17).
    struct Point {
        int u, w;
        int attendu;
    };
    const Point points[] = {
        {0, 0, 0},   {26, 0, 0},  {27, 0, 1},  {0, -26, 0}, {23, 23, 0},  {26, 26, 1},
        {-26, 26, 1}, {-23, -23, 0}, {17, 26, 0}, {-30, 0, 1},
    };
    for (const double angle : {0.0, 90.0}) {
        std::vector<std::uint8_t> carre(100 * 100, 1);
        masque_boite_carree(100, 100, angle, 60, 50, 50, carre.data());
        for (const Point& p : points) {
            // At 90 degrees u runs down the rows and w leftward along the columns.
            const int x = angle == 0 ? 50 + p.u : 50 - p.w;
            const int y = angle == 0 ? 50 + p.w : 50 + p.u;
            EXPECT_EQ(carre[y * 100 + x], p.attendu) << angle << ": " << p.u << "," << p.w;
        }
    }

    // Discs: within r + 3 of each centre; positions outside the image are skipped.
    std::vector<std::uint8_t> disques(20 * 20, 0);
    CDisque_antibiotique d[2];
    d[0].x = 10, d[0].y = 10;
    d[1].x = 1, d[1].y = 1;
    marque_disques(20, 20, d, 1, 2, disques.data());
    EXPECT_EQ(disques[10 * 20 + 13], 1); // distance 3 < 4
    EXPECT_EQ(disques[10 * 20 + 14], 0); // distance 4
    EXPECT_EQ(disques[12 * 20 + 13], 1); // 13 < 16
    EXPECT_EQ(disques[0], 1);
    EXPECT_EQ(disques[5 * 20 + 1], 0);
}
