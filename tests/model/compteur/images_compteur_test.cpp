/*
 * Checks the picture helpers of the counter on small images built in memory and on a temporary
 * folder. One group covers names and sizes: the width in millimetres, the name of a plate's second
 * picture and the names of copies that must not overwrite existing files. The other covers pixels:
 * telling two pictures apart, finding the edges of a bright ring and reading a brightness profile.
 * The images are computed from formulas, so the expected values can be worked out by hand.
 */
#include "model/compteur/images_compteur.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagesCompteur, WidthInMillimetresByPictureWidth)
{
    for (const auto& [largeur, mm] : {std::pair{480, 88.9f}, std::pair{960, 88.9f}, std::pair{1232, 88.9f},
                                      std::pair{1236, 88.9f}, std::pair{768, 71.2f}, std::pair{2048, 158.0f},
                                      std::pair{1000, 100.0f}, std::pair{1024, 100.0f}})
        EXPECT_FLOAT_EQ(largeur_mm_image(largeur), mm) << largeur;
}

TEST(ImagesCompteur, SecondPictureOfAPairedPlate)
{
    EXPECT_EQ(chemin_image_b(u"/p/plate.bmp"), CString(u"/p/plate (2).bmp"));
    EXPECT_EQ(chemin_image_b(u"/p/plate.jpeg"), CString(u"/p/plate (2).jpeg"));
    // The dot belongs to the folder, not to an extension, so the suffix goes at the very end.
    EXPECT_EQ(chemin_image_b(u"/p.d/plate"), CString(u"/p.d/plate (2)"));
}

TEST(ImagesCompteur, CopiesNeverReplaceAnEarlierPlate)
{
    TempFolder dossier;
    const CString d = from_fs_path(dossier.path());
    // The folder is given with and without its final slash; both must lead to the same paths, with
    // no doubled slash.
    for (const CString& base : {d, d + u"/"}) {
        const CopiesImage png = noms_copies_image(base, u"12/3", u"PNG");
        EXPECT_EQ(png.a, d + u"/12-3.png");
        EXPECT_EQ(png.b, d + u"/12-3_B.png");
        EXPECT_EQ(png.format, FORMAT_IMAGE_PNG);
    }
    const CopiesImage jpg = noms_copies_image(d, u"7", u"JPG");
    EXPECT_EQ(jpg.a, d + u"/7.jpg");
    EXPECT_EQ(jpg.format, FORMAT_IMAGE_JPEG);
    // The format name is case-sensitive: lower-case "jpg" gives 0 instead of a format.
    EXPECT_EQ(noms_copies_image(d, u"7", u"jpg").format, 0);

    // A pair is skipped as soon as one of its two names is taken: 7.jpg alone moves both names to
    // 7_2, and 7_2_B.jpg alone is enough to move on to 7_3.
    write_file(dossier / "7.jpg", "first plate");
    const CopiesImage deuxieme = noms_copies_image(d, u"7", u"JPG");
    EXPECT_EQ(deuxieme.a, d + u"/7_2.jpg");
    EXPECT_EQ(deuxieme.b, d + u"/7_2_B.jpg");
    write_file(dossier / "7_2_B.jpg", "second plate, B");
    EXPECT_EQ(noms_copies_image(d, u"7", u"JPG").a, d + u"/7_3.jpg");
}

// Builds a square 24-bit image whose green channel comes from the function, with blue and red at
// 0. The parameter is a plain function pointer, so the lambdas passed must capture nothing.
CSimple_image_DIB image_de(int cote, unsigned char (*vert)(int, int))
{
    CSimple_image_DIB image(cote, cote, 24);
    for (int y = 0; y < cote; ++y)
        for (int x = 0; x < cote; ++x) {
            unsigned char* p = image.ligne(y) + 3 * x;
            p[0] = p[2] = 0;
            p[1] = vert(x, y);
        }
    return image;
}

TEST(ImagesCompteur, ChangeTestOfTheLivePicture)
{
    const CSimple_image_DIB a = image_de(64, [](int x, int y) { return static_cast<unsigned char>((x * 7 + y * 13) % 256); });
    const CSimple_image_DIB b = image_de(64, [](int x, int y) { return static_cast<unsigned char>((x * 31 ^ y * 17) % 256); });
    const CSimple_image_DIB uni = image_de(64, [](int, int) { return static_cast<unsigned char>(90); });
    EXPECT_FALSE(image_couleur_differente(a, a));
    EXPECT_TRUE(image_couleur_differente(a, b));
    // A picture without any contrast must also count as equal to itself.
    EXPECT_FALSE(image_couleur_differente(uni, uni));
    EXPECT_TRUE(image_couleur_differente(uni, a));
}

TEST(ImagesCompteur, EdgesOfTheCalibrationCircle)
{
    CSimple_image_DIB anneau(100, 100, 8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
            // White between radii 28 and 32. The diameter of 58 expected below lies between the
            // inner edge, 2 x 28 = 56, and the middle of the band, 2 x 30 = 60.
            anneau.ligne(y)[x] = d2 >= 28 * 28 && d2 <= 32 * 32 ? 255 : 0;
        }
    double cx = 0, cy = 0, d = 0;
    ASSERT_TRUE(cherche_bords_mire(anneau, 50, 50, false, cx, cy, d));
    EXPECT_EQ(cx, 50);
    EXPECT_EQ(cy, 50);
    EXPECT_EQ(d, 58);
    // The other mode must agree on this centred ring, but is compared with a tolerance instead of
    // exactly.
    ASSERT_TRUE(cherche_bords_mire(anneau, 50, 50, true, cx, cy, d));
    EXPECT_NEAR(cx, 50, 1e-9);
    EXPECT_NEAR(cy, 50, 1e-9);
    EXPECT_NEAR(d, 58, 1e-9);
    // Nothing white: no edges.
    CSimple_image_DIB noir(100, 100, 8);
    std::fill(noir.pixels(), noir.pixels() + noir.taille_octets(), 0);
    EXPECT_FALSE(cherche_bords_mire(noir, 50, 50, false, cx, cy, d));
}

TEST(ImagesCompteur, BrightnessProfileValues)
{
    // Blue varies along x, green along y and red is constant, so swapped axes or channels would
    // change the profiles.
    CSimple_image_DIB image(4, 3, 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            unsigned char* p = image.ligne(y) + 3 * x;
            p[0] = static_cast<unsigned char>(10 * x);   // blue
            p[1] = static_cast<unsigned char>(100 + y);  // green
            p[2] = static_cast<unsigned char>(200);      // red
        }
    // Middle row y = 1: (601 x 101 + 306 x 200 + 117 x 10 x) >> 10.
    EXPECT_EQ(profil_luminosite(image, true), (std::vector<int>{119, 120, 121, 122}));
    // Middle column x = 2: (601 (100 + y) + 61200 + 2340) >> 10.
    EXPECT_EQ(profil_luminosite(image, false), (std::vector<int>{120, 121, 121}));
    EXPECT_TRUE(profil_luminosite(CSimple_image_DIB(), true).empty());
}

} // namespace
