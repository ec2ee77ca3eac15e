// Loading a sample's pictures and making its thumbnails.
#include "analysis/image/decodage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/paths.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/image_files.h"

#include "tests/model/echantillons/image_numerotee.h"

#include <gtest/gtest.h>

namespace {

// Undoes the column coding of image_numerotee: the low byte is in blue and the high byte in green,
// three bytes to a pixel. Column 296 is stored as 40 and 1, and 40 + 256 * 1 gives 296 back. One
// byte would wrap at 256, too short for the 640-wide pictures here.
int colonne(const CSimple_image_DIB& image, int x, int y)
{
    const unsigned char* p = image.ligne(y) + 3 * x;
    return p[0] + 256 * p[1];
}

// Reads the file without going through charge_image, so that a test can see what is really on
// disk. The bytes choose the decoder, not the extension, and whatever is not detected as PNG goes
// to the BMP decoder. A failed decoding marks the test as failed but still returns the image.
ImageDecodee decode_fichier(const std::filesystem::path& chemin)
{
    const std::vector<unsigned char> octets = synthetic::read_bytes(chemin);
    ImageDecodee image;
    const bool ok = detecte_format(octets.data(), octets.size()) == FormatFichierImage::png
                        ? decode_png(octets.data(), octets.size(), image)
                        : decode_bmp(octets.data(), octets.size(), image);
    EXPECT_TRUE(ok);
    return image;
}

TEST(ChargeImage, OldWidePictureIsShownCutToItsMiddleSquareAndTheRecordAndFileStayAsTheyAre)
{
    TempFolder dossier;
    RecordingUi ui(true);
    for (const char* nom : {"a.png", "b.BMP"}) {
        SCOPED_TRACE(nom);
        const CString chemin = from_fs_path(dossier / nom);
        const CSimple_image_DIB source = image_numerotee(640, 48);
        const bool png = std::string(nom).ends_with("png");
        ASSERT_GT(png ? source.enregistre_image(chemin, FORMAT_IMAGE_PNG) : source.ecrit_bmp(chemin), 0);
        const std::string avant = read_file(dossier / nom);

        CEchantillon_compteur e;
        // The PNG goes in slot 0 and the BMP in slot 1, so the two rounds cover both picture slots
        // as well as both formats.
        const int index = png ? 0 : 1;
        e.m_images[index].chemin = chemin;
        e.m_largeur_image = 640;
        e.m_hauteur_image = 48;
        // Copied before the load, as the reference that est_egal compares the record with
        // afterwards.
        const CEchantillon_compteur enregistre(e);
        CSimple_image_DIB image(640, 48, 24);
        ASSERT_TRUE(e.charge_image(image, index));
        ASSERT_EQ(image.largeur(), 48);
        ASSERT_EQ(image.hauteur(), 48);
        // The square is as wide as the picture is high, 48, and starts at (640 - 48) / 2 = 296.
        // Its last column, 47, is therefore source column 296 + 47 = 343. Rows are not cut, so row
        // 30 still holds 30 in red.
        EXPECT_EQ(colonne(image, 0, 0), 296);
        EXPECT_EQ(colonne(image, 47, 30), 343);
        EXPECT_EQ(image.ligne(30)[2], 30);

        // Reading changed neither the record nor its file.
        EXPECT_TRUE(e.est_egal(enregistre));
        EXPECT_EQ(e.m_largeur_image, 640);
        EXPECT_EQ(read_file(dossier / nom), avant);
        EXPECT_EQ(decode_fichier(dossier / nom).largeur, 640);

        // Read again, the same square.
        CSimple_image_DIB encore(640, 48, 24);
        // The second load starts from the same record and file. Had the first one stored the cut
        // size or rewritten the picture, the square would now come from elsewhere.
        ASSERT_TRUE(e.charge_image(encore, index));
        EXPECT_EQ(colonne(encore, 47, 30), 343);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(ChargeImage, PicturesWithoutACutAreLeftAsRead)
{
    TempFolder dossier;
    RecordingUi ui(true);
    struct Cas {
        int largeur, hauteur;
    } cas[] = {{64, 64}, {640, 644}};  // already square; a 640-wide picture with no square in it
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.hauteur);
        const CString chemin = from_fs_path(dossier / "p.png");
        ASSERT_GT(image_numerotee(c.largeur, c.hauteur).enregistre_image(chemin, FORMAT_IMAGE_PNG), 0);
        const std::string avant = read_file(dossier / "p.png");
        CEchantillon_compteur e;
        e.m_images[0].chemin = chemin;
        e.m_largeur_image = c.largeur;
        e.m_hauteur_image = c.hauteur;
        CSimple_image_DIB image(c.largeur, c.hauteur, 24);
        ASSERT_TRUE(e.charge_image(image, 0));
        EXPECT_EQ(e.m_largeur_image, c.largeur);
        EXPECT_EQ(image.largeur(), c.largeur);
        // The last column still carries its own number, 639 for the wide case, which shows that
        // nothing was cut from the left.
        EXPECT_EQ(colonne(image, c.largeur - 1, 3), c.largeur - 1);
        EXPECT_EQ(read_file(dossier / "p.png"), avant);
    }
}

TEST(ChargeImage, UnreadablePictureFailsAndKeepsTheRecord)
{
    TempFolder dossier;
    RecordingUi ui;
    write_file(dossier / "abime.png", "not a picture");
    // The first name is never created and the second holds plain text, so both a missing file and
    // an undecodable one are tried. On failure the caller's image must also keep the width it came
    // with.
    for (const char* nom : {"absent.bmp", "abime.png"}) {
        SCOPED_TRACE(nom);
        CEchantillon_compteur e;
        e.m_images[1].chemin = from_fs_path(dossier / nom);
        e.m_largeur_image = 640;
        e.m_hauteur_image = 48;
        CSimple_image_DIB image(640, 48, 24);
        EXPECT_FALSE(e.charge_image(image, 1));
        EXPECT_EQ(e.m_largeur_image, 640);
        EXPECT_EQ(image.largeur(), 640);
    }
}

// Expected thumbnail by brute force: each source pixel repeated `cote`
// times along both axes, then each thumbnail pixel is the mean of its
// largeur x hauteur block, rounded.
std::vector<int> moyennes_attendues(const synthetic::Picture& p, int cote)
{
    std::vector<int> attendu(static_cast<size_t>(cote) * cote * 3);
    for (int ty = 0; ty < cote; ++ty)
        for (int tx = 0; tx < cote; ++tx)
            for (int c = 0; c < 3; ++c) {
                long long somme = 0;
                // On the enlarged grid each thumbnail pixel covers exactly p.width by p.height
                // cells, and dividing by cote finds the source pixel. From 25 to 10, thumbnail
                // column 1 covers u = 25 to 49: source column 2 counts five times, columns 3 and 4
                // ten times each.
                for (int v = ty * p.height; v < (ty + 1) * p.height; ++v)
                    for (int u = tx * p.width; u < (tx + 1) * p.width; ++u)
                        somme += p.at(u / cote, v / cote)[c];
                const long long n = static_cast<long long>(p.width) * p.height;
                // Integer rounding to the nearest, halves going up: a sum of 10 over n = 4 gives
                // (20 + 4) / 8 = 3.
                attendu[(static_cast<size_t>(ty) * cote + tx) * 3 + c] = static_cast<int>((2 * somme + n) / (2 * n));
            }
    return attendu;
}

TEST(CreeVignette, ShrinksByCoveredAreas)
{
    TempFolder dossier;
    struct Cas {
        // A whole ratio, a ratio of 2.5 that splits source pixels, an oblong picture squeezed into
        // a square, and a size that needs no shrinking.
        int largeur, hauteur, cote;
    } cas[] = {{30, 30, 10}, {25, 25, 10}, {37, 29, 8}, {16, 16, 16}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.largeur * 100 + c.cote);
        const synthetic::Picture p = synthetic::pattern_picture(c.largeur, c.hauteur);
        ASSERT_TRUE(synthetic::write_png(dossier / "p.png", p, synthetic::PngForm::rgb));
        note_image_du_programme(dossier / "p.png");
        const CVignette v = CEchantillon_compteur::cree_vignette(from_fs_path(dossier / "p.png"), c.cote);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->largeur(), c.cote);
        ASSERT_EQ(v->hauteur(), c.cote);
        ASSERT_EQ(v->bits(), 24);
        const std::vector<int> attendu = moyennes_attendues(p, c.cote);
        // One running index serves both sides, so the thumbnail's rows must follow each other
        // without padding: at side 10, byte 30 already starts the second row.
        for (size_t i = 0; i < attendu.size(); ++i)
            ASSERT_EQ(v->pixels()[i], attendu[i]) << i;
    }
}

