/*
 * Checks the pixel operations of CSimple_image_DIB against results worked out by hand or
 * recomputed in the test. A typical case builds a small picture from literal values, prepares a
 * destination of the size and depth the operation needs, runs it, and compares the bytes as lists
 * of ints. The expected integers depend on where each operation truncates or rounds, so reordering
 * a division or a shift inside the class can break them. Pixels are read in blue, green, red
 * order, top row first, with no padding between rows. Apart from the small builders and readers at
 * the top, the tests share nothing and can run in any order.
 */
#include "analysis/image/simple_image_dib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A 24-bit image from blue, green, red triples, row after row from the top.
CSimple_image_DIB image_bgr(int w, int h, const std::vector<int>& bgr)
{
    CSimple_image_DIB image(w, h, 24);
    // One running index covers the whole picture only because rows follow each other without
    // padding. A list that is too short makes at() throw, while surplus values are ignored.
    for (int i = 0; i < w * h * 3; ++i)
        image.pixels()[i] = static_cast<unsigned char>(bgr.at(static_cast<size_t>(i)));
    return image;
}

// A 24-bit image whose three channels all hold the given grey levels.
CSimple_image_DIB image_grise(int w, int h, const std::vector<int>& gris)
{
    std::vector<int> bgr;
    for (int v : gris)
        bgr.insert(bgr.end(), {v, v, v});
    return image_bgr(w, h, bgr);
}

// An 8-bit image with one value per pixel, row after row from the top. Values are cut to a byte,
// so they must lie in 0..255, and the list needs at least w * h of them.
CSimple_image_DIB image_8(int w, int h, const std::vector<int>& valeurs)
{
    CSimple_image_DIB image(w, h, 8);
    for (int i = 0; i < w * h; ++i)
        image.pixels()[i] = static_cast<unsigned char>(valeurs.at(static_cast<size_t>(i)));
    return image;
}

// Every stored byte widened to int, so that a whole picture can be compared with a plain list of
// numbers in one assertion.
std::vector<int> octets(const CSimple_image_DIB& image)
{
    return std::vector<int>(image.pixels(), image.pixels() + image.taille_octets());
}

// One channel of a 24-bit image, as a list of values.
std::vector<int> canal(const CSimple_image_DIB& image, int c)
{
    std::vector<int> v;
    // Steps three bytes per pixel, so it is valid for 24-bit images only; c is 0 for blue, 1 for
    // green and 2 for red.
    for (int i = 0; i < image.largeur() * image.hauteur(); ++i)
        v.push_back(image.pixels()[3 * i + c]);
    return v;
}

}  // namespace

TEST(SimpleImageDib, ConstructionHeaderAndSize)
{
    CSimple_image_DIB image(4, 4, 24);
    int w = 0, h = 0, plans = 0;
    image.lit_dimensions(w, h, plans);
    EXPECT_EQ(4, w);
    EXPECT_EQ(4, h);
    EXPECT_EQ(1, plans);
    // 4 * 4 * 3 = 48 bytes of pixels. The negative biHeight below marks rows stored from the top
    // down, and biSizeImage counts the 40-byte header on top of the pixels, giving 88.
    EXPECT_EQ(48, image.taille_octets());
    EXPECT_EQ(-4, image.entete().biHeight);
    EXPECT_EQ(40u, image.entete().biSize);
    EXPECT_EQ(48u + 40u, image.entete().biSizeImage);
    EXPECT_EQ(0u, image.entete().biCompression);

    // Six bytes per row is not a multiple of four, so 6 * 3 = 18 shows that rows are not padded to
    // four bytes as in an ordinary DIB. The 1-bit image takes 8 * 2 = 16 bytes, a whole byte per
    // pixel.
    CSimple_image_DIB masque(6, 3, 8);
    EXPECT_EQ(18, masque.taille_octets());
    CSimple_image_DIB un_bit(8, 2, 1);
    EXPECT_EQ(16, un_bit.taille_octets());

    CSimple_image_DIB vide;
    EXPECT_TRUE(vide.est_vide());
    EXPECT_EQ(40u, vide.entete().biSize);
    // Without pixels the size field is 0, not the 40 that the header alone would add.
    EXPECT_EQ(0u, vide.entete().biSizeImage);

    // A picture of no pixels (a file that could not be read gives one) has
    // no storage: filled or copied, it stays a picture of no pixels.
    for (CSimple_image_DIB rien : {CSimple_image_DIB(), CSimple_image_DIB(0, 0, 24)}) {
        // The loop variable is a copy of the list element, so copying an image without storage has
        // already been exercised when the fill runs.
        rien.remplit(7);
        EXPECT_EQ(0, rien.taille_octets());
        EXPECT_EQ(0, rien.largeur() * rien.hauteur());
    }
}

