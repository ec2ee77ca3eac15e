// Radius range, centre limit, separation, ranked insertion, gradients, circle
// offsets, local means, ring contrast and the refinement.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/antibio/recherche_disques.h"

TEST(PlageRayons, RangeOfEveryDiscTypeAndDiameter)
{
    // 2048-pixel picture of 160 mm, halved: mm x 2048 / 160 / 2 = mm x 6.4.
    struct Cas {
        int type, code;
        bool k40;
        int rmin, rmax;
    };
    const Cas cas[] = {
        {0, 0, false, 19, 46}, // 3 (single precision) .. 7.2
        {0, 1, false, 17, 26}, // 2.8 .. 4.2 (17.92, 26.88)
        {0, 2, false, 26, 35}, // 4.2 .. 5.5
        {0, 3, false, 35, 43}, // 5.5 .. 6.8 (43.52)
        {0, 4, false, 43, 51}, // 6.8 .. 8.1 (51.84)
        {1, 1, false, 19, 58}, // cut well: 3 .. 9.2 whatever the diameter
        {1, 1, true, 17, 26},  // cut well on K40: the paper-disc rows
        {2, 4, false, 19, 39}, // cylinders: 3 .. 6.2
        {3, 0, true, 19, 39},
    };
    for (const Cas& c : cas) {
        ParametresAntibiogramme p;
        p.type_disque = c.type;
        p.code_diametre = c.code;
        p.modele_K40 = c.k40;
        p.echelle = 160;
        int rmin = 0, rmax = 0;
        plage_rayons(p, 2048, 2, rmin, rmax);
        EXPECT_EQ(rmin, c.rmin) << "type " << c.type << " code " << c.code;
        EXPECT_EQ(rmax, c.rmax) << "type " << c.type << " code " << c.code;
    }
}

TEST(RechercheDisques, CentreLimitAndSeparation)
{
    // float(1024 x 90) / 100 x 84 = 77414.4 -> 77414 / 100.
    EXPECT_EQ(limite_centre(1024, 90, 100.0f), 774);
    EXPECT_TRUE(vote_permis(512 + 773, 512, 1024, 1024, 774, false));
    EXPECT_FALSE(vote_permis(512 + 774, 512, 1024, 1024, 774, false));
    EXPECT_TRUE(vote_permis(0, 0, 1024, 1024, 1, plaque_carree(120)));
    EXPECT_EQ(separation_disques(1000, 12), 6400);
    EXPECT_EQ(separation_disques(1000, 6), 25600);
    EXPECT_EQ(separation_disques(1000, 16), 25600);
}

TEST(RechercheDisques, RankedInsertionKeepsCentresApart)
{
    // Three slots, centres at least 10 apart (D2 = 100).
    struct Etape {
        CandidatDisque candidat;
        std::vector<CandidatDisque> apres;
    };
    const std::vector<Etape> etapes = {
        {{5, 0, 0}, {{5, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{7, 50, 0}, {{7, 50, 0}, {5, 0, 0}, {0, 0, 0}}},
        // Near the weaker slot 1 and stronger: replaces it in place.
        {{6, 3, 4}, {{7, 50, 0}, {6, 3, 4}, {0, 0, 0}}},
        // Near slot 0, which is stronger: dropped.
        {{6.5, 52, 0}, {{7, 50, 0}, {6, 3, 4}, {0, 0, 0}}},
        // Far from everything: goes between, the rest move down.
        {{6.8, 100, 100}, {{7, 50, 0}, {6.8, 100, 100}, {6, 3, 4}}},
        // Stronger than everything and near slot 2: slots 0 and 1 move down over it.
        {{9, 0, 9}, {{9, 0, 9}, {7, 50, 0}, {6.8, 100, 100}}},
        // Weaker than every slot: never examined further.
        {{1, 500, 500}, {{9, 0, 9}, {7, 50, 0}, {6.8, 100, 100}}},
        // Exactly 10 away from slot 0 counts as apart; lower than slot 2 is not.
        {{6.9, 0, 19}, {{9, 0, 9}, {7, 50, 0}, {6.9, 0, 19}}},
    };
    std::vector<CandidatDisque> e(3);
    int k = 0;
    for (const Etape& etape : etapes) {
        insere_disque(e.data(), 3, etape.candidat, 100);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e[i].score, etape.apres[i].score) << "step " << k << " slot " << i;
            EXPECT_EQ(e[i].x, etape.apres[i].x) << "step " << k << " slot " << i;
            EXPECT_EQ(e[i].y, etape.apres[i].y) << "step " << k << " slot " << i;
        }
        ++k;
    }
}

