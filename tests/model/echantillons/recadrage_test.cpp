/*
 * Checks the crop of a 640-wide picture to a centred square, using a test picture whose pixels
 * encode their own coordinates.
 */
#include "model/echantillons/recadrage.h"

#include "analysis/image/simple_image_dib.h"

#include "tests/model/echantillons/image_numerotee.h"

#include <gtest/gtest.h>

namespace {

TEST(Recadre640, CutsTheMiddleSquare)
{
    CSimple_image_DIB image = image_numerotee(640, 480);
    ASSERT_TRUE(recadre_640(image, 480));
    EXPECT_EQ(image.largeur(), 480);
    EXPECT_EQ(image.hauteur(), 480);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{479, 479}, std::pair{100, 7}}) {
        const unsigned char* p = image.ligne(y) + 3 * x;
        // The first two bytes hold the source column, low byte first. (640 - 480) / 2 = 80 columns
        // go from each side, so column 0 shows 80 and column 479 shows 559.
        EXPECT_EQ(p[0] + 256 * p[1], x + 80);
        EXPECT_EQ(p[2], y & 0xFF);
    }
}

TEST(Recadre640, NoSquareToCutLeavesThePicture)
{
    // Refused: a square wider than the picture, a zero or negative side, more rows than exist, and
    // a width other than 640.
    struct Cas {
        int largeur, hauteur_image, hauteur;
    } cas[] = {{640, 700, 700}, {640, 480, 0}, {640, 480, -4}, {640, 100, 480}, {480, 480, 480}};
    for (const Cas& c : cas) {
        CSimple_image_DIB image = image_numerotee(c.largeur, c.hauteur_image);
        EXPECT_FALSE(recadre_640(image, c.hauteur)) << c.hauteur;
        EXPECT_EQ(image.largeur(), c.largeur);
        EXPECT_EQ(image.hauteur(), c.hauteur_image);
    }
}

}  // namespace