TEST(SimpleImageDib, CopiesOwnTheirPixels)
{
    CSimple_image_DIB image(3, 2, 24);
    image.remplit(7);
    CSimple_image_DIB copie(image);
    // Filling the copy with another value reveals shared storage: the original must still hold 7
    // in all 3 * 2 * 3 = 18 bytes.
    copie.remplit(9);
    EXPECT_EQ(std::vector<int>(18, 7), octets(image));
    EXPECT_EQ(std::vector<int>(18, 9), octets(copie));

    CSimple_image_DIB affectee;
    affectee = image;
    // Freed after the assignment, so the assigned image can keep its 18 bytes only if it has
    // storage of its own. est_vide() then reports true although the header still gives the
    // dimensions.
    image.libere_pixels();
    EXPECT_TRUE(image.est_vide());
    EXPECT_EQ(-2, image.entete().biHeight) << "freeing the pixels keeps the header";
    EXPECT_EQ(std::vector<int>(18, 7), octets(affectee));

    CSimple_image_DIB deplacee(std::move(affectee));
    EXPECT_EQ(std::vector<int>(18, 7), octets(deplacee));
    // Assigning over an image that already holds 18 bytes must replace both its storage and its
    // size, leaving 1 byte.
    deplacee = CSimple_image_DIB(1, 1, 8);
    EXPECT_EQ(1, deplacee.taille_octets());
}

TEST(SimpleImageDib, GreyWeightsOfPrimaryColours)
{
    struct Cas { int b, g, r, gris; };
    // The fraction is dropped, not rounded: with the usual weights 0.299, 0.587 and 0.114, pure
    // green gives 149.7 and 149 is expected. White must still reach 255, so the weights may not
    // lose anything in their sum.
    const Cas cas[] = {
        {0, 0, 255, 76}, {0, 255, 0, 149}, {255, 0, 0, 29}, {255, 255, 255, 255},
        {0, 0, 0, 0}, {200, 150, 100, 140},
    };
    for (const Cas& c : cas) {
        CSimple_image_DIB image = image_bgr(1, 1, {c.b, c.g, c.r});
        CSimple_image_DIB gris(1, 1, 8);
        image.convertit_gris(gris, 0);
        EXPECT_EQ(c.gris, gris.pixels()[0]) << c.b << "," << c.g << "," << c.r;
    }
}

TEST(SimpleImageDib, GreyBorderIsZero)
{
    CSimple_image_DIB image(5, 4, 24);
    image.remplit(255);
    CSimple_image_DIB gris(5, 4, 8);
    // The destination starts at 33 so that the zeros prove the border is written, not merely
    // skipped. The second argument of the conversion is the border width, here one pixel on each
    // side.
    gris.remplit(33);
    image.convertit_gris(gris, 1);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0,
                                0, 255, 255, 255, 0,
                                0, 255, 255, 255, 0,
                                0, 0, 0, 0, 0}),
              octets(gris));
}

TEST(SimpleImageDib, ChannelExtraction)
{
    CSimple_image_DIB image = image_bgr(2, 1, {1, 2, 3, 4, 5, 6});
    CSimple_image_DIB plan(2, 1, 8);
    // The picture is 2 wide and 1 high, so these calls pass the height before the width. The same
    // plane is reused, and each extraction must overwrite both of its bytes.
    image.extrait_bleu(1, 2, plan);
    EXPECT_EQ((std::vector<int>{1, 4}), octets(plan));
    image.extrait_vert(1, 2, plan);
    EXPECT_EQ((std::vector<int>{2, 5}), octets(plan));
    image.extrait_rouge(1, 2, plan);
    EXPECT_EQ((std::vector<int>{3, 6}), octets(plan));
}