TEST(RechercheDisques, RadiusChoice)
{
    // (count, mean score) of successive radii and whether each is kept.
    struct Cas {
        int compte;
        double score;
        bool garde;
    };
    const Cas cas[] = {
        {0, 0, false},   // nothing found
        {3, 2.0, true},  // first radius with discs
        {4, 1.6, true},  // more discs, 1.6 > 0.75 x 2.0
        {5, 1.2, false}, // more discs but 1.2 <= 0.75 x 1.6
        {4, 1.6, false}, // tie: the earlier radius stays
        {4, 1.7, true},  // same count, better score
        {2, 9.0, false}, // fewer discs never win
    };
    ChoixRayon choix;
    for (const Cas& c : cas)
        EXPECT_EQ(choix.propose(c.compte, c.score), c.garde) << c.compte << " " << c.score;
}

TEST(AlgoAntibio, SobelResponsesAndMagnitudeOnARamp)
{
    // 28 x 28: the margins are 28 / 14 = 2 pixels (one more column on the right
    // for the magnitude); 28 / 15 = 1 for the edge image.
    const int w = 28, h = 28;
    algo_antibio image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels()[y * w + x] = static_cast<unsigned char>(3 * x + 5 * y);
    std::vector<std::int16_t> gx(w * h, -1), gy(w * h, -1);
    std::vector<std::uint8_t> module(w * h, 99);
    image.gradient_x(w, h, gx.data());
    image.gradient_y(w, h, gy.data());
    image.module_gradient(w, h, module.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dedans = y >= 2 && y < h - 2 && x >= 2 && x < w - 2;
            EXPECT_EQ(gx[y * w + x], dedans ? 24 : 0) << x << "," << y;
            EXPECT_EQ(gy[y * w + x], dedans ? 40 : 0) << x << "," << y;
            // int(sqrt(24^2 + 40^2) x 0.25 / 1.4142135) = int(8.24)
            EXPECT_EQ(module[y * w + x], dedans && x < w - 3 ? 8 : 0) << x << "," << y;
        }
    algo_antibio bords(w, h);
    image.binarise(h, w, 100, bords);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dedans = y >= 1 && y < h - 1 && x >= 1 && x < w - 1;
            EXPECT_EQ(bords.pixels()[y * w + x], dedans && 3 * x + 5 * y > 100 ? 255 : 0) << x << "," << y;
        }
}

TEST(AlgoAntibio, CircleOffsetsTruncateTheRowPart)
{
    // r = 1: t = 0 .. 6; rows int(0.5 - sin t), columns int(cos t + 0.5).
    const int w = 100;
    algo_antibio image(w, 3);
    std::vector<std::int32_t> d;
    image.table_cercle_decalages(1, d);
    EXPECT_EQ(d, (std::vector<std::int32_t>{1, 1, 0, 0, w, w, 1}));
    image.table_cercle_decalages(10, d);
    EXPECT_EQ(d.size(), 63u); // t = 0, 0.1, ... 6.2
    EXPECT_EQ(d[0], 10);
    EXPECT_EQ(d[16], -9 * w);         // t = 1.6: int(0.5 - 9.996) = -9, int(-0.29 + 0.5) = 0
    EXPECT_EQ(d[31], 0 * w - 9);      // t = 3.1: int(0.084) = 0, int(-9.99 + 0.5) = -9
    EXPECT_EQ(d[47], 10 * w);         // t = 4.7: int(0.5 + 9.9992) = 10, int(-0.12 + 0.5) = 0
}

