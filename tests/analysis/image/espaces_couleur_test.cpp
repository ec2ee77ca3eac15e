/*
 * Checks the conversions between RGB, HSL, HSV and packed Lab, along with the helpers that give a
 * contrasting colour, a vivid one and a named index. One table of colours drives the functions
 * that start from an RGB value; its HSL and HSV round trips start from the components just
 * computed, so a forward error also shows on the way back. Lab is checked in each direction on its
 * own, because the two are not inverses: (200, 100, 50) gives 74, 17, 32, which comes back as
 * (229, 169, 124).
 */
#include "analysis/image/espaces_couleur.h"

#include <gtest/gtest.h>

namespace {

struct Rgb { int r, g, b; };

COLORREF rgb(Rgb c) { return RGB(c.r, c.g, c.b); }

::testing::AssertionResult meme_couleur(Rgb attendu, COLORREF obtenu)
{
    // The packed values are compared whole, so a stray high byte fails just as a wrong channel
    // does.
    if (RGB(attendu.r, attendu.g, attendu.b) == obtenu)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << attendu.r << "," << attendu.g << "," << attendu.b
                                         << ") got (" << int(GetRValue(obtenu)) << "," << int(GetGValue(obtenu))
                                         << "," << int(GetBValue(obtenu)) << ")";
}

// Every value below is worked out from the conversion rules with their
// truncations; the round trips show where truncation loses a unit.
struct Cas {
    Rgb couleur;
    float hsl[3];     // hue, lightness, saturation
    float hsv_h, hsv_s;
    // Truncated components cost up to a few units here. (200, 100, 50) has lightness 250 / 510 =
    // 49.02 %, kept as 49, and saturation 60; the way back gives a largest channel of 0.49 * 1.6 *
    // 255 = 199.92, cut to 199.
    Rgb depuis_hsl;   // hsl_vers_rgb(rgb_vers_hsl(couleur))
    Rgb depuis_hsv;   // hsv_vers_rgb(rgb_vers_hsv(couleur))
    int lab[3];
    Rgb contrastee, vive;
    // The hue picks a pair of indices, the even one dark and the odd one bright. Weakly saturated
    // colours fall among the greys 0, 1, 14 and 15 whatever their hue: (250, 240, 230), saturation
    // 8, gives 15.
    int indice;
};

const Cas cas[] = {
    {{255, 0, 0}, {0, 50, 100}, 0, 100, {255, 0, 0}, {255, 0, 0}, {53, 80, 67}, {40, 10, 10}, {255, 50, 50}, 9},
    {{0, 255, 0}, {120, 50, 100}, 120, 100, {0, 255, 0}, {0, 255, 0}, {88, -85, 83}, {10, 40, 10}, {50, 255, 50}, 5},
    {{0, 0, 255}, {240, 50, 100}, 240, 100, {0, 0, 255}, {0, 0, 255}, {32, 79, -107}, {10, 10, 40}, {50, 50, 255}, 3},
    {{255, 255, 0}, {60, 50, 100}, 60, 100, {254, 255, 0}, {255, 255, 0}, {97, -21, 94}, {40, 40, 10}, {255, 255, 50}, 13},
    {{0, 255, 255}, {180, 50, 100}, 180, 100, {0, 254, 255}, {0, 255, 255}, {91, -47, -13}, {10, 40, 40}, {50, 255, 255}, 7},
    {{255, 0, 255}, {300, 50, 100}, 300, 100, {255, 0, 254}, {255, 0, 255}, {60, 98, -60}, {40, 10, 40}, {255, 50, 255}, 11},
    {{255, 255, 255}, {0, 100, 0}, 0, 0, {255, 255, 255}, {255, 255, 255}, {100, 0, 0}, {114, 29, 12}, {229, 91, 91}, 15},
    {{0, 0, 0}, {0, 0, 0}, 0, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {216, 216, 216}, {153, 153, 153}, 0},
    {{128, 128, 128}, {0, 50, 0}, 0, 0, {127, 127, 127}, {128, 128, 128}, {76, 0, 0}, {216, 216, 216}, {153, 153, 153}, 1},
    {{200, 100, 50}, {20, 49, 60}, 20, 75, {199, 99, 49}, {200, 100, 50}, {74, 17, 32}, {36, 18, 9}, {255, 119, 50}, 9},
    {{30, 60, 90}, {210, 23, 50}, 210, 66, {29, 58, 87}, {30, 60, 89}, {54, -5, -18}, {148, 188, 228}, {0, 102, 204}, 2},
    {{250, 240, 230}, {30, 94, 66}, 30, 8, {249, 239, 229}, {249, 239, 229}, {98, 1, 3}, {114, 80, 12}, {229, 160, 91}, 15},
    {{10, 200, 30}, {126, 41, 90}, 126, 95, {10, 198, 29}, {10, 200, 28}, {81, -68, 52}, {1, 4, 1}, {50, 255, 71}, 5},
    {{100, 100, 110}, {240, 41, 4}, 240, 9, {100, 100, 108}, {100, 100, 110}, {69, 1, -3}, {216, 216, 216}, {153, 153, 153}, 1},
    {{90, 40, 160}, {265, 39, 60}, 265, 75, {89, 39, 159}, {89, 40, 160}, {55, 39, -42}, {218, 201, 241}, {84, 0, 204}, 2},
    {{255, 128, 0}, {30, 50, 100}, 30, 100, {255, 127, 0}, {255, 127, 0}, {80, 12, 83}, {40, 25, 10}, {255, 153, 50}, 13},
};

}  // namespace