TEST(SimpleImageDib, HalvingRoundsTheBlockMean)
{
    struct Cas { std::vector<int> bloc; int attendu; };
    // The mean is rounded to nearest with halves going up, as (sum + 2) / 4: 0 1 1 1 gives 5 / 4 =
    // 1, 0 0 0 1 gives 3 / 4 = 0, and 0 0 1 1 gives 4 / 4 = 1.
    const Cas cas[] = {
        {{0, 1, 1, 1}, 1}, {{0, 0, 0, 1}, 0}, {{1, 1, 2, 2}, 2}, {{255, 255, 255, 255}, 255}, {{0, 0, 1, 1}, 1},
    };
    for (const Cas& c : cas) {
        CSimple_image_DIB image = image_8(2, 2, c.bloc);
        CSimple_image_DIB moitie(1, 1, 8);
        image.reduit_moitie(moitie);
        EXPECT_EQ(c.attendu, moitie.pixels()[0]);
    }

    // 24-bit, 4 x 2: channel by channel, block by block.
    CSimple_image_DIB couleur = image_bgr(4, 2, {0, 10, 255, 0, 20, 255, 100, 0, 0, 101, 0, 0,
                                                 0, 30, 255, 1, 40, 255, 102, 0, 0, 103, 0, 0});
    CSimple_image_DIB moitie(2, 1, 24);
    couleur.reduit_moitie(moitie);
    // In the left block blue is (1 + 2) / 4 = 0 and green (100 + 2) / 4 = 25; in the right block
    // blue is (406 + 2) / 4 = 102. Mixing channels or blocks would change these values.
    EXPECT_EQ((std::vector<int>{0, 25, 255, 102, 0, 0}), octets(moitie));
}

TEST(SimpleImageDib, HalvingIgnoresBottomUpImages)
{
    // A bottom-up header is only ever met on a picture read as is; a stray one
    // must not be halved upside down.
    CSimple_image_DIB image = image_8(2, 2, {8, 8, 8, 8});
    CSimple_image_DIB retournee(image);
    // entete() gives read-only access, so the cast is what lets the test turn the height positive,
    // which means bottom-up. The pixels stay as they were.
    const_cast<BITMAPINFOHEADER&>(retournee.entete()).biHeight = 2;
    CSimple_image_DIB moitie(1, 1, 8);
    // The value 77 differs from the mean of 8, so finding it afterwards proves that the
    // destination was left untouched.
    moitie.remplit(77);
    retournee.reduit_moitie(moitie);
    EXPECT_EQ(77, moitie.pixels()[0]);
}

TEST(SimpleImageDib, SmoothingUsesHorizontalPassValues)
{
    // Hand-computed: horizontal pass 15 40 60 / 75 90 105 / 127 86 1, then
    // the vertical pass over those values.
    CSimple_image_DIB image = image_grise(3, 3, {0, 30, 90, 60, 90, 120, 255, 0, 3});
    CSimple_image_DIB lisse(3, 3, 24);
    image.lisse_moyenne_3x3(lisse);
    // Both passes truncate, and edges average two values instead of three. The top left is (15 +
    // 75) / 2 = 45, the centre (40 + 90 + 86) / 3 = 72, and the middle right (60 + 105 + 1) / 3 =
    // 55.
    const std::vector<int> attendu = {45, 65, 82, 72, 72, 55, 101, 88, 53};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(attendu, canal(lisse, c)) << "channel " << c;
}

