/*
 * Checks the spiral plate calculations against tables of inputs and expected figures: how many
 * areas a dish has, the volume in each, the volume for the whole plate and the index of a circles
 * volume. The area volumes are written into an array the caller owns, NOMBRE_SECTEURS_MAX floats
 * long, and the whole-plate calculation then reads such an array. Two tests fill the array with a
 * marker value first, so that an entry written by mistake shows. The tests share only the two dish
 * sizes below and can run in any order.
 */
#include "model/spirale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The two sizes lie on either side of 130, where the number of areas changes.
constexpr float PETITE = 90.0f;
constexpr float GRANDE = 150.0f;

TEST(Spirale, NumberOfAreasByDishPlaterAndMode)
{
    struct Cas {
        float d;
        int p, m, n;
    };
    // The limit belongs to the large dish: with 5 and 2, 130.0 gives 6 areas and 129.9 gives 3. A
    // combination that is not offered gives 0, as does a plater number out of range (-1 or 6).
    const Cas cas[] = {
        {GRANDE, 0, 0, 11}, {GRANDE, 1, 2, 11}, {GRANDE, 2, 1, 13}, {GRANDE, 3, 0, 12}, {GRANDE, 4, 0, 12},
        {GRANDE, 5, 2, 6},  {GRANDE, 5, 0, 11}, {130.0f, 5, 2, 6},  {129.9f, 5, 2, 3},  {PETITE, 0, 0, 6},
        {PETITE, 4, 1, 6},  {PETITE, 5, 2, 3},  {PETITE, 5, 0, 6},  {PETITE, 5, 1, 0},  {PETITE, 6, 0, 0},
        {GRANDE, -1, 0, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(nombre_secteurs_spirale(c.d, c.p, c.m), c.n) << c.d << " " << c.p << " " << c.m;
}

struct CasVolumes {
    const char* nom;
    float d;
    int p, m;
    bool g;
    float V;
    // Its length is also the number of areas that may be written.
    std::vector<float> attendus;
};

TEST(Spirale, AreaVolumesFollowThePlatersTables)
{
    // At 50, the first row (g true) ends at 25 and the last (g false) at 50, each value doubled.
    // The dilution rows in mode 2 instead add up to the volume given: 26 = 16 + 10, the unused
    // area being 0.
    const CasVolumes cas[] = {
        {"default set", 86.0f, 1, 0, true, 50.0f, {1.0f, 2.58f, 5.07f, 9.0f, 15.21f, 25.0f}},
        {"proportional, small", PETITE, 2, 1, true, 40.0f, {3.08f, 6.16f, 9.24f, 12.32f, 15.4f, 20.0f}},
        {"plater 3, small, any mode", PETITE, 3, 1, true, 50.0f, {0.54f, 1.37f, 2.64f, 4.57f, 7.5f, 12.3f}},
        {"plater 2 exponential, small", PETITE, 2, 0, true, 100.0f, {2.428f, 5.936f, 11.0f, 18.314f, 28.964f, 50.03f}},
        {"plater 3, large, all around", GRANDE, 3, 0, false, 50.0f,
         {0.072f, 0.184f, 0.48f, 0.908f, 1.728f, 2.48f, 5.304f, 8.58f, 13.88f, 21.612f, 33.652f, 52.4f}},
        {"plater 2 exponential, large", GRANDE, 2, 0, true, 50.0f,
         {0.043f, 0.1152f, 0.234f, 0.431f, 0.757f, 1.295f, 2.136f, 3.35f, 5.103f, 7.636f, 11.292f, 16.618f, 27.15f}},
        {"exponential, large", GRANDE, 0, 0, true, 50.0f,
         {0.04f, 0.11f, 0.23f, 0.45f, 0.82f, 1.48f, 2.62f, 4.63f, 8.13f, 14.27f, 25.0f}},
        {"circles mode, large", GRANDE, 1, 2, false, 50.0f,
         {2.0f, 4.3f, 6.96f, 10.02f, 13.58f, 17.68f, 22.42f, 27.9f, 34.22f, 41.54f, 50.0f}},
        {"dilution plater, 26 uL", PETITE, 5, 2, true, 26.0f, {0.0f, 16.0f, 10.0f}},
        {"dilution plater, 51 uL", PETITE, 5, 2, true, 51.0f, {25.0f, 16.0f, 10.0f}},
        {"dilution plater, 10 uL", PETITE, 5, 2, true, 10.0f, {0.0f, 0.0f, 10.0f}},
        {"dilution plater, 155 uL, large", GRANDE, 5, 2, true, 155.0f, {0.0f, 64.0f, 40.0f, 25.0f, 16.0f, 10.0f}},
        {"dilution plater, 255 uL, all around", GRANDE, 5, 2, false, 255.0f, {100.0f, 64.0f, 40.0f, 25.0f, 16.0f, 10.0f}},
        {"dilution plater exponential, all around", PETITE, 5, 0, false, 50.0f, {2.0f, 5.16f, 10.14f, 18.0f, 30.42f, 50.0f}},
    };
    for (const CasVolumes& c : cas) {
        float volumes[NOMBRE_SECTEURS_MAX];
        // Zero is a valid result for an unused area, so the marker is negative.
        std::fill(std::begin(volumes), std::end(volumes), -1.0f);
        ASSERT_TRUE(calcule_volumes_secteurs(c.d, c.p, c.m, c.g, c.V, volumes)) << c.nom;
        // The tolerance grows with the value: about 0.0001 near zero, 0.005 at 50.
        for (size_t i = 0; i < c.attendus.size(); ++i)
            EXPECT_NEAR(volumes[i], c.attendus[i], 1e-4f * (1.0f + c.attendus[i])) << c.nom << " area " << i + 1;
        // A case that fills the whole array has no next entry to look at.
        if (c.attendus.size() < NOMBRE_SECTEURS_MAX) {
            EXPECT_EQ(volumes[c.attendus.size()], -1.0f) << c.nom << ": wrote past its areas";
        }
    }
}

TEST(Spirale, CombinationsNoPlaterOffersLeaveTheVolumesAlone)
{
    struct Cas {
        float d;
        int p, m;
        bool g;
    };
    // A refusal has to come before the first write, since every entry is checked afterwards.
    const Cas cas[] = {
        {PETITE, 0, 3, true},   // no such mode
        {PETITE, 6, 0, true},   // no such plater
        {PETITE, 5, 1, true},   // dilution plater has no proportional mode
        {PETITE, 4, 0, false},  // typed volumes have no grid factor
        {GRANDE, 4, 0, true},   // 12 areas against an 11-entry table
        {GRANDE, 2, 2, true},   // 13 areas against an 11-entry table
    };
    for (const Cas& c : cas) {
        float volumes[NOMBRE_SECTEURS_MAX];
        std::fill(std::begin(volumes), std::end(volumes), 7.0f);
        EXPECT_FALSE(calcule_volumes_secteurs(c.d, c.p, c.m, c.g, 50.0f, volumes)) << c.p << " " << c.m;
        for (float v : volumes)
            EXPECT_EQ(v, 7.0f);
    }
}

TEST(Spirale, WholePlateVolumeAndCirclesIndex)
{
    float volumes[NOMBRE_SECTEURS_MAX] = {1.0f, 2.58f, 5.07f, 9.0f, 15.21f, 25.0f, 0, 0, 0, 0, 0, 0, 0};
    // The result comes from the last area, 25: doubled here, taken as it is with g false, and
    // multiplied by four for platers 3 and 4.
    EXPECT_FLOAT_EQ(volume_compte_spirale(86.0f, 1, 0, true, volumes), 50.0f);
    EXPECT_FLOAT_EQ(volume_compte_spirale(86.0f, 1, 0, false, volumes), 25.0f);
    EXPECT_FLOAT_EQ(volume_compte_spirale(86.0f, 3, 0, true, volumes), 100.0f);
    EXPECT_FLOAT_EQ(volume_compte_spirale(86.0f, 4, 0, true, volumes), 100.0f);
    EXPECT_EQ(volume_compte_spirale(86.0f, 7, 0, true, volumes), 0.0f);

    float cercles[NOMBRE_SECTEURS_MAX] = {};
    ASSERT_TRUE(calcule_volumes_secteurs(GRANDE, 5, 2, true, 155.0f, cercles));
    // The last area counts, not the largest or the sum: 2 x 10 = 20, though the areas add up to
    // 155.
    EXPECT_FLOAT_EQ(volume_compte_spirale(GRANDE, 5, 2, true, cercles), 20.0f);

    struct Cas {
        float V, d;
        int indice;
    };
    // The index is the number of circles added from the smallest: 10 + 16 + 25 = 51 gives 3. 26.9
    // still counts as 26; 91 needs four circles, more than the small dish has, and 50 matches no
    // sum, so both give 0.
    const Cas cas[] = {{10.0f, PETITE, 1}, {26.9f, PETITE, 2}, {51.0f, PETITE, 3}, {91.0f, GRANDE, 4},
                       {155.0f, GRANDE, 5}, {255.0f, GRANDE, 6}, {91.0f, PETITE, 0}, {50.0f, GRANDE, 0}};
    for (const Cas& c : cas)
        EXPECT_EQ(indice_volume_cercles(c.V, c.d), c.indice) << c.V << " " << c.d;
}

}  // namespace