TEST(EspacesCouleur, ConversionsOfNamedColours)
{
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.couleur.r << "," << c.couleur.g << "," << c.couleur.b);
        CComposantes_couleur hsl, hsv;
        rgb_vers_hsl(rgb(c.couleur), hsl);
        // Exact float equality is sound here because the components are truncated to whole
        // numbers.
        EXPECT_EQ(c.hsl[0], hsl[0]);
        EXPECT_EQ(c.hsl[1], hsl[1]);
        EXPECT_EQ(c.hsl[2], hsl[2]);
        rgb_vers_hsv(rgb(c.couleur), hsv);
        EXPECT_EQ(c.hsv_h, hsv[0]);
        EXPECT_EQ(c.hsv_s, hsv[1]);
        // Value is 100 max / 255, not truncated.
        const int maximum = std::max({c.couleur.r, c.couleur.g, c.couleur.b});
        EXPECT_FLOAT_EQ(static_cast<float>(100.0 * maximum / 255), hsv[2]);

        EXPECT_TRUE(meme_couleur(c.depuis_hsl, hsl_vers_rgb(hsl)));
        EXPECT_TRUE(meme_couleur(c.depuis_hsv, hsv_vers_rgb(hsv)));

        const int lab = rgb_vers_lab(rgb(c.couleur));
        // The bytes are signed: blue's b of -107 is stored as 0x95 and needs the cast to come back
        // negative.
        EXPECT_EQ(c.lab[0], static_cast<signed char>(lab & 0xFF));
        EXPECT_EQ(c.lab[1], static_cast<signed char>((lab >> 8) & 0xFF));
        EXPECT_EQ(c.lab[2], static_cast<signed char>((lab >> 16) & 0xFF));
        // A negative b that was not masked before packing would spill its sign into the top byte.
        EXPECT_EQ(0, lab >> 24);

        EXPECT_TRUE(meme_couleur(c.contrastee, couleur_contrastee(rgb(c.couleur))));
        EXPECT_TRUE(meme_couleur(c.vive, couleur_vive(rgb(c.couleur))));
        EXPECT_EQ(c.indice, indice_couleur_nommee(rgb(c.couleur)));
    }
}