// On a picture large enough to share its rows among threads, every row is
// the horizontal then vertical mean of its neighbours, computed here directly.
TEST(SimpleImageDib, SmoothingOfALargePictureOnEveryThread)
{
    const int w = 203, h = 157;
    CSimple_image_DIB image(w, h, 24);
    std::uint32_t graine = 12345;
    for (int i = 0; i < image.taille_octets(); ++i) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same picture on every
        // run. The top byte is used because the low bits of such a generator repeat after short
        // cycles.
        graine = graine * 1664525u + 1013904223u;
        image.pixels()[i] = static_cast<unsigned char>(graine >> 24);
    }
    CSimple_image_DIB lisse(w, h, 24);
    image.lisse_moyenne_3x3(lisse);
    // Reads the source picture, never the smoothed one, and returns an already truncated integer.
    // The vertical mean below must start from these truncated values to match the class bit for
    // bit.
    auto horizontale = [&](int x, int y, int c) {
        const unsigned char* l = image.ligne(y);
        if (x == 0)
            return (l[c] + l[3 + c]) >> 1;
        if (x == w - 1)
            return (l[3 * (w - 2) + c] + l[3 * (w - 1) + c]) >> 1;
        return (l[3 * (x - 1) + c] + l[3 * x + c] + l[3 * (x + 1) + c]) / 3;
    };
    // Mismatches are counted and checked once, since a separate assertion per value could print up
    // to 203 * 157 * 3 = 95613 failures.
    int ecarts = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                int attendu;
                if (y == 0)
                    attendu = (horizontale(x, 0, c) + horizontale(x, 1, c)) >> 1;
                else if (y == h - 1)
                    attendu = (horizontale(x, h - 2, c) + horizontale(x, h - 1, c)) >> 1;
                else
                    attendu = (horizontale(x, y - 1, c) + horizontale(x, y, c) + horizontale(x, y + 1, c)) / 3;
                ecarts += lisse.ligne(y)[3 * x + c] != attendu;
            }
    EXPECT_EQ(ecarts, 0);
}

TEST(SimpleImageDib, BlendPercentages)
{
    struct Cas { int pourcentage, autre, p, attendu; };
    // The percentage is the share of the other image, and the result is truncated: 50% of 201 and
    // 100 is 150.5, giving 150, and 33% of 255 over 0 is 84.15, giving 84.
    const Cas cas[] = {{0, 200, 17, 17}, {100, 200, 17, 200}, {50, 201, 100, 150}, {33, 255, 0, 84}};
    for (const Cas& c : cas) {
        for (int bits : {8, 24}) {
            CSimple_image_DIB image(2, 2, bits);
            CSimple_image_DIB autre(2, 2, bits);
            image.remplit(static_cast<unsigned char>(c.p));
            autre.remplit(static_cast<unsigned char>(c.autre));
            image.melange(autre, c.pourcentage);
            EXPECT_EQ(std::vector<int>(static_cast<size_t>(image.taille_octets()), c.attendu), octets(image))
                << c.pourcentage << "% bits " << bits;
        }
    }
}

TEST(SimpleImageDib, ReliefOfUniformGrey)
{
    for (int c : {0, 1, 100, 200, 255}) {
        CSimple_image_DIB image(4, 3, 24);
        image.remplit(static_cast<unsigned char>(c));
        CSimple_image_DIB relief(4, 3, 24);
        image.applique_relief(relief);
        // Without an edge the light term stays at 127. The division comes before the doubling, and
        // the order matters: for 100, 12700 / 255 = 49 gives 98, whereas doubling first would give
        // 99.
        const int interieur = std::min(255, 2 * (c * 127 / 255));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                // The outermost pixels are expected black whatever the fill, which leaves only x =
                // 1 and x = 2 on row 1 as interior in a 4 x 3 picture.
                const bool cadre = x == 0 || y == 0 || x == 3 || y == 2;
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(cadre ? 0 : interieur, relief.ligne(y)[3 * x + k]) << c << " at " << x << "," << y;
            }
    }
}

TEST(SimpleImageDib, ReliefIsLitFromTheLeft)
{
    // Rising edge (light on the left): S = 800 / 8 + 127 = 227; falling edge: 27.
    struct Cas { std::vector<int> colonnes; int x1, x2; };
    const Cas cas[] = {
        {{200, 200, 0, 0}, 255 /* 200*227/255 = 178, doubled past 255 */, 0},
        {{0, 0, 200, 200}, 0, 42 /* 200*27/255 = 21, doubled */},
    };
    for (const Cas& c : cas) {
        std::vector<int> gris;
        for (int y = 0; y < 3; ++y)
            gris.insert(gris.end(), c.colonnes.begin(), c.colonnes.end());
        CSimple_image_DIB image = image_grise(4, 3, gris);
        CSimple_image_DIB relief(4, 3, 24);
        // The separate destination is filled first because the in-place call further down
        // overwrites the source.
        image.applique_relief(relief);
        // Bytes 3 and 6 are the blue values of pixels 1 and 2, the only ones inside the frame. A
        // black source pixel stays 0 however strongly it is lit.
        EXPECT_EQ(c.x1, relief.ligne(1)[3]);
        EXPECT_EQ(c.x2, relief.ligne(1)[6]);

        // In place gives the same picture.
        image.applique_relief(image);
        // Each result depends on neighbouring pixels, so the in-place call matches only if it does
        // not take already written values for source values.
        EXPECT_EQ(octets(relief), octets(image));
    }
}

