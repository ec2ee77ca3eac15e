// The sample-picture files: the BMP writer and reader, the PNG reader and the
// PNG and JPEG writer.
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/error_report.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_ecrite.h"
#include "tests/support/image_files.h"
#include "tests/support/synthetic_plate.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace synthetic;

namespace {

CString chemin(const std::filesystem::path& p)
{
    return CString::FromUtf8(p.string());
}

bool memes_pixels(const CSimple_image_DIB& a, const CSimple_image_DIB& b)
{
    // The sizes are compared first so that memcmp cannot run past the smaller buffer. Only bytes
    // are compared, not width and height.
    return a.taille_octets() == b.taille_octets() &&
           std::memcmp(a.pixels(), b.pixels(), static_cast<size_t>(a.taille_octets())) == 0;
}

CSimple_image_DIB plaque(int cote)
{
    PlateSpec spec;
    spec.size = cote;
    spec.random.count = 5;
    return make_plate(spec).image;
}

std::uint32_t u32(const std::vector<unsigned char>& o, size_t i)
{
    // Little-endian, as BMP headers are. Only the last byte needs the cast: shifted by 24 it could
    // overflow an int.
    return o[i] | (o[i + 1] << 8) | (o[i + 2] << 16) | (static_cast<std::uint32_t>(o[i + 3]) << 24);
}

// The tests never hand ui to the image code; they read from it the message boxes that code raised.
class FichiersEchantillon : public ::testing::Test {
protected:
    TempFolder dossier;
    RecordingUi ui;
};

}  // namespace

TEST_F(FichiersEchantillon, BitmapLayout)
{
    CSimple_image_DIB image(4, 4, 24);
    // Bytes 0 to 47 each appear once, so a swapped row, a swapped channel or a wrong offset
    // changes the comparison at the end.
    for (int i = 0; i < 48; ++i)
        image.pixels()[i] = static_cast<unsigned char>(i);
    const auto fichier = dossier / "4x4.bmp";
    // The return value is the file's size: 54 header bytes plus 4 * 4 * 3 = 48 bytes of pixels.
    // Failure is reported as 0.
    EXPECT_EQ(102, image.ecrit_bmp(chemin(fichier)));
    const std::vector<unsigned char> o = read_bytes(fichier);
    ASSERT_EQ(102u, o.size());
    EXPECT_EQ('B', o[0]);
    EXPECT_EQ('M', o[1]);
    EXPECT_EQ(102u, u32(o, 2));
    EXPECT_EQ(0u, u32(o, 6));
    EXPECT_EQ(54u, u32(o, 10));
    EXPECT_EQ(40u, u32(o, 14));
    EXPECT_EQ(4u, u32(o, 18));
    // A negative height marks the first stored row as the top one. This writer keeps the order in
    // memory, unlike the exported bitmaps, which have a positive height.
    EXPECT_EQ(static_cast<std::uint32_t>(-4), u32(o, 22));  // rows top-down
    EXPECT_EQ(1, o[26]);
    EXPECT_EQ(24, o[28]);
    EXPECT_EQ(0u, u32(o, 30));
    EXPECT_EQ(88u, u32(o, 34)) << "the image size as the image holds it";
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(i, o[54 + static_cast<size_t>(i)]);

    // An empty or 8-bit image writes nothing.
    EXPECT_EQ(0, CSimple_image_DIB().ecrit_bmp(chemin(dossier / "vide.bmp")));
    EXPECT_EQ(0, CSimple_image_DIB(4, 4, 8).ecrit_bmp(chemin(dossier / "gris.bmp")));
    // The 8-bit image is turned down before the file is created, so no empty file stays behind.
    EXPECT_FALSE(std::filesystem::exists(dossier / "gris.bmp"));
    EXPECT_EQ(0, image.ecrit_bmp(chemin(dossier / "absent" / "x.bmp")));
}

TEST_F(FichiersEchantillon, BitmapWrittenAndReadBackIsIdentical)
{
    const CSimple_image_DIB image = plaque(64);
    const auto premier = dossier / "premier.bmp";
    const auto second = dossier / "second.bmp";
    ASSERT_EQ(54 + 64 * 64 * 3, image.ecrit_bmp(chemin(premier)));

    // The reader needs a buffer of the file's own dimensions, so it is made 64 x 64 beforehand.
    CSimple_image_DIB relue(64, 64, 24);
    ASSERT_TRUE(relue.lit_bmp(chemin(premier)));
    EXPECT_TRUE(memes_pixels(image, relue));
    ASSERT_EQ(54 + 64 * 64 * 3, relue.ecrit_bmp(chemin(second)));
    // Comparing the two files covers the headers too, which the pixel comparison above does not
    // see.
    EXPECT_EQ(read_bytes(premier), read_bytes(second));
    EXPECT_TRUE(ui.boxes.empty());

    // The import reads the program's own files as any bitmap.
    CSimple_image_DIB importee;
    ASSERT_TRUE(importee.importe_image(chemin(premier)));
    EXPECT_TRUE(memes_pixels(image, importee));
}

