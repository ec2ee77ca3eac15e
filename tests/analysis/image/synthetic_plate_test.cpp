/*
 * Checks that a generated dish picture agrees with the ground truth returned beside it. Each test
 * fills a PlateSpec, calls make_plate, then compares bytes of the 24-bit image with expected
 * colours or with a second picture. Tests that need exact byte values first set texture and noise
 * to zero; the agar test leaves them alone and allows a tolerance.
 */
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

using synthetic::make_plate;
using synthetic::PlateSpec;

namespace {

// A pixel is three bytes in the order blue, green, red, so index 2 reads red: RGB(180, 140, 80) is
// stored as 80, 140, 180.
const unsigned char* pixel(const CSimple_image_DIB& image, int x, int y)
{
    return image.ligne(y) + 3 * x;
}

}  // namespace

TEST(SyntheticPlate, SameSeedSamePictureOtherSeedOtherPicture)
{
    PlateSpec spec;
    spec.size = 96;
    spec.random.count = 6;
    spec.specks = 3;
    const auto a = make_plate(spec);
    const auto b = make_plate(spec);
    ASSERT_EQ(a.image.taille_octets(), b.image.taille_octets());
    EXPECT_EQ(0, std::memcmp(a.image.pixels(), b.image.pixels(), static_cast<size_t>(a.image.taille_octets())));
    spec.seed = 2;
    const auto c = make_plate(spec);
    EXPECT_NE(0, std::memcmp(a.image.pixels(), c.image.pixels(), static_cast<size_t>(a.image.taille_octets())));
}

TEST(SyntheticPlate, DishAgarAndSurround)
{
    PlateSpec spec;
    spec.size = 128;
    spec.agar = RGB(180, 140, 80);
    spec.surround = RGB(20, 20, 20);
    const auto plaque = make_plate(spec);
    EXPECT_EQ(128, plaque.image.largeur());
    EXPECT_EQ(24, plaque.image.bits());
    EXPECT_NEAR(0.45 * 128, plaque.dish_radius, 1e-9);
    // (2, 2) is about 88 pixels from the centre, beyond the radius of 57.6, so it shows the
    // surround.
    const unsigned char* coin = pixel(plaque.image, 2, 2);
    EXPECT_LT(coin[2], 30);
    const unsigned char* centre = pixel(plaque.image, 64, 64);
    EXPECT_NEAR(180, centre[2], 12);
    EXPECT_NEAR(140, centre[1], 12);
    EXPECT_NEAR(80, centre[0], 12);
}

TEST(SyntheticPlate, ColoniesMatchTheirGroundTruth)
{
    PlateSpec spec;
    spec.size = 200;
    spec.fine_texture = 0;
    spec.coarse_texture = 0;
    spec.noise = 0;
    spec.colonies.push_back({60, 70, 5, RGB(250, 250, 250), false});
    spec.colonies.push_back({130, 120, 8, RGB(200, 30, 30), true});
    spec.random = {12, 3, 6, RGB(240, 230, 200), false, 3, 3};
    spec.specks = 4;
    const auto plaque = make_plate(spec);
    // Two placed colonies, twelve random single ones, and two members for each of three touching
    // pairs.
    ASSERT_EQ(2u + 12u + 6u, plaque.colonies.size());

    const auto& premiere = plaque.colonies[0];
    // Row by row: 11 + 2 * (9 + 9 + 9 + 7 + 1) = 81.
    EXPECT_EQ(81, premiere.area);  // pixels with a centre within 5 of (60, 70)
    const unsigned char* p = pixel(plaque.image, 60, 70);
    EXPECT_EQ(250, p[0]);
    const unsigned char* dehors = pixel(plaque.image, 66, 70);
    EXPECT_EQ(90, dehors[0]) << "agar just outside a hard disc";
    EXPECT_GT(pixel(plaque.image, 130, 120)[2], 200) << "soft blob centre is brighter than its colour";

    int paires = 0;
    for (size_t i = 0; i < plaque.colonies.size(); ++i) {
        const auto& c = plaque.colonies[i];
        EXPECT_LT(std::hypot(c.x - plaque.dish_x, c.y - plaque.dish_y) + c.radius, plaque.dish_radius);
        // The tolerance grows with the perimeter, where pixels are cut: radius 5 gives 78.5
        // against 81 counted, with 35 allowed.
        EXPECT_NEAR(std::numbers::pi * c.radius * c.radius, c.area, 2 * std::numbers::pi * c.radius + 4);
        for (size_t k = i + 1; k < plaque.colonies.size(); ++k) {
            const auto& o = plaque.colonies[k];
            const double d = std::hypot(c.x - o.x, c.y - o.y);
            // k starts above i, so a pair is met once, from its lower index, and the other member
            // must name i in return.
            if (c.partner == static_cast<int>(k)) {
                EXPECT_NEAR(c.radius + o.radius, d, 1e-9);
                EXPECT_EQ(static_cast<int>(i), o.partner);
                ++paires;
            } else {
                EXPECT_GE(d, c.radius + o.radius + 3 - 1e-9) << i << " and " << k << " overlap";
            }
        }
    }
    EXPECT_EQ(3, paires);

    ASSERT_EQ(4u, plaque.specks.size());
    for (const auto& s : plaque.specks)
        EXPECT_EQ(40, pixel(plaque.image, s.x, s.y)[2]);
}

TEST(SyntheticPlate, VignettingDarkensTowardsTheWall)
{
    PlateSpec spec;
    spec.size = 128;
    spec.fine_texture = spec.coarse_texture = spec.noise = 0;
    spec.vignetting = 0.4;
    const auto plaque = make_plate(spec);
    const int centre = pixel(plaque.image, 64, 64)[1];
    // 50 pixels from the centre is still inside the dish of radius 57.6, so this reads agar and
    // not the wall.
    const int pres_du_bord = pixel(plaque.image, 64 + 50, 64)[1];
    EXPECT_EQ(150, centre);
    EXPECT_LT(pres_du_bord, 150 * 0.75);
}