TEST(AlgoAntibio, LocalMeansTakeEverySecondPixel)
{
    // W = 200: half-side 200 / 96 = 2, made odd: 3, offsets -3 -1 1 3.
    const int w = 200, h = 20;
    algo_antibio image(w, h);
    std::vector<double> m(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            image.pixels()[y * w + x] = static_cast<unsigned char>((x + y) % 2 * 100 + x % 4);
            m[y * w + x] = (x + y) % 2 * 10.0;
        }
    // Odd offsets keep the parity of x + y; x % 4 over 47, 49, 51, 53 is 3 1 3 1.
    EXPECT_DOUBLE_EQ(image.moyenne_locale(50, 10), 2);
    EXPECT_DOUBLE_EQ(image.moyenne_locale(50, 11), 102);
    // W / 52 = 3, odd: offsets -3 -1 1 3 as well.
    EXPECT_DOUBLE_EQ(image.moyenne_locale_matrice(m.data(), 50, 11), 10);
    EXPECT_DOUBLE_EQ(image.moyenne_locale_matrice(m.data(), 51, 11), 0);
}

namespace {

// A thin ring of gradient magnitude: 200 within 0.7 pixel of radius r about (cx, cy), 20 elsewhere.
algo_antibio anneau(int w, int h, double cx, double cy, double r)
{
    algo_antibio image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels()[y * w + x] = std::fabs(std::hypot(x - cx, y - cy) - r) <= 0.7 ? 200 : 20;
    return image;
}

} // namespace

TEST(ContrasteBordDisque, BrightBandIsPositiveFlatIsUndefined)
{
    const algo_antibio image = anneau(320, 320, 160, 160, 30);
    EXPECT_GT(contraste_bord_disque(image, 30, 160, 160, 1), 0.5);
    EXPECT_GT(contraste_bord_disque(image, 30, 160, 160, 0), 0.5);
    // Off the ring the band is darker than the rest of the annulus.
    EXPECT_LT(contraste_bord_disque(image, 28, 160, 160, 1), 0);
    algo_antibio plat(320, 320);
    plat.remplit(37);
    EXPECT_TRUE(std::isnan(contraste_bord_disque(plat, 30, 160, 160, 1)));
    // Entirely outside the image: no point, no value.
    EXPECT_TRUE(std::isnan(contraste_bord_disque(image, 5, -100, -100, 1)));
}

TEST(AffineDisques, CentresAndRadiusAtFullResolution)
{
    // Working centres (40, 41) and (100, 80), radius 12 at scale 2: the rings are
    // at (81, 83) and (199, 161) with radius 25 on the full-resolution image.
    const int w = 320, h = 260;
    algo_antibio gradient(w, h);
    const algo_antibio a = anneau(w, h, 81, 83, 25);
    const algo_antibio b = anneau(w, h, 199, 161, 25);
    for (int i = 0; i < w * h; ++i)
        gradient.pixels()[i] = std::max(a.pixels()[i], b.pixels()[i]);
    for (const int type : {0, 1}) {
        CDisque_antibiotique d[3];
        d[0].x = 40, d[0].y = 41;
        d[1].x = 100, d[1].y = 80;
        int rayon = 12;
        gradient.affine_disques(2, rayon, d, 3, type);
        EXPECT_EQ(d[0].x, 81) << type;
        EXPECT_EQ(d[0].y, 83) << type;
        EXPECT_EQ(d[1].x, 199) << type;
        EXPECT_EQ(d[1].y, 161) << type;
        EXPECT_EQ(d[2].x, 0) << type;
        EXPECT_EQ(rayon, 25) << type;
    }
}

TEST(AffineDisques, ADiscWithoutAnyScoreIsDropped)
{
    // The second disc lies in a flat region: it is dropped rather than given the
    // first disc's position, and its radius does not enter the mean.
    const int w = 320, h = 260;
    algo_antibio gradient = anneau(w, h, 81, 83, 25);
    for (int y = 120; y < h; ++y)
        for (int x = 150; x < w; ++x)
            gradient.pixels()[y * w + x] = 20;
    CDisque_antibiotique d[2];
    d[0].x = 40, d[0].y = 41;
    d[1].x = 115, d[1].y = 95;
    int rayon = 12;
    gradient.affine_disques(2, rayon, d, 2, 0);
    EXPECT_EQ(d[0].x, 81);
    EXPECT_EQ(d[1].x, 0);
    EXPECT_EQ(d[1].y, 0);
    EXPECT_EQ(rayon, 25);
}