TEST_F(FichiersEchantillon, BitmapReaderRefusesWhatDoesNotFit)
{
    const CSimple_image_DIB image = plaque(16);
    const auto sain = dossier / "sain.bmp";
    ASSERT_GT(image.ecrit_bmp(chemin(sain)), 0);
    const std::vector<unsigned char> octets = read_bytes(sain);
    // Returns a copy of the good file with n bytes at the position replaced, lowest byte first.
    // The good file itself stays intact for the next case.
    auto modifie = [&](size_t position, std::uint32_t valeur, int n = 4) {
        std::vector<unsigned char> o = octets;
        for (int i = 0; i < n; ++i)
            o[position + static_cast<size_t>(i)] = static_cast<unsigned char>(valeur >> (8 * i));
        return o;
    };
    auto tronque = [&](size_t taille) {
        return std::vector<unsigned char>(octets.begin(), octets.begin() + static_cast<long>(taille));
    };
    // Each case changes one thing in a valid 16 x 16 file of 54 + 768 = 822 bytes. The message
    // shows the order of the checks: a width of 20 would need 960 bytes of pixels, yet it is
    // reported as a wrong dimension, so dimensions are judged before the length of the data.
    struct Cas { const char* nom; std::vector<unsigned char> contenu; int message; };
    const Cas cas[] = {
        {"other width", modifie(18, 20), IDS_DIMENSIONS_IMAGE},
        {"other height", modifie(22, static_cast<std::uint32_t>(-12)), IDS_DIMENSIONS_IMAGE},
        {"pixels cut short", tronque(octets.size() - 3), IDS_ECHEC_OUVERTURE_IMAGE},
        {"headers only", tronque(54), IDS_ECHEC_OUVERTURE_IMAGE},
        {"shorter than its headers", tronque(30), IDS_ECHEC_OUVERTURE_IMAGE},
        {"size field larger than the file", modifie(2, static_cast<std::uint32_t>(octets.size() + 5000)), IDS_ECHEC_OUVERTURE_IMAGE},
        {"size field smaller than the pixels", modifie(2, 100), IDS_ECHEC_OUVERTURE_IMAGE},
        {"pixel offset past the end", modifie(10, static_cast<std::uint32_t>(octets.size())), IDS_ECHEC_OUVERTURE_IMAGE},
        {"pixel offset inside the headers", modifie(10, 20), IDS_ECHEC_OUVERTURE_IMAGE},
        {"8-bit pixels", modifie(28, 8, 2), IDS_ECHEC_OUVERTURE_IMAGE},
        {"32-bit pixels", modifie(28, 32, 2), IDS_ECHEC_OUVERTURE_IMAGE},
        {"compressed", modifie(30, 1), IDS_ECHEC_OUVERTURE_IMAGE},
        {"not a bitmap", modifie(0, 'P', 1), IDS_ECHEC_OUVERTURE_IMAGE},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / "cas.bmp";
        ASSERT_TRUE(write_bytes(fichier, c.contenu));
        // These bytes come from the test's own helper, so the file has to be noted as the
        // program's; files made by ecrit_bmp are read above without this call.
        note_image_du_programme(fichier);
        ui.boxes.clear();
        CSimple_image_DIB cible(16, 16, 24);
        // The fill value lets the comparison below detect even a partial write into the buffer
        // before the refusal.
        cible.remplit(3);
        EXPECT_FALSE(cible.lit_bmp(chemin(fichier)));
        // The whole buffer is compared, as integers so that a failure prints numbers and not
        // characters.
        EXPECT_EQ(std::vector<int>(static_cast<size_t>(cible.taille_octets()), 3),
                  std::vector<int>(cible.pixels(), cible.pixels() + cible.taille_octets()))
            << "a refused file leaves the buffer as it was";
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(c.message, ui.boxes[0].string_id);
        EXPECT_EQ(u"System error", ui.boxes[0].caption);
    }

    // A missing file names the system's reason.
    ui.boxes.clear();
    CSimple_image_DIB cible(16, 16, 24);
    EXPECT_FALSE(cible.lit_bmp(chemin(dossier / "absent.bmp")));
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(IDS_ECHEC_OUVERTURE_IMAGE, ui.boxes[0].string_id);
    EXPECT_NE(-1, ui.boxes[0].text.Find(u"Failed to open sample image file\n"));
    // The file does not exist, so the text must contain the system's message for ENOENT, after the
    // fixed first line.
    EXPECT_NE(-1, ui.boxes[0].text.Find(system_error_text(ENOENT))) << ui.boxes[0].text.ToUtf8();
}

