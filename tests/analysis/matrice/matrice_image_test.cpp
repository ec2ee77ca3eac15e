// Smoothing, derivative kernels, Sobel and curvature of the double matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "analysis/image/simple_image_dib.h"
#include "analysis/matrice/matrice_image.h"

namespace {

// Filling with a chosen value lets a test recognise cells that were not written: -99 or -1 must
// still be there after the call.
CMatrice_image matrice(int w, int h, double valeur = 0)
{
    CMatrice_image m(w, h);
    m.remplit(valeur);
    return m;
}

} // namespace

// Order n gives n + 1 coefficients whose sum is 2^n, the divisor that the smoothing tests rely on.
TEST(CoefficientsBinomiaux, RowsOfPascalsTriangle)
{
    struct Cas {
        int n;
        std::vector<std::int64_t> attendu;
    };
    const Cas cas[] = {
        {0, {1}},
        {1, {1, 1}},
        {4, {1, 4, 6, 4, 1}},
        {12, {1, 12, 66, 220, 495, 792, 924, 792, 495, 220, 66, 12, 1}},
    };
    for (const Cas& c : cas) {
        std::vector<std::int64_t> v;
        coefficients_binomiaux(c.n, v);
        EXPECT_EQ(v, c.attendu) << "n = " << c.n;
    }
    // The largest order still exact in 64 bits.
    std::vector<std::int64_t> v;
    coefficients_binomiaux(63, v);
    // The size is asserted first because the next lines index up to 63; entry 31 is one of the two
    // equal middle values.
    ASSERT_EQ(v.size(), 64u);
    EXPECT_EQ(v[31], 916312070471295267LL);
    EXPECT_EQ(v[63], 1);
}

// The kernel for n is row n of the triangle convolved with (-1, 1), so it has n + 2 entries that
// sum to zero. For n = 3, the row 1 3 3 1 gives -1, 1 - 3 = -2, 3 - 3 = 0, 3 - 1 = 2, 1.
TEST(CoefficientsBinomiaux, DerivativeKernels)
{
    struct Cas {
        int n;
        std::vector<std::int64_t> attendu;
    };
    const Cas cas[] = {
        {0, {-1, 1}},
        {1, {-1, 0, 1}},
        {3, {-1, -2, 0, 2, 1}},
        {5, {-1, -4, -5, 0, 5, 4, 1}},
    };
    for (const Cas& c : cas) {
        std::vector<std::int64_t> v;
        coefficients_derivee_binomiale(c.n, v);
        EXPECT_EQ(v, c.attendu) << "n = " << c.n;
    }
}

TEST(LisseBinomial, ImpulseGivesTheOuterProductOfTheKernel)
{
    struct Cas {
        int ordre;
        int taille;
    };
    // Each size leaves just enough room for the whole response: order 5 reaches 2 cells either
    // side of centre 4, and rows and columns 2 to 6 of 9 are smoothed in both directions. Order 13
    // does the same with 6 cells around centre 12.
    for (const Cas c : {Cas{5, 9}, Cas{13, 25}}) {
        const int n = c.ordre - 1;
        const int e = n / 2;
        std::vector<std::int64_t> k;
        coefficients_binomiaux(n, k);
        CMatrice_image source = matrice(c.taille, c.taille);
        const int centre = c.taille / 2;
        source(centre, centre) = 1;
        CMatrice_image lisse(c.taille, c.taille);
        source.lisse_binomial(lisse, c.ordre);
        // Each pass divides by 2^n, hence d * d for the two. With order 5 the centre becomes 6 * 6
        // / 256 = 0.140625.
        const double d = static_cast<double>(std::int64_t{1} << n);
        for (int j = -e; j <= e; ++j)
            for (int i = -e; i <= e; ++i)
                EXPECT_DOUBLE_EQ(lisse(centre + i, centre + j), k[i + e] * k[j + e] / (d * d))
                    << "ordre " << c.ordre << " at " << i << "," << j;
    }
}

TEST(LisseBinomial, BordersKeepTheInputInTheDirectionNotSmoothed)
{
    // Order 5: columns first over rows 2..H-3, then rows over columns 2..W-3.
    const int w = 12, h = 10;
    // An uneven pattern plus a spike of 40 in border row 1. The spike must stay out of the column
    // pass on its own row, yet reach interior rows 2 and 3 through their column sums.
    CMatrice_image source(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source(x, y) = (x * 7 + y * 13) % 11 + (x == 5 && y == 1 ? 40 : 0);
    CMatrice_image lisse(w, h);
    source.lisse_binomial(lisse, 5);
    const double k[5] = {1, 4, 6, 4, 1};
    // The two outer columns on each side equal the source over the full height, even in rows the
    // column pass covers, because the row pass has no full neighbourhood there.
    for (int y = 0; y < h; ++y) {
        for (int x : {0, 1, w - 2, w - 1})
            EXPECT_EQ(lisse(x, y), source(x, y)) << x << "," << y;
    }
    // Border rows: only the row smoothing was applied.
    for (int y : {0, 1, h - 2, h - 1})
        for (int x = 2; x < w - 2; ++x) {
            double s = 0;
            for (int g = -2; g <= 2; ++g)
                s += k[g + 2] * source(x + g, y);
            EXPECT_DOUBLE_EQ(lisse(x, y), s / 16) << x << "," << y;
        }
    // Interior: both directions.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            // Reference value computed directly: each of the five neighbouring columns is smoothed
            // vertically and divided by 16, then the five results are weighted along the row and
            // divided by 16 again.
            double s = 0;
            for (int j = -2; j <= 2; ++j) {
                double colonne = 0;
                for (int i = -2; i <= 2; ++i)
                    colonne += k[i + 2] * source(x + j, y + i);
                s += k[j + 2] * (colonne / 16);
            }
            EXPECT_NEAR(lisse(x, y), s / 16, 1e-12) << x << "," << y;
        }
}