TEST(CreeVignette, SmallPictureKeepsItsSizeAndUnreadableGivesNone)
{
    TempFolder dossier;
    const synthetic::Picture p = synthetic::pattern_picture(12, 9);
    ASSERT_TRUE(synthetic::write_png(dossier / "petite.png", p, synthetic::PngForm::rgb));
    note_image_du_programme(dossier / "petite.png");
    // The width, 12, exceeds the side of 10 but the height, 9, does not, and the picture is then
    // kept whole, pixel for pixel.
    const CVignette v = CEchantillon_antibio::cree_vignette(from_fs_path(dossier / "petite.png"), 10);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->largeur(), 12);
    EXPECT_EQ(v->hauteur(), 9);
    EXPECT_TRUE(std::equal(p.bgr.begin(), p.bgr.end(), v->pixels()));

    // Thumbnails are made from PNG files only.
    ASSERT_TRUE(synthetic::write_bytes(dossier / "p.bmp", synthetic::bmp_bytes(p, synthetic::BmpForm::bgr24_top_down)));
    write_file(dossier / "abime.png", std::string("\x89PNG\r\n\x1a\n", 8) + "short");
    // The bad files are noted like the good ones, so a missing note cannot be why they give no
    // thumbnail.
    note_image_du_programme(dossier / "p.bmp");
    note_image_du_programme(dossier / "abime.png");
    for (const char* nom : {"p.bmp", "abime.png", "absent.png"})
        EXPECT_FALSE(CEchantillon_antibio::cree_vignette(from_fs_path(dossier / nom), 4)) << nom;
    // This PNG gave a thumbnail above, so here only the side of 0 can be the cause of the empty
    // result.
    EXPECT_FALSE(CEchantillon_compteur::cree_vignette(from_fs_path(dossier / "petite.png"), 0));
}

TEST(CreeVignette, ThumbnailsStayWithTheirRecord)
{
    TempFolder dossier;
    ASSERT_TRUE(synthetic::write_png(dossier / "p.png", synthetic::pattern_picture(8, 8), synthetic::PngForm::rgb));
    note_image_du_programme(dossier / "p.png");
    CEchantillon_compteur e;
    e.m_vignettes[0] = CEchantillon_compteur::cree_vignette(from_fs_path(dossier / "p.png"), 4);
    ASSERT_TRUE(e.m_vignettes[0]);
    const CEchantillon_compteur copie(e);
    // Copying a record leaves its thumbnail behind, and est_egal must not count that as a
    // difference.
    EXPECT_FALSE(copie.m_vignettes[0]);
    EXPECT_TRUE(copie.est_egal(e));
}

}  // namespace
