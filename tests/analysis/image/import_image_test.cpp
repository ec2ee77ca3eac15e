// Import of picture files of every form: decoding, crop to the centred square,
// reduction to 2048 pixels, and refusal of what cannot be read.
#include "analysis/image/simple_image_dib.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace synthetic;

namespace {

CString chemin(const std::filesystem::path& p)
{
    return CString::FromUtf8(p.string());
}

// Largest channel difference between the imported image and the expected
// picture's region starting at (x0, y0).
int ecart_max(const CSimple_image_DIB& image, const Picture& attendu, int x0, int y0)
{
    int ecart = 0;
    for (int y = 0; y < image.hauteur(); ++y)
        for (int x = 0; x < image.largeur(); ++x)
            for (int c = 0; c < 3; ++c)
                ecart = std::max(ecart, std::abs(image.ligne(y)[3 * x + c] - attendu.at(x0 + x, y0 + y)[c]));
    return ecart;
}

Picture transforme(Picture p, const std::function<void(unsigned char*)>& f)
{
    for (size_t i = 0; i < p.bgr.size(); i += 3)
        f(&p.bgr[i]);
    return p;
}

class ImportImage : public ::testing::Test {
protected:
    TempFolder dossier;
    RecordingUi ui;
};

}  // namespace

TEST_F(ImportImage, EveryFormCroppedToItsCentredSquare)
{
    // A 20 x 12 picture: the 12 x 12 square from column 4.
    const Picture couleur = pattern_picture(20, 12);
    const Picture gris = pattern_picture(20, 12, true);
    const Picture palette = pattern_picture(20, 12, false, 200);
    const Picture palette16 = pattern_picture(20, 12, false, 16);
    const Picture doux = smooth_picture(20, 12);
    const auto gris_de = [](const Picture& p) {
        return transforme(p, [](unsigned char* v) { v[0] = v[2] = v[1]; });
    };
    const Picture gris_4bits = transforme(gris, [](unsigned char* v) { v[0] = v[1] = v[2] = static_cast<unsigned char>((v[1] >> 4) * 17); });
    const Picture couleur_en_gris = gris_de(couleur);
    const Picture doux_en_gris = gris_de(doux);
    const Picture rgb565 = transforme(couleur, [](unsigned char* v) {
        v[0] = static_cast<unsigned char>((v[0] >> 3) * 255 / 31);
        v[1] = static_cast<unsigned char>((v[1] >> 2) * 255 / 63);
        v[2] = static_cast<unsigned char>((v[2] >> 3) * 255 / 31);
    });

    struct Cas {
        const char* nom;
        std::function<bool(const std::filesystem::path&)> ecrit;
        const Picture* attendu;
        int tolerance;
    };
    const Cas cas[] = {
        {"rgb.png", [&](auto f) { return write_png(f, couleur, PngForm::rgb); }, &couleur, 0},
        {"interlaced.png", [&](auto f) { return write_png(f, couleur, PngForm::interlaced); }, &couleur, 0},
        {"palette.png", [&](auto f) { return write_png(f, palette, PngForm::palette); }, &palette, 0},
        {"grey.png", [&](auto f) { return write_png(f, gris, PngForm::grey); }, &gris, 0},
        {"grey4.png", [&](auto f) { return write_png(f, gris, PngForm::grey_4bit); }, &gris_4bits, 0},
        {"grey16.png", [&](auto f) { return write_png(f, gris, PngForm::grey16); }, &gris, 0},
        {"rgb16.png", [&](auto f) { return write_png(f, couleur, PngForm::rgb16); }, &couleur, 0},
        {"rgba.png", [&](auto f) { return write_png(f, couleur, PngForm::rgba); }, &couleur, 0},
        {"grey-alpha.png", [&](auto f) { return write_png(f, couleur, PngForm::grey_alpha); }, &couleur_en_gris, 0},
        {"rgb.tif", [&](auto f) { return write_tiff(f, couleur, TiffForm::rgb); }, &couleur, 0},
        {"deflate.tif", [&](auto f) { return write_tiff(f, couleur, TiffForm::rgb_deflate); }, &couleur, 0},
        {"tiled.tif", [&](auto f) { return write_tiff(f, couleur, TiffForm::rgb_tiled); }, &couleur, 0},
        {"grey16.tif", [&](auto f) { return write_tiff(f, gris, TiffForm::grey16); }, &gris, 0},
        {"palette.tif", [&](auto f) { return write_tiff(f, palette, TiffForm::palette); }, &palette, 0},
        {"jpeg.tif", [&](auto f) { return write_tiff(f, doux, TiffForm::rgb_jpeg); }, &doux, 8},
        {"colour.jpg", [&](auto f) { return write_jpeg(f, doux, false); }, &doux, 8},
        {"grey.jpg", [&](auto f) { return write_jpeg(f, doux, true); }, &doux_en_gris, 4},
        {"bottom-up.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(couleur, BmpForm::bgr24_bottom_up)); }, &couleur, 0},
        {"top-down.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(couleur, BmpForm::bgr24_top_down)); }, &couleur, 0},
        {"32.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(couleur, BmpForm::bgr32)); }, &couleur, 0},
        {"palette8.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(palette, BmpForm::palette8)); }, &palette, 0},
        {"palette4.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(palette16, BmpForm::palette4)); }, &palette16, 0},
        {"565.bmp", [&](auto f) { return write_bytes(f, bmp_bytes(couleur, BmpForm::rgb565)); }, &rgb565, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / c.nom;
        ASSERT_TRUE(c.ecrit(fichier));
        ui.boxes.clear();
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(chemin(fichier)));
        EXPECT_EQ(12, image.largeur());
        EXPECT_EQ(-12, image.entete().biHeight);
        EXPECT_EQ(24, image.bits());
        EXPECT_EQ(12u * 12u * 3u, image.entete().biSizeImage);
        EXPECT_LE(ecart_max(image, *c.attendu, 4, 0), c.tolerance);
        EXPECT_EQ(std::vector<int>{IDS_IMAGE_NON_CARREE}, ui.ids());
    }
}

TEST_F(ImportImage, SquareSideAndPosition)
{
    struct Cas { int w, h, cote, x0, y0; bool message; };
    const Cas cas[] = {
        {1000, 800, 800, 100, 0, true},
        {800, 1000, 800, 0, 100, true},
        {1002, 1002, 1000, 1, 1, false},  // one column and row cut on each side
        {1001, 1000, 1000, 0, 0, true},   // the odd surplus goes on the right
        {7, 5, 4, 1, 0, true},
        {4, 4, 4, 0, 0, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        const Picture source = pattern_picture(c.w, c.h);
        const auto fichier = dossier / "source.bmp";
        ASSERT_TRUE(write_bytes(fichier, bmp_bytes(source, BmpForm::bgr24_bottom_up)));
        ui.boxes.clear();
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(chemin(fichier)));
        ASSERT_EQ(c.cote, image.largeur());
        ASSERT_EQ(c.cote, image.hauteur());
        for (int y = 0; y < c.cote; ++y)
            ASSERT_EQ(0, std::memcmp(image.ligne(y), source.at(c.x0, c.y0 + y), static_cast<size_t>(c.cote) * 3)) << y;
        if (c.message) {
            ASSERT_EQ(1u, ui.boxes.size());
            EXPECT_EQ(IDS_IMAGE_NON_CARREE, ui.boxes[0].string_id);
            EXPECT_EQ(u"Attention", ui.boxes[0].caption);
            EXPECT_EQ(MB_ICONINFORMATION, ui.boxes[0].style);
            EXPECT_EQ(CString(u"This file does not contain a square image.\nThe image will be cropped in order to "
                              u"display it."),
                      ui.boxes[0].text);
        } else {
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
}

TEST_F(ImportImage, LargePicturesAreReducedTo2048)
{
    // A uniform blue-green and a red ramp along x: the reduction keeps the
    // flat channels exactly and the ramp within one level.
    Picture source{2100, 2100, std::vector<unsigned char>(2100u * 2100u * 3u)};
    for (int y = 0; y < 2100; ++y)
        for (int x = 0; x < 2100; ++x) {
            unsigned char* p = source.at(x, y);
            p[0] = 30;
            p[1] = 200;
            p[2] = static_cast<unsigned char>(x * 255 / 2099);
        }
    const auto fichier = dossier / "grande.bmp";
    ASSERT_TRUE(write_bytes(fichier, bmp_bytes(source, BmpForm::bgr24_bottom_up)));
    CSimple_image_DIB image;
    ASSERT_TRUE(image.importe_image(chemin(fichier)));
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(2048, image.largeur());
    ASSERT_EQ(2048, image.hauteur());
    EXPECT_EQ(2048u * 2048u * 3u, image.entete().biSizeImage);
    for (int y : {0, 1000, 2047})
        for (int x : {0, 1, 700, 1024, 2046, 2047}) {
            const unsigned char* p = image.ligne(y) + 3 * x;
            EXPECT_EQ(30, p[0]);
            EXPECT_EQ(200, p[1]);
            const double position = std::clamp((x + 0.5) * 2100.0 / 2048.0 - 0.5, 0.0, 2099.0);
            EXPECT_NEAR(position * 255 / 2099, p[2], 1.5) << x << "," << y;
        }
}

TEST_F(ImportImage, RealPictures)
{
    struct Cas { const char* fichier; int cote; bool message; };
    const Cas cas[] = {
        {"plates/plate-A.tif", 1000, false},
        {"plates/plate-E.tif", 1000, false},
        {"plates/plate-H.tif", 1000, false},
        {"plates/plate-S.tif", 1000, false},
        {"plates/two-colours.jpg", 2048, true},
        {"antibiograms/box-8.jpg", 2048, true},
        {"antibiograms/phantom-25mm.jpg", 1200, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fichier);
        ui.boxes.clear();
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(chemin(std::filesystem::path(ZENT_TESTDATA_DIR) / c.fichier)));
        EXPECT_EQ(c.cote, image.largeur());
        EXPECT_EQ(c.cote, image.hauteur());
        EXPECT_EQ(c.message ? 1u : 0u, ui.boxes.size());
        // A photograph: neither black nor flat.
        float moyenne[3], ecart[3];
        int maximum[3];
        image.statistiques_disque(c.cote / 2, c.cote / 2, c.cote / 10, moyenne, maximum, ecart);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(moyenne[k], 20.0f);
            EXPECT_GT(ecart[k], 2.0f);
        }
    }
}

TEST_F(ImportImage, UnreadableFilesAreRefusedAndTheImageKept)
{
    std::vector<unsigned char> png_tronque;
    {
        const auto f = dossier / "t.png";
        ASSERT_TRUE(write_png(f, pattern_picture(40, 40), PngForm::rgb));
        png_tronque = read_bytes(f);
        png_tronque.resize(png_tronque.size() / 2);
    }
    std::vector<unsigned char> tiff_tronque;
    {
        const auto f = dossier / "t.tif";
        ASSERT_TRUE(write_tiff(f, pattern_picture(40, 40), TiffForm::rgb_deflate));
        tiff_tronque = read_bytes(f);
        tiff_tronque.resize(tiff_tronque.size() / 2);
    }
    const std::string texte = "not a picture";
    struct Cas { const char* nom; std::vector<unsigned char> octets; };
    const Cas cas[] = {
        {"text.png", std::vector<unsigned char>(texte.begin(), texte.end())},
        {"empty.jpg", {}},
        {"truncated.png", png_tronque},
        {"truncated.tif", tiff_tronque},
        {"narrow.bmp", bmp_bytes(pattern_picture(3, 40), BmpForm::bgr24_bottom_up)},
        {"low.bmp", bmp_bytes(pattern_picture(40, 2), BmpForm::bgr24_top_down)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / c.nom;
        ASSERT_TRUE(write_bytes(fichier, c.octets));
        ui.boxes.clear();
        CSimple_image_DIB image(4, 4, 24);
        image.remplit(7);
        EXPECT_FALSE(image.importe_image(chemin(fichier)));
        EXPECT_EQ(4, image.largeur());
        EXPECT_EQ(7, image.pixels()[47]);
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(IDS_ECHEC_OUVERTURE_IMAGE, ui.boxes[0].string_id);
        EXPECT_EQ(u"System error", ui.boxes[0].caption);
        EXPECT_EQ(CString(u"Failed to open sample image file\n") + chemin(fichier), ui.boxes[0].text);
    }

    ui.boxes.clear();
    CSimple_image_DIB image;
    EXPECT_FALSE(image.importe_image(chemin(dossier / "absent.png")));
    EXPECT_TRUE(image.est_vide());
    EXPECT_EQ(std::vector<int>{IDS_ECHEC_OUVERTURE_IMAGE}, ui.ids());
}

TEST_F(ImportImage, DamagedOrHostileBitmapsAreRefused)
{
    const std::vector<unsigned char> sain = bmp_bytes(pattern_picture(16, 8), BmpForm::bgr24_bottom_up);
    const std::vector<unsigned char> palette = bmp_bytes(pattern_picture(16, 8, false, 20), BmpForm::palette8);
    auto modifie = [](std::vector<unsigned char> o, size_t position, std::uint32_t valeur, int octets = 4) {
        for (int i = 0; i < octets; ++i)
            o[position + static_cast<size_t>(i)] = static_cast<unsigned char>(valeur >> (8 * i));
        return o;
    };
    auto tronque = [](std::vector<unsigned char> o, size_t taille) {
        o.resize(taille);
        return o;
    };
    struct Cas { const char* nom; std::vector<unsigned char> octets; };
    const Cas cas[] = {
        {"pixels cut short", tronque(sain, sain.size() - 1)},
        {"headers only", tronque(sain, 54)},
        {"file header only", tronque(sain, 14)},
        {"pixel offset past the end", modifie(sain, 10, 0xFFFFFFF0u)},
        {"pixel offset inside the header", modifie(sain, 10, 20)},
        {"huge width", modifie(sain, 18, 0x7FFFFFFFu)},
        {"negative width", modifie(sain, 18, 0xFFFFFFF0u)},
        {"height larger than the data", modifie(sain, 22, 9)},
        {"most negative height", modifie(sain, 22, 0x80000000u)},
        {"zero height", modifie(sain, 22, 0)},
        {"bit count 0", modifie(sain, 28, 0, 2)},
        {"bit count 7", modifie(sain, 28, 7, 2)},
        {"bit count 64", modifie(sain, 28, 64, 2)},
        {"run-length compression", modifie(sain, 30, 1)},
        {"info header larger than the file", modifie(sain, 14, 100000)},
        {"info header too small", modifie(sain, 14, 20)},
        {"palette past the end", tronque(palette, 54 + 10 * 4)},
        {"palette count lying", modifie(tronque(palette, 54 + 20 * 4 + 16 * 8 - 1), 46, 1000000)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / "hostile.bmp";
        ASSERT_TRUE(write_bytes(fichier, c.octets));
        ui.boxes.clear();
        CSimple_image_DIB image;
        EXPECT_FALSE(image.importe_image(chemin(fichier)));
        EXPECT_TRUE(image.est_vide());
        EXPECT_EQ(std::vector<int>{IDS_ECHEC_OUVERTURE_IMAGE}, ui.ids());
    }

    // A palette index past the palette's end reads as black, not past the table.
    std::vector<unsigned char> indices = modifie(palette, 46, 2);
    const auto fichier = dossier / "indices.bmp";
    ASSERT_TRUE(write_bytes(fichier, indices));
    CSimple_image_DIB image;
    ASSERT_TRUE(image.importe_image(chemin(fichier)));
}