TEST(DeriveeBinomiale, AnOrderBelowTwoIsRefusedAndWritesNothing)
{
    const CMatrice_image source = matrice(5, 5, 7);
    for (const int ordre : {1, 0, -1, -5}) {
        // One destination serves both directions, so the check below proves that neither refused
        // call wrote a cell before throwing.
        CMatrice_image destination = matrice(5, 5, -99);
        for (const int sens : {0, 1})
            EXPECT_THROW(source.derivee_binomiale(destination, sens, ordre), std::invalid_argument) << ordre;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(destination(x, y), -99) << ordre;
    }
}

TEST(DeriveeBinomiale, SlopeOfARampAlongEachDirection)
{
    // A ramp of slope 2 along x and 3 along y; order 3: kernel -1 0 1 over 2.
    const int w = 9, h = 9;
    CMatrice_image source(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source(x, y) = 2 * x + 3 * y;
    CMatrice_image d_colonnes = matrice(w, h, -99);
    CMatrice_image d_lignes = matrice(w, h, -99);
    // Direction 0 differentiates down the columns and finds the slope along y; direction 1 works
    // along the rows. For x the result is (2(x + 1) - 2(x - 1)) / 2 = 2, the y term cancelling.
    source.derivee_binomiale(d_colonnes, 0, 3);
    source.derivee_binomiale(d_lignes, 1, 3);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            EXPECT_DOUBLE_EQ(d_colonnes(x, y), 3) << x << "," << y;
            EXPECT_DOUBLE_EQ(d_lignes(x, y), 2) << x << "," << y;
        }
}

// The expected values fix the scale: the usual 1 2 1 weights over a distance of two cells sum to 8
// for a unit slope, so the result has to be divided by 8 to give the slope itself.
TEST(Sobel, RampsGiveTheirSlopeAndTheBorderIsNotWritten)
{
    struct Cas {
        double pente_x, pente_y;
    };
    // The third ramp has different slopes of opposite sign, so swapped axes or a lost sign would
    // show.
    for (const Cas c : {Cas{1, 0}, Cas{0, 1}, Cas{2.5, -3}}) {
        const int w = 7, h = 6;
        CMatrice_image source(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                source(x, y) = 10 + c.pente_x * x + c.pente_y * y;
        CMatrice_image sx = matrice(w, h, -99);
        CMatrice_image sy = matrice(w, h, -99);
        source.sobel_x(sx);
        source.sobel_y(sy);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool interieur = x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2;
                EXPECT_DOUBLE_EQ(sx(x, y), interieur ? c.pente_x : -99) << x << "," << y;
                EXPECT_DOUBLE_EQ(sy(x, y), interieur ? c.pente_y : -99) << x << "," << y;
            }
    }
}

TEST(RayonCourbure, ConeLevelLinesAreCirclesSignedByTheSideOfTheCentre)
{
    // Level lines of a cone are circles about its apex: the radius of curvature
    // at distance d is d, positive when the grey level grows away from the centre.
    const int w = 81, h = 81, cx = 40, cy = 40;
    for (const double signe : {1.0, -1.0}) {
        CMatrice_image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image(x, y) = 100 + signe * std::hypot(x - cx, y - cy);
        // The gradients start at zero because Sobel leaves the outer ring unwritten; k starts at
        // -1 to reveal its own margin.
        CMatrice_image sx = matrice(w, h), sy = matrice(w, h), k = matrice(w, h, -1);
        image.sobel_x(sx);
        image.sobel_y(sy);
        rayon_courbure_matrice(k, sx, sy, 2);
        // One point on each axis and one on the diagonal, at distances 20, 25 and about 29.7, all
        // well away from the apex, where the gradient has no direction.
        for (const auto& [x, y] : {std::pair{cx + 20, cy}, std::pair{cx, cy - 25}, std::pair{cx + 21, cy + 21}}) {
            const double d = std::hypot(x - cx, y - cy);
            EXPECT_NEAR(k(x, y), signe * d, 0.05 * d) << x << "," << y;
        }
        // This cell is 39 from the apex, so a computed radius would be near 39 or -39 and could
        // not pass for the initial -1.
        EXPECT_EQ(k(1, 40), -1); // outside the margin: not written
    }
}

TEST(CMatriceImage, FromAnEightBitImageAndHandedOver)
{
    CSimple_image_DIB image(3, 2, 8);
    // 255 and 200 would turn negative if the bytes were read as signed.
    const unsigned char valeurs[6] = {0, 7, 255, 12, 200, 1};
    // The six bytes go in as one run, so the test holds only while the matrix reads the 3-byte
    // rows back to back.
    std::copy(valeurs, valeurs + 6, image.pixels());
    CMatrice_image m(image);
    ASSERT_EQ(m.m_largeur, 3);
    ASSERT_EQ(m.m_hauteur, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.m_donnees[i], valeurs[i]) << i;
    CMatrice_image autre;
    m.cede_vers(autre);
    // Handing over moves the buffer out and leaves the source without data, so m must not be read
    // afterwards. The receiver takes the width too: (1, 1) is index 1 * 3 + 1 = 4, value 200.
    EXPECT_EQ(m.m_donnees.get(), nullptr);
    EXPECT_EQ(autre(1, 1), 200);
}