TEST_F(FichiersEchantillon, BitmapReaderTurnsBottomUpFilesOver)
{
    const CSimple_image_DIB image = plaque(16);
    // The picture holds the rows top first; bmp_bytes writes them in reverse with a positive
    // height, and lit_bmp has to undo that. Rows of 16 * 3 = 48 bytes need no padding.
    Picture image_bas{16, 16, std::vector<unsigned char>(image.pixels(), image.pixels() + image.taille_octets())};
    const auto fichier = dossier / "bas.bmp";
    ASSERT_TRUE(write_bytes(fichier, bmp_bytes(image_bas, BmpForm::bgr24_bottom_up)));
    note_image_du_programme(fichier);
    CSimple_image_DIB relue(16, 16, 24);
    ASSERT_TRUE(relue.lit_bmp(chemin(fichier)));
    EXPECT_TRUE(memes_pixels(image, relue));
}

TEST_F(FichiersEchantillon, PngAndJpegWriter)
{
    const CSimple_image_DIB image = plaque(48);
    const auto png = dossier / "plaque.png";
    const auto jpeg = dossier / "plaque.jpg";
    const int taille_png = image.enregistre_image(chemin(png), FORMAT_IMAGE_PNG);
    const int taille_jpeg = image.enregistre_image(chemin(jpeg), FORMAT_IMAGE_JPEG);
    ASSERT_GT(taille_png, 0);
    ASSERT_GT(taille_jpeg, 0);
    // The value returned is the number of bytes on disk, not merely a success flag.
    EXPECT_EQ(static_cast<std::uintmax_t>(taille_png), std::filesystem::file_size(png));
    EXPECT_EQ(static_cast<std::uintmax_t>(taille_jpeg), std::filesystem::file_size(jpeg));
    // 0x89 opens the PNG signature and 0xFF the first JPEG marker, so each format request reached
    // its own encoder.
    EXPECT_EQ(0x89, read_bytes(png)[0]);
    EXPECT_EQ(0xFF, read_bytes(jpeg)[0]);

    CSimple_image_DIB relue(48, 48, 24);
    ASSERT_TRUE(relue.lit_png(chemin(png)));
    // PNG is lossless, so the pixels must match exactly.
    EXPECT_TRUE(memes_pixels(image, relue));

    CSimple_image_DIB depuis_jpeg;
    ASSERT_TRUE(depuis_jpeg.importe_image(chemin(jpeg)));
    // JPEG is lossy, so single pixels may differ. The channel means are compared instead, over a
    // disc of radius 20 around (24, 24), which fits inside the 48 x 48 image; the maxima and
    // deviations are filled in but not compared.
    float m1[3], e1[3], m2[3], e2[3];
    int x1[3], x2[3];
    image.statistiques_disque(24, 24, 20, m1, x1, e1);
    depuis_jpeg.statistiques_disque(24, 24, 20, m2, x2, e2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(m1[c], m2[c], 2.0f);

    // An unknown format, a folder that does not exist and an 8-bit image each give 0. None of them
    // shows a message, as the check on ui.boxes confirms: with this function, reporting the
    // failure is left to the caller, whereas exporte_image shows its own box.
    EXPECT_EQ(0, image.enregistre_image(chemin(dossier / "x.gif"), FORMAT_IMAGE_INCONNU));
    EXPECT_EQ(0, image.enregistre_image(chemin(dossier / "absent" / "x.png"), FORMAT_IMAGE_PNG));
    EXPECT_EQ(0, CSimple_image_DIB(4, 4, 8).enregistre_image(chemin(dossier / "g.png"), FORMAT_IMAGE_PNG));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FichiersEchantillon, PngReaderRefusals)
{
    const CSimple_image_DIB image = plaque(16);
    const auto png = dossier / "p.png";
    ASSERT_GT(image.enregistre_image(chemin(png), FORMAT_IMAGE_PNG), 0);
    const auto bmp = dossier / "p.bmp";
    ASSERT_GT(image.ecrit_bmp(chemin(bmp)), 0);

    // The width is that of the receiving buffer, not of the file: 20 against a 16-pixel PNG
    // triggers the dimension message.
    struct Cas { CString fichier; int largeur; int message; };
    const Cas cas[] = {
        {chemin(png), 20, IDS_DIMENSIONS_IMAGE},
        {chemin(bmp), 16, IDS_ECHEC_OUVERTURE_IMAGE},  // only PNG content is read
        {chemin(dossier / "absent.png"), 16, IDS_ECHEC_OUVERTURE_IMAGE},
    };
    for (const Cas& c : cas) {
        ui.boxes.clear();
        CSimple_image_DIB cible(c.largeur, 16, 24);
        cible.remplit(9);
        EXPECT_FALSE(cible.lit_png(c.fichier));
        EXPECT_EQ(9, cible.pixels()[0]);
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(c.message, ui.boxes[0].string_id);
        if (c.message == IDS_ECHEC_OUVERTURE_IMAGE) {
            // Position 0 means that the message starts with this text, followed directly by the
            // file's path.
            EXPECT_EQ(ui.boxes[0].text.Find(CString(u"Failed to open sample image file\n") + c.fichier), 0)
                << ui.boxes[0].text.ToUtf8();
        }
    }
}