TEST(EspacesCouleur, LabBackToRgb)
{
    struct Retour { double L, a, b; bool dans_le_cube; Rgb couleur; };
    const Retour retours[] = {
        {0, 0, 0, true, {0, 0, 0}},
        {100, 0, 0, true, {254, 255, 254}},
        {50, 0, 0, true, {118, 118, 118}},
        {88, -85, 83, true, {29, 255, 5}},
        {74, 17, 32, true, {229, 169, 124}},
        {50, 120, 0, false, {}},
        {53, 80, 67, false, {}},  // pure red's bytes: outside once the gamma is applied
    };
    for (const Retour& r : retours) {
        // None of the expected colours is (1, 2, 3), so an output left unwritten cannot pass for a
        // converted one.
        COLORREF couleur = RGB(1, 2, 3);
        EXPECT_EQ(r.dans_le_cube, lab_vers_rgb(r.L, r.a, r.b, couleur)) << r.L << "," << r.a << "," << r.b;
        if (r.dans_le_cube) {
            EXPECT_TRUE(meme_couleur(r.couleur, couleur));
        } else {
            EXPECT_EQ(RGB(1, 2, 3), couleur) << "a refused colour leaves the output untouched";
        }
    }
}

TEST(EspacesCouleur, GreysAreHuelessAndShowAsMidGrey)
{
    for (int v = 0; v <= 255; v += 15) {
        CComposantes_couleur hsl, hsv;
        rgb_vers_hsl(RGB(v, v, v), hsl);
        rgb_vers_hsv(RGB(v, v, v), hsv);
        EXPECT_EQ(0, hsl[0]);
        EXPECT_EQ(0, hsl[2]);
        EXPECT_EQ(0, hsv[0]);
        EXPECT_EQ(0, hsv[1]);
        // Lightness is truncated, so the greys checked run from 0 to 120 (lightness 47); 135 is
        // already at 52. Lighter greys take another path: white becomes (229, 91, 91) in the table
        // above.
        if (hsl[1] <= 50) {
            EXPECT_EQ(RGB(153, 153, 153), couleur_vive(RGB(v, v, v))) << v;
        }
    }
}

TEST(EspacesCouleur, HueChannelFunction)
{
    // p = 0.2, q = 0.8: rising ramp, plateau, falling ramp, floor; t wraps.
    struct Cas { double t, attendu; };
    // With t = 0.1 the rising ramp gives 0.2 + 0.6 * 6 * 0.1 = 0.56; with t = 0.6 the falling one
    // gives 0.2 + 0.6 * 6 * (2/3 - 0.6) = 0.44. -0.9 and 1.3 wrap to 0.1 and 0.3.
    const Cas valeurs[] = {{0.1, 0.56}, {0.3, 0.8}, {0.6, 0.44}, {0.8, 0.2}, {-0.9, 0.56}, {1.3, 0.8}};
    for (const Cas& c : valeurs)
        EXPECT_NEAR(c.attendu, composante_teinte(0.2, 0.8, c.t), 1e-12) << c.t;
}

TEST(EspacesCouleur, NamedIndexBySectorAndBrightness)
{
    struct Cas { Rgb couleur; int indice; };
    // A channel of 120 is a value of 47, still dark. Together with the first table, the change to
    // the bright index lies between values 62.7, for (90, 40, 160), and 78.4, for (200, 100, 50).
    const Cas valeurs[] = {
        {{40, 40, 40}, 0},     // value 15.7
        {{100, 100, 100}, 1},  // value 39
        {{200, 200, 200}, 14}, // value 78
        {{230, 230, 230}, 15}, // value 90
        {{120, 0, 0}, 8},      // dark red
        {{255, 0, 40}, 9},     // hue 351: sector 6 is red again
        {{120, 120, 0}, 12},
        {{0, 120, 0}, 4},
        {{0, 120, 120}, 6},
        {{0, 0, 120}, 2},
        {{120, 0, 120}, 10},
    };
    for (const Cas& c : valeurs)
        EXPECT_EQ(c.indice, indice_couleur_nommee(rgb(c.couleur))) << c.couleur.r << "," << c.couleur.g << "," << c.couleur.b;
}