TEST(SimpleImageDib, BilinearSamplingCornersAndCells)
{
    // Channel 1 holds 0 100 / 200 255; the other channels hold other values.
    CSimple_image_DIB image = image_bgr(2, 2, {9, 0, 1, 9, 100, 1, 9, 200, 1, 9, 255, 1});
    struct Cas { double x, y; int attendu; };
    const Cas cas[] = {
        {0, 0, 0}, {1, 0, 100}, {0, 1, 200}, {1, 1, 255},
        {0.5, 0.5, 138},   // (0 + 100 + 200 + 255) * 64 >> 8
        {0.25, 0, 25},     // 100 * 64 >> 8
        {0, 0.999, 199},   // fy = 255
        {0.5, 1, 227},     // bottom edge: (200 + 255) * 128 >> 8
    };
    // Positions with x or y equal to 1 lie on the last column or row, where there is no further
    // neighbour to blend with; the stored value must come back exactly at the corners.
    for (const Cas& c : cas)
        EXPECT_EQ(c.attendu, image.interpole_canal(c.x, c.y, 1)) << c.x << "," << c.y;
    // A constant channel must survive a fractional position. The four weights therefore have to
    // total 256: with only 255, 9 * 255 >> 8 would give 8.
    EXPECT_EQ(9, image.interpole_canal(0.7, 0.3, 0));
}

TEST(SimpleImageDib, ChromaticAberrationMagnifiesBlueAndRed)
{
    // Blue = 10 x, red = 10 y, green distinct: with factor 0.5 about the
    // centre (2, 2) blue at column x is sampled at x + (x - 2) / 2, clamped.
    std::vector<int> bgr;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            bgr.insert(bgr.end(), {10 * x, 7 * x + y, 10 * y});
    CSimple_image_DIB image = image_bgr(5, 5, bgr);
    CSimple_image_DIB corrigee(5, 5, 24);
    image.corrige_aberration_chromatique(corrigee, 0.5, -0.5);
    const int bleu_attendu[5] = {0, 5, 20, 35, 40};
    // The negative factor pulls the red sample towards the centre: row 0 reads y = 0 + 2 * 0.5 =
    // 1, giving 10, and row 4 reads y = 3, giving 30. Green is expected back unchanged.
    const int rouge_attendu[5] = {10, 15, 20, 25, 30};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const unsigned char* p = corrigee.ligne(y) + 3 * x;
            EXPECT_EQ(bleu_attendu[x], p[0]) << x << "," << y;
            EXPECT_EQ(7 * x + y, p[1]);
            EXPECT_EQ(rouge_attendu[y], p[2]) << x << "," << y;
        }

    // Zero factors sample each pixel at its own position, so the output must equal the input byte
    // for byte.
    image.corrige_aberration_chromatique(corrigee, 0, 0);
    EXPECT_EQ(octets(image), octets(corrigee));
}

TEST(SimpleImageDib, DarkThresholdInsideMargins)
{
    std::vector<int> valeurs(15 * 15);
    // The width is a multiple of 3, so every row repeats 0, 50, 100. The value 50 equals the
    // threshold and pins the comparison as inclusive, while the 100s in the margin show that it
    // turns 255 regardless of its content.
    for (size_t i = 0; i < valeurs.size(); ++i)
        valeurs[i] = static_cast<int>(i % 3) * 50;  // 0, 50, 100
    CSimple_image_DIB image = image_8(15, 15, valeurs);
    CSimple_image_DIB seuil(15, 15, 8);
    image.seuille_sombre(15, 15, 50, seuil);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const bool marge = x == 0 || y == 0 || x == 14 || y == 14;
            const int v = valeurs[static_cast<size_t>(y * 15 + x)];
            EXPECT_EQ(marge || v <= 50 ? 255 : 0, seuil.ligne(y)[x]) << x << "," << y;
        }
}

TEST(SimpleImageDib, CentredSquareInRedGreenBlueOrder)
{
    std::vector<int> bgr;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            bgr.insert(bgr.end(), {x, y, 100});
    CSimple_image_DIB image = image_bgr(5, 4, bgr);
    // The caller supplies the buffer, side * side * 3 = 12 bytes here. Blue holds the column and
    // green the row, so each output triple reads 100, row, column once red is put first.
    unsigned char carre[2 * 2 * 3];
    image.extrait_carre_centre(2, carre);
    // First row (4 - 2) / 2 = 1, first column (5 - 2) / 2 = 1.
    EXPECT_EQ((std::vector<int>{100, 1, 1, 100, 1, 2, 100, 2, 1, 100, 2, 2}), std::vector<int>(carre, carre + 12));
}

TEST(SimpleImageDib, DiscAndRectangleStatistics)
{
    // Blue 1..9 over the 3 x 3 block centred on (2, 2) of a 5 x 5 image whose
    // other pixels are 250; green constant 40; red 0 except 90 at the centre.
    CSimple_image_DIB image(5, 5, 24);
    // The surround of 250 lies far above the block's values, so a single pixel wrongly included
    // shows up in both the mean and the maximum.
    image.remplit(250);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) {
            unsigned char* p = image.ligne(y) + 3 * x;
            p[0] = static_cast<unsigned char>((y - 1) * 3 + x);
            p[1] = 40;
            p[2] = (x == 2 && y == 2) ? 90 : 0;
        }
    float moyenne[3], ecart[3];
    int maximum[3];

    // Radius 1: only the centre pixel (distance 1 is not strictly inside).
    image.statistiques_disque(2, 2, 1, moyenne, maximum, ecart);
    // The centre's blue is (2 - 1) * 3 + 2 = 5, which is also the mean of 1..9. The zero deviation
    // and the red mean of 90 are what prove that one pixel was counted.
    EXPECT_FLOAT_EQ(5.0f, moyenne[0]);
    EXPECT_FLOAT_EQ(90.0f, moyenne[2]);
    EXPECT_EQ(90, maximum[2]);
    EXPECT_FLOAT_EQ(0.0f, ecart[0]);

    // Radius 2: the 3 x 3 block (squared distances 0, 1, 2 < 4; 4 is out).
    const float ecart_bleu = std::sqrt(285.0f / 9.0f - 25.0f);
    image.statistiques_disque(2, 2, 2, moyenne, maximum, ecart);
    EXPECT_FLOAT_EQ(5.0f, moyenne[0]);
    EXPECT_FLOAT_EQ(40.0f, moyenne[1]);
    EXPECT_FLOAT_EQ(10.0f, moyenne[2]);
    EXPECT_EQ(9, maximum[0]);
    EXPECT_EQ(40, maximum[1]);
    EXPECT_EQ(90, maximum[2]);
    EXPECT_NEAR(ecart_bleu, ecart[0], 1e-5);
    EXPECT_FLOAT_EQ(0.0f, ecart[1]);
    EXPECT_NEAR(std::sqrt(8100.0 / 9 - 100), ecart[2], 1e-4);

    // The right and bottom bounds are exclusive: 1 to 4 covers columns and rows 1, 2 and 3.
    // Including 4 would bring in the 250s and raise the maximum above 9.
    image.statistiques_rectangle(1, 1, 4, 4, moyenne, maximum, ecart);
    EXPECT_FLOAT_EQ(5.0f, moyenne[0]);
    EXPECT_EQ(9, maximum[0]);
    EXPECT_NEAR(ecart_bleu, ecart[0], 1e-5);
    EXPECT_FLOAT_EQ(0.0f, ecart[1]);

    // A disc reaching past the image counts only the pixels inside it.
    image.statistiques_disque(0, 0, 2, moyenne, maximum, ecart);
    // The pixels counted are (0,0), (1,0), (0,1) and (1,1). Three are surround and the last has
    // blue 1, so the mean divides by 4 and gives 187.75.
    EXPECT_EQ(250, maximum[1]);
    EXPECT_FLOAT_EQ((250.0f * 3 + 1) / 4, moyenne[0]);
}
