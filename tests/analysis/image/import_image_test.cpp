// Import of picture files of every form: decoding, crop to the centred square,
// reduction to 2048 pixels, and refusal of what cannot be read.
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/image_files.h"
#include "tests/support/synthetic_plate.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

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
    // The loops run over the imported image, so the expected picture must reach at least x0 +
    // width and y0 + height; the helper checks neither.
    int ecart = 0;
    for (int y = 0; y < image.hauteur(); ++y)
        for (int x = 0; x < image.largeur(); ++x)
            for (int c = 0; c < 3; ++c)
                ecart = std::max(ecart, std::abs(image.ligne(y)[3 * x + c] - attendu.at(x0 + x, y0 + y)[c]));
    return ecart;
}

// The picture is taken by value, so the caller's stays unchanged. The function gets each pixel as
// three bytes in blue, green, red order and edits them in place.
Picture transforme(Picture p, const std::function<void(unsigned char*)>& f)
{
    for (size_t i = 0; i < p.bgr.size(); i += 3)
        f(&p.bgr[i]);
    return p;
}

class ImportImage : public ::testing::Test {
protected:
    // The file is refused with the import's error, naming its cause (the
    // string `cause` when given), and nothing is imported.
    void verifie_refus(const std::vector<unsigned char>& octets, int cause = 0)
    {
        // The name has no extension, so the refusal can rest only on the content of the file.
        const auto fichier = dossier / "refuse";
        ASSERT_TRUE(write_bytes(fichier, octets));
        // Boxes from earlier imports in the same test are dropped, so the single box counted below
        // belongs to this file.
        ui.boxes.clear();
        // Starts from an empty image, so est_vide shows that nothing was stored. The case of an
        // image that already holds pixels is covered by the test on unreadable files.
        CSimple_image_DIB image;
        EXPECT_FALSE(image.importe_image(chemin(fichier)));
        EXPECT_TRUE(image.est_vide());
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(IDS_ECHEC_OUVERTURE_IMAGE, ui.boxes[0].string_id);
        // The message has three parts, one per line: the fixed text, the path and the cause.
        const CString debut = CString(u"Failed to open sample image file\n") + chemin(fichier) + u"\n";
        EXPECT_EQ(0, ui.boxes[0].text.Find(debut)) << ui.boxes[0].text.ToUtf8();
        // With a cause given, the whole message must match. With 0, any cause will do, provided
        // more than ten characters follow the path.
        if (cause)
            EXPECT_EQ(debut + load_string(cause), ui.boxes[0].text);
        else
            EXPECT_GT(ui.boxes[0].text.GetLength(), debut.GetLength() + 10) << "no cause";
    }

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
    // The expected grey is the green channel copied to the other two, not a weighted luminance. It
    // serves the grey-alpha PNG and the grey JPEG.
    const auto gris_de = [](const Picture& p) {
        return transforme(p, [](unsigned char* v) { v[0] = v[2] = v[1]; });
    };
    // Four bits keep the upper half of the value, and multiplying by 17 stretches 0..15 back to
    // 0..255: 183 becomes 11, then 187.
    const Picture gris_4bits = transforme(gris, [](unsigned char* v) { v[0] = v[1] = v[2] = static_cast<unsigned char>((v[1] >> 4) * 17); });
    const Picture couleur_en_gris = gris_de(couleur);
    const Picture doux_en_gris = gris_de(doux);
    // Blue and red keep 5 bits and green 6, then each is scaled back to 0..255 with truncation. A
    // value of 200 becomes 25 * 255 / 31 = 205 in blue or red, and 50 * 255 / 63 = 202 in green.
    const Picture rgb565 = transforme(couleur, [](unsigned char* v) {
        v[0] = static_cast<unsigned char>((v[0] >> 3) * 255 / 31);
        v[1] = static_cast<unsigned char>((v[1] >> 2) * 255 / 63);
        v[2] = static_cast<unsigned char>((v[2] >> 3) * 255 / 31);
    });

    // The expected picture is held by pointer and the writers capture by reference, so the
    // pictures above must live as long as the table. The tolerance is zero except for the
    // JPEG-coded forms, whose compression changes values.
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
        {"palette.gif", [&](auto f) { return write_gif(f, palette); }, &palette, 0},
        {"interlaced.gif", [&](auto f) { return write_gif(f, palette, true); }, &palette, 0},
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
        // The image is held top row first whatever the order in the file, hence the negative
        // height; both bitmap orders in the table must end up this way.
        EXPECT_EQ(-12, image.entete().biHeight);
        EXPECT_EQ(24, image.bits());
        EXPECT_EQ(12u * 12u * 3u, image.entete().biSizeImage);
        // The square starts at column (20 - 12) / 2 = 4 and row 0 of the source.
        EXPECT_LE(ecart_max(image, *c.attendu, 4, 0), c.tolerance);
        // No case is square, so each gives the cropping notice once, and nothing else.
        EXPECT_EQ(std::vector<int>{IDS_IMAGE_NON_CARREE}, ui.ids());
    }
}

TEST_F(ImportImage, SquareSideAndPosition)
{
    // The side is the smaller dimension rounded down to a multiple of 4, and the position is half
    // the surplus, rounded down. For 7 x 5 the side is 4, with x0 = 3 / 2 = 1 and y0 = 1 / 2 = 0.
    // The notice depends only on width and height being different: 1002 x 1002 loses pixels
    // silently, whereas 1001 x 1000 is announced.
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
        // The bitmap form is lossless, so the cropped rows can be compared byte for byte below.
        ASSERT_TRUE(write_bytes(fichier, bmp_bytes(source, BmpForm::bgr24_bottom_up)));
        ui.boxes.clear();
        CSimple_image_DIB image;
        ASSERT_TRUE(image.importe_image(chemin(fichier)));
        ASSERT_EQ(c.cote, image.largeur());
        ASSERT_EQ(c.cote, image.hauteur());
        // ASSERT stops at the first wrong row instead of reporting hundreds of them.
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
            // The ramp reaches exactly 255 at the last column, 2099. Its truncation can lower a
            // value by almost one level, which the tolerance below has to absorb.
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
    // Samples the borders, where a filter could read outside the source, and a few inner
    // positions.
    for (int y : {0, 1000, 2047})
        for (int x : {0, 1, 700, 1024, 2046, 2047}) {
            const unsigned char* p = image.ligne(y) + 3 * x;
            EXPECT_EQ(30, p[0]);
            EXPECT_EQ(200, p[1]);
            // Maps the centre of a reduced pixel back to a source column. For x = 1024 this is
            // 1024.5 * 2100 / 2048 - 0.5 = 1050.01, where the ramp is about 127.6. The clamp keeps
            // the position inside the source columns.
            const double position = std::clamp((x + 0.5) * 2100.0 / 2048.0 - 0.5, 0.0, 2099.0);
            EXPECT_NEAR(position * 255 / 2099, p[2], 1.5) << x << "," << y;
        }
}

TEST_F(ImportImage, RealPictures)
{
    // Stays ahead of the first use of the test data folder, since everything below depends on the
    // photographs.
    ZENT_NEEDS_PHOTOGRAPHS();
    // The side is the one expected after cropping and reduction, so 2048 marks the pictures that
    // reach the size limit. The flag tells whether the cropping notice is due.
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
        // Measures a disc at the centre with a radius of a tenth of the side: for 1000 pixels,
        // radius 100 around (500, 500).
        image.statistiques_disque(c.cote / 2, c.cote / 2, c.cote / 10, moyenne, maximum, ecart);
        // A failed decode that leaves black or one uniform tone would have the right dimensions;
        // the mean and the deviation of each channel expose it.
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
        // Half the file keeps the start, so the format is still recognised and the refusal must
        // come from the missing data. The cause expected below is therefore the one for data, not
        // the one for format.
        png_tronque.resize(png_tronque.size() / 2);
    }
    std::vector<unsigned char> tiff_tronque;
    {
        const auto f = dossier / "t.tif";
        ASSERT_TRUE(write_tiff(f, pattern_picture(40, 40), TiffForm::rgb_deflate));
        tiff_tronque = read_bytes(f);
        // As with the PNG, the beginning survives, so the file is still taken for a TIFF.
        tiff_tronque.resize(tiff_tronque.size() / 2);
    }
    const std::string texte = "not a picture";
    // The extension of a case is no evidence of its content: the plain text is called text.png and
    // must still be refused for its format.
    struct Cas { const char* nom; std::vector<unsigned char> octets; CString cause; };
    const CString petite = u"Its picture is smaller than 4 pixels on a side.";
    const Cas cas[] = {
        {"text.png", std::vector<unsigned char>(texte.begin(), texte.end()), load_string(IDS_IMAGE_CAUSE_FORMAT)},
        {"empty.jpg", {}, load_string(IDS_IMAGE_CAUSE_FORMAT)},
        {"truncated.png", png_tronque, load_string(IDS_IMAGE_CAUSE_DONNEES)},
        {"truncated.tif", tiff_tronque, load_string(IDS_IMAGE_CAUSE_DONNEES)},
        {"narrow.bmp", bmp_bytes(pattern_picture(3, 40), BmpForm::bgr24_bottom_up), petite},
        {"low.bmp", bmp_bytes(pattern_picture(40, 2), BmpForm::bgr24_top_down), petite},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / c.nom;
        ASSERT_TRUE(write_bytes(fichier, c.octets));
        ui.boxes.clear();
        // Starts from a filled image, in contrast to verifie_refus, to show that a refusal leaves
        // existing pixels alone.
        CSimple_image_DIB image(4, 4, 24);
        image.remplit(7);
        EXPECT_FALSE(image.importe_image(chemin(fichier)));
        EXPECT_EQ(4, image.largeur());
        // Index 47 is the last of the 4 * 4 * 3 bytes.
        EXPECT_EQ(7, image.pixels()[47]);
        ASSERT_EQ(1u, ui.boxes.size());
        EXPECT_EQ(IDS_ECHEC_OUVERTURE_IMAGE, ui.boxes[0].string_id);
        EXPECT_EQ(u"System error", ui.boxes[0].caption);
        EXPECT_EQ(CString(u"Failed to open sample image file\n") + chemin(fichier) + u"\n" + c.cause, ui.boxes[0].text);
    }

    // A missing file takes the same error as an unreadable one, and the image stays empty.
    ui.boxes.clear();
    CSimple_image_DIB image;
    EXPECT_FALSE(image.importe_image(chemin(dossier / "absent.png")));
    EXPECT_TRUE(image.est_vide());
    EXPECT_EQ(std::vector<int>{IDS_ECHEC_OUVERTURE_IMAGE}, ui.ids());
}

// GIFs that converters make of a plate: a colour of it declared
// transparent, or its frame placed at an offset of a larger logical screen
// or beyond a smaller one (a page offset). A frame without a transparent
// pixel is imported exactly as the PNG of the frame's own pixels, so it is
// counted like that plate: the picture is the frame's rectangle, without
// the screen's margins. A frame with a transparent pixel (whatever colour
// its palette gives that index: black, as common tools write it) is
// refused with its cause: it would be counted where it shows nothing.
TEST_F(ImportImage, GifFramesAtAnOffsetAreImportedLikeThePngOfTheFrameAndTransparentOnesRefused)
{
    synthetic::PlateSpec spec;
    spec.size = 96;
    spec.random.count = 12;
    const synthetic::Plate plaque = synthetic::make_plate(spec);
    // Copied row by row through ligne, so that the picture holds just 96 * 3 bytes per row however
    // the image stores its own.
    Picture p{96, 96, {}};
    for (int y = 0; y < 96; ++y)
        p.bgr.insert(p.bgr.end(), plaque.image.ligne(y), plaque.image.ligne(y) + 96 * 3);
    // A GIF palette holds at most 256 colours. Reducing first lets the PNG and the GIF carry the
    // same pixels, without which the final byte comparison could not be exact.
    p = with_256_colours(p);
    // The surround: outside the dish.
    std::vector<bool> dehors(96 * 96);
    // Marks the pixels more than one pixel outside the dish's edge, so the rim itself stays
    // opaque.
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            dehors[static_cast<size_t>(y) * 96 + x] =
                std::hypot(x - plaque.dish_x, y - plaque.dish_y) > plaque.dish_radius + 1;
    // The picture's most common colour: its agar.
    std::map<std::array<unsigned char, 3>, int> nombres;
    // Counts the pixels of each colour; the entry with the highest count becomes the transparent
    // colour of several cases, which guarantees that pixels really use it.
    for (size_t i = 0; i < p.bgr.size(); i += 3)
        ++nombres[{p.bgr[i], p.bgr[i + 1], p.bgr[i + 2]}];
    const std::array<unsigned char, 3> commune =
        std::max_element(nombres.begin(), nombres.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    const std::array<unsigned char, 3> bleu = {200, 40, 10};
    const auto forme = [](int l, int h, int x0, int y0) {
        GifLayout f;
        f.screen_width = l;
        f.screen_height = h;
        f.left = x0;
        f.top = y0;
        return f;
    };
    struct Cas {
        const char* nom;
        GifLayout forme;
        bool transparent;
    };
    // Each case is pushed with its layout and then completed through back(), so the extra settings
    // must come before the next push.
    std::vector<Cas> cas;
    cas.push_back({"the most common colour transparent", forme(0, 0, 0, 0), true});
    cas.back().forme.transparent_colour = commune;
    cas.push_back({"the most common colour transparent, a background colour", forme(0, 0, 0, 0), true});
    cas.back().forme.transparent_colour = commune;
    cas.back().forme.background = bleu;
    cas.push_back({"transparent surround of its own index", forme(0, 0, 0, 0), true});
    cas.back().forme.transparent = dehors;
    cas.push_back({"frame at an offset, the most common colour transparent", forme(140, 130, 20, 15), true});
    cas.back().forme.transparent_colour = commune;
    cas.push_back({"interlaced, the most common colour transparent", forme(0, 0, 0, 0), true});
    cas.back().forme.transparent_colour = commune;
    cas.back().forme.interlaced = true;
    cas.push_back({"a transparent index no pixel takes", forme(0, 0, 0, 0), false});
    // A transparent index is declared but no pixel uses it. The declaration alone must not refuse
    // the picture.
    cas.back().forme.transparent = std::vector<bool>(dehors.size(), false);
    // The frame covers 16 + 96 = 112 columns and 8 + 96 = 104 rows on a 64 x 64 screen. It must
    // still be imported whole, not clipped to the screen.
    cas.push_back({"frame beyond a smaller screen", forme(64, 64, 16, 8), false});
    cas.push_back({"frame at an offset of a larger screen, background colour", forme(140, 130, 20, 15), false});
    cas.back().forme.background = bleu;
    cas.push_back({"interlaced frame at an offset", forme(140, 130, 3, 30), false});
    cas.back().forme.interlaced = true;
    ASSERT_TRUE(write_png(dossier / "plaque.png", p, PngForm::rgb));
    CSimple_image_DIB png;
    // The PNG serves as the reference for all the GIFs below. Passing false leaves out the notice
    // about non-square pictures, as the bitmap test further down shows with a 12 x 8 picture.
    ASSERT_TRUE(png.importe_image(chemin(dossier / "plaque.png"), false));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(write_gif(dossier / "plaque.gif", p, c.forme));
        // Refused files go through verifie_refus, which writes them again under a name without
        // extension and checks the exact cause.
        if (c.transparent) {
            verifie_refus(read_bytes(dossier / "plaque.gif"), IDS_IMAGE_CAUSE_TRANSPARENCE);
            continue;
        }
        ui.boxes.clear();
        CSimple_image_DIB gif;
        ASSERT_TRUE(gif.importe_image(chemin(dossier / "plaque.gif"), false));
        EXPECT_TRUE(ui.boxes.empty());
        // Dimensions are asserted before the memcmp, whose length comes from the PNG alone.
        ASSERT_EQ(png.largeur(), gif.largeur());
        ASSERT_EQ(png.hauteur(), gif.hauteur());
        EXPECT_EQ(0, std::memcmp(png.pixels(), gif.pixels(), static_cast<size_t>(png.taille_octets())));
    }
}

// PNG and TIFF pictures with an alpha channel or a transparent colour: all
// opaque, they are the picture (the table above); a pixel less than opaque
// refuses the picture with its cause, whatever the form.
TEST_F(ImportImage, PicturesWithTransparentPixelsAreRefusedWithTheirCause)
{
    const Picture couleur = pattern_picture(20, 12);
    const Picture palette = pattern_picture(20, 12, false, 200);
    // Each writer here uses the transparent variant of a form whose opaque version is imported in
    // an earlier test or differs only by its alpha.
    const struct {
        const char* nom;
        std::function<bool(const std::filesystem::path&)> ecrit;
    } cas[] = {
        {"rgba.png", [&](auto f) { return write_png(f, couleur, PngForm::rgba_transparent); }},
        {"grey-alpha.png", [&](auto f) { return write_png(f, couleur, PngForm::grey_alpha_transparent); }},
        {"palette.png", [&](auto f) { return write_png(f, palette, PngForm::palette_transparent); }},
        {"rgba.tif", [&](auto f) { return write_tiff(f, couleur, TiffForm::rgba_transparent); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto fichier = dossier / c.nom;
        ASSERT_TRUE(c.ecrit(fichier));
        // The bytes are read back and refused under another name, so the extension plays no part.
        verifie_refus(read_bytes(fichier), IDS_IMAGE_CAUSE_TRANSPARENCE);
    }
}

// Bitmaps whose bit fields name an alpha mask, 32-bit in every header that
// can hold one and 16-bit A1R5G5B5, are read as the PNG of the same pixels
// and alpha: all opaque, the same picture; a pixel less than opaque (128 or
// 0), refused with the same cause. A V5 header naming an alpha mask without
// bit fields (BI_RGB) leaves the fourth byte unused: always the picture.
TEST_F(ImportImage, BitmapsWithAnAlphaMaskAreReadAsThePngOfTheirPixels)
{
    const Picture couleur = pattern_picture(12, 8);
    // The same pixels in 5 bits a channel, for the 16-bit form.
    const Picture cinq_bits = transforme(couleur, [](unsigned char* p) {
        // Rounds to the nearest of 32 levels and expands again, all in integers from left to
        // right: 200 gives 6327 / 255 = 24, then 24 * 255 / 31 = 197. The PNG then holds values
        // that a 16-bit bitmap can represent, so the two can match exactly.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>((p[c] * 31 + 127) / 255 * 255 / 31);
    });
    const size_t pixels = static_cast<size_t>(couleur.width) * static_cast<size_t>(couleur.height);
    const auto alpha = [pixels](unsigned char fond, unsigned char un_pixel) {
        // One pixel inside the centred square differs (built by appending:
        // GCC 12 warns falsely on a store into the vector here).
        std::vector<unsigned char> a;
        a.reserve(pixels);
        // Of the 96 pixels, number 96 / 2 + 3 = 51 differs: row 4, column 3. The centred 8 x 8
        // square covers columns 2 to 9, so cropping does not remove it.
        for (size_t i = 0; i < pixels; ++i)
            a.push_back(i == pixels / 2 + 3 ? un_pixel : fond);
        return a;
    };
    // The opaque entry must stay first: alphas[0] is used below as the reference for a fully
    // opaque picture.
    const struct {
        const char* nom;
        std::vector<unsigned char> alpha;
    } alphas[] = {
        {"opaque", alpha(255, 255)},
        {"a pixel at 128", alpha(255, 128)},
        {"a pixel at 0", alpha(255, 0)},
        {"every pixel at 128", alpha(128, 128)},
        {"every pixel at 0", alpha(0, 0)},
    };
    const struct {
        const char* nom;
        BmpAlphaForm forme;
        // Tells whether the header makes the reader take the fourth byte as alpha. If false, the
        // expected result is the opaque picture, whatever that byte holds.
        bool alpha_lu;
    } formes[] = {
        {"V3 header", BmpAlphaForm::v3, true},
        {"V4 header", BmpAlphaForm::v4, true},
        {"V5 header", BmpAlphaForm::v5, true},
        {"BI_ALPHABITFIELDS", BmpAlphaForm::alpha_bitfields, true},
        {"V5 header, alpha in the low byte", BmpAlphaForm::v5_alpha_low, true},
        {"V5 header, A1R5G5B5", BmpAlphaForm::v5_a1r5g5b5, true},
        {"V5 header, BI_RGB", BmpAlphaForm::v5_rgb, false},
    };
    for (const auto& f : formes) {
        // Only the 16-bit form uses the picture reduced to five bits; the others keep eight bits
        // per channel.
        const Picture& image = f.forme == BmpAlphaForm::v5_a1r5g5b5 ? cinq_bits : couleur;
        for (const auto& a : alphas) {
            SCOPED_TRACE(std::string(f.nom) + ", " + a.nom);
            // For the form whose alpha is unused, the reference PNG is written opaque although the
            // bitmap still carries the varying bytes.
            const std::vector<unsigned char>& alpha_png = f.alpha_lu ? a.alpha : alphas[0].alpha;
            const auto png = dossier / "pixels.png";
            ASSERT_TRUE(write_png(png, image, PngForm::rgba, alpha_png));
            const std::vector<unsigned char> bmp = bmp_bytes(image, a.alpha, f.forme);
            ui.boxes.clear();
            CSimple_image_DIB par_png;
            const bool png_lu = par_png.importe_image(chemin(png), false);
            // Confirms that the reference behaves as assumed, imported when fully opaque and
            // refused otherwise, before the bitmap is judged against it.
            EXPECT_EQ(png_lu, alpha_png == alphas[0].alpha);
            if (!png_lu) {
                ASSERT_EQ(1u, ui.boxes.size());
                const CString cause = load_string(IDS_IMAGE_CAUSE_TRANSPARENCE);
                // The cause closes the message, so only its end is compared. The box appears
                // although false was passed: that argument does not silence refusals.
                EXPECT_EQ(ui.boxes[0].text.Right(cause.GetLength()), cause);
                verifie_refus(bmp, IDS_IMAGE_CAUSE_TRANSPARENCE);
                continue;
            }
            const auto fichier = dossier / "pixels.bmp";
            ASSERT_TRUE(write_bytes(fichier, bmp));
            ui.boxes.clear();
            CSimple_image_DIB par_bmp;
            ASSERT_TRUE(par_bmp.importe_image(chemin(fichier), false));
            // A 12 x 8 picture is cropped here without any notice, the effect of the false
            // argument.
            EXPECT_TRUE(ui.boxes.empty());
            ASSERT_EQ(par_png.largeur(), par_bmp.largeur());
            ASSERT_EQ(par_png.hauteur(), par_bmp.hauteur());
            EXPECT_EQ(0, std::memcmp(par_png.pixels(), par_bmp.pixels(), static_cast<size_t>(par_png.taille_octets())));
        }
    }
}

TEST_F(ImportImage, DamagedOrHostileBitmapsAreRefused)
{
    // The good file has 8 rows of 48 bytes after its 54 header bytes, 438 in all. Each damaged
    // case starts from a copy of it or of the palette version.
    const std::vector<unsigned char> sain = bmp_bytes(pattern_picture(16, 8), BmpForm::bgr24_bottom_up);
    const std::vector<unsigned char> palette = bmp_bytes(pattern_picture(16, 8, false, 20), BmpForm::palette8);
    // Takes the bytes by value and returns the changed copy, so the sources can be reused. The
    // value is stored lowest byte first, on two bytes for the bit count and on four elsewhere.
    auto modifie = [](std::vector<unsigned char> o, size_t position, std::uint32_t valeur, int octets = 4) {
        for (int i = 0; i < octets; ++i)
            o[position + static_cast<size_t>(i)] = static_cast<unsigned char>(valeur >> (8 * i));
        return o;
    };
    auto tronque = [](std::vector<unsigned char> o, size_t taille) {
        o.resize(taille);
        return o;
    };
    // The values sit at the edges of the checks. A height of 9 needs 432 bytes where 384 exist;
    // 0x80000000 has no positive counterpart in 32 bits, so it cannot be negated to get a row
    // count; 0xFFFFFFF0 reads as a width of -16. The palette cases cut the file after 10 of its 20
    // entries, or declare a million colours in a file that is one byte short.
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
        // No cause is passed: the test requires that some cause is given, without fixing which.
        verifie_refus(c.octets);
    }

    // A palette index past the palette's end reads as black, not past the table.
    std::vector<unsigned char> indices = modifie(palette, 46, 2);
    const auto fichier = dossier / "indices.bmp";
    ASSERT_TRUE(write_bytes(fichier, indices));
    CSimple_image_DIB image;
    ASSERT_TRUE(image.importe_image(chemin(fichier)));
}

namespace {

using Octets = std::vector<unsigned char>;

// The position of a JPEG marker's length field (after FF xx).
size_t segment_jpeg(const Octets& o, unsigned char marqueur)
{
    // Begins after the two bytes that open a JPEG. It is a plain search for the byte pair in which
    // the first match wins, not a walk from segment to segment.
    for (size_t i = 2; i + 1 < o.size(); ++i)
        if (o[i] == 0xFF && o[i + 1] == marqueur)
            return i + 2;
    return std::string::npos;
}

// A JPEG's frame made to declare 11000 x 11000 and cut a few bytes into its
// first scan: a header of a few hundred bytes.
Octets jpeg_geant(Octets o, unsigned char sof)
{
    const size_t trame = segment_jpeg(o, sof);
    EXPECT_NE(trame, std::string::npos);
    // After the two length bytes and one precision byte come the height, at 3, and the width, at
    // 5. Both are stored high byte first: 11000 is 0x2AF8, so 0x2A then 0xF8.
    for (const size_t champ : {trame + 3, trame + 5}) {
        o[champ] = 11000 >> 8;
        o[champ + 1] = 11000 & 0xFF;
    }
    const size_t balayage = segment_jpeg(o, 0xDA);
    EXPECT_NE(balayage, std::string::npos);
    // The segment's length counts its own two bytes, so adding it to the position gives the first
    // byte of scan data. Eight bytes of that data are kept: the decoder gets as far as the scan
    // and then runs out.
    o.resize(balayage + ((o[balayage] << 8) | o[balayage + 1]) + 8);
    return o;
}

// Sets a short or long tag of a little-endian TIFF's first directory.
void tag_tiff(Octets& o, unsigned tag, std::uint32_t valeur)
{
    // Bytes 4 to 7 of the file hold the position of the first directory, which opens with a
    // two-byte count of entries.
    const size_t repertoire = o[4] | (o[5] << 8) | (o[6] << 16) | (static_cast<size_t>(o[7]) << 24);
    const unsigned n = o[repertoire] | (o[repertoire + 1] << 8);
    for (unsigned k = 0; k < n; ++k) {
        // Entries are 12 bytes long: tag in bytes 0 and 1, type in 2 and 3, number of values in 4
        // to 7, and the value from 8.
        unsigned char* e = &o[repertoire + 2 + 12 * k];
        if (static_cast<unsigned>(e[0] | (e[1] << 8)) != tag)
            continue;
        // Type 3 is a 16-bit value, which fills only the first two bytes of the field; the other
        // two are set to zero. A value above 65535 would lose its upper half in such a tag.
        for (int i = 0; i < 4; ++i)
            e[8 + i] = (e[2] | (e[3] << 8)) == 3 && i >= 2 ? 0 : static_cast<unsigned char>(valeur >> (8 * i));
        return;
    }
    // Reached only when the directory lacks the tag, so a fixture that was not altered cannot go
    // unnoticed.
    ADD_FAILURE() << "no tag " << tag;
}

Octets tronque(Octets o, double part)
{
    // Keeps the given fraction of the bytes, rounded down: 0.4 of 1000 bytes leaves 400.
    o.resize(static_cast<size_t>(static_cast<double>(o.size()) * part));
    return o;
}

Octets mis_a_zero(Octets o, size_t debut, size_t n = 64)
{
    // The range must lie inside the data, since nothing here limits it. The callers start at the
    // middle of a file, or at 0 with a shorter length.
    std::fill(o.begin() + static_cast<long>(debut), o.begin() + static_cast<long>(debut + n), 0);
    return o;
}

}  // namespace

// Damaged pictures of every format and tiny files declaring huge pictures
// are refused with the import's error: never shown with the decoder's grey
// filling (a photo cut at 40 % once imported with its lower part flat grey),
// never decoded at a size their bytes cannot hold (a 157-byte header once
// took 11 s and 360 MB to give a grey 2048 x 2048 picture).
TEST_F(ImportImage, DamagedPicturesAndTinyFilesDeclaringHugeOnesAreRefused)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const Picture doux = smooth_picture(96, 80);
    const auto octets_de = [&](const char* nom, const std::function<bool(const std::filesystem::path&)>& ecrit) {
        const auto f = dossier / nom;
        // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion needs a
        // function returning void.
        EXPECT_TRUE(ecrit(f));
        return read_bytes(f);
    };
    const Octets photo = read_bytes(std::filesystem::path(ZENT_TESTDATA_DIR) / "antibiograms" / "box-8.jpg");
    ASSERT_GT(photo.size(), 100000u);
    const Octets jpeg = octets_de("s.jpg", [&](auto f) { return write_jpeg(f, doux, false, 90); });
    const Octets progressif = octets_de("p.jpg", [&](auto f) { return write_jpeg(f, doux, true, 90, true); });
    const Octets tiff_jpeg = octets_de("j.tif", [&](auto f) { return write_tiff(f, doux, TiffForm::rgb_jpeg); });
    const Octets tiff = octets_de("d.tif", [&](auto f) { return write_tiff(f, doux, TiffForm::rgb_deflate); });
    const Octets png = octets_de("s.png", [&](auto f) { return write_png(f, doux, PngForm::rgb); });
    const Octets bmp = bmp_bytes(doux, BmpForm::bgr24_bottom_up);
    const Octets gif = octets_de("s.gif", [&](auto f) { return write_gif(f, with_256_colours(doux)); });
    // A GIF's screen (bytes 6 to 9) and its first frame's size (bytes 5 to
    // 8 of the image descriptor, right after the global palette).
    const auto taille_gif = [](Octets o, size_t position, unsigned largeur, unsigned hauteur) {
        // GIF sizes are 16-bit with the low byte first: 11000 becomes 0xF8, 0x2A.
        o[position] = largeur & 0xFF;
        o[position + 1] = largeur >> 8;
        o[position + 2] = hauteur & 0xFF;
        o[position + 3] = hauteur >> 8;
        return o;
    };
    ASSERT_EQ(gif[10] & 0x80, 0x80);  // a global palette
    // The signature and the screen descriptor take 13 bytes. The low three bits of byte 10 give
    // the palette size: 7 means 3 << 8 = 768 bytes, which puts the first frame at 781.
    const size_t trame_gif = 13 + (3u << ((gif[10] & 7) + 1));
    // 0x2C introduces an image descriptor. Finding it here confirms that nothing stands between
    // the palette and the frame, on which the offsets used below depend.
    EXPECT_EQ(gif[trame_gif], 0x2C);

    Octets tiff_geant = octets_de("g.tif", [&](auto f) { return write_tiff(f, pattern_picture(16, 16), TiffForm::rgb_jpeg); });
    // Tags 256, 257 and 278 are the width, the height and the rows per strip. Raising the last one
    // too keeps the picture in one strip, so the directory stays consistent and only the amount of
    // data betrays the false size.
    for (const unsigned tag : {256u, 257u, 278u})
        tag_tiff(tiff_geant, tag, 11000);
    // Without compression the claim is 11000 * 11000 * 3 = 363,000,000 bytes, against 768 bytes
    // for the real 16 x 16 pixels.
    Octets tiff_brut_geant = octets_de("b.tif", [&](auto f) { return write_tiff(f, pattern_picture(16, 16), TiffForm::rgb); });
    for (const unsigned tag : {256u, 257u, 278u})
        tag_tiff(tiff_brut_geant, tag, 11000);

    // Frame sizes are patched 5 bytes into the descriptor, after the separator and the two
    // position fields. The 97 x 80 frame needs 7760 pixels while its data encodes 96 * 80 = 7680;
    // exceeding the screen is no ground for refusal in itself, as the test on frame offsets shows.
    // The two small JPEG files are written while this table is being built.
    struct Cas { const char* nom; Octets octets; };
    const Cas cas[] = {
        {"photo.jpg cut at 40 %", tronque(photo, 0.4)},
        {"photo.jpg with 64 bytes set to 0xFF", [&] {
             Octets o = photo;
             std::fill(o.begin() + 200000, o.begin() + 200064, 0xFF);
             return o;
         }()},
        {"jpeg cut at 60 %", tronque(jpeg, 0.6)},
        {"progressive jpeg cut at 60 %", tronque(progressif, 0.6)},
        {"tiff with JPEG data, 64 bytes zeroed", mis_a_zero(tiff_jpeg, tiff_jpeg.size() / 2)},
        {"tiff with JPEG data cut at 70 %", tronque(tiff_jpeg, 0.7)},
        {"deflated tiff cut at 80 %", tronque(tiff, 0.8)},
        {"png cut at 70 %", tronque(png, 0.7)},
        {"png, 64 bytes zeroed", mis_a_zero(png, png.size() / 2)},
        {"bmp cut at 90 %", tronque(bmp, 0.9)},
        {"gif cut at 70 %", tronque(gif, 0.7)},
        {"gif cut after its palette", Octets(gif.begin(), gif.begin() + static_cast<long>(trame_gif))},
        {"gif frame declaring 11000 x 11000", taille_gif(gif, trame_gif + 5, 11000, 11000)},
        {"gif frame larger than its screen", taille_gif(gif, trame_gif + 5, 97, 80)},
        {"bmp with a zeroed header", mis_a_zero(bmp, 0, 20)},
        {"baseline jpeg header declaring 11000 x 11000", jpeg_geant(write_jpeg(dossier / "b.jpg", pattern_picture(16, 16), true, 90) ? read_bytes(dossier / "b.jpg") : Octets{}, 0xC0)},
        {"progressive jpeg header declaring 11000 x 11000", jpeg_geant(write_jpeg(dossier / "q.jpg", pattern_picture(16, 16), true, 90, true) ? read_bytes(dossier / "q.jpg") : Octets{}, 0xC2)},
        {"JPEG tiff declaring 11000 x 11000", tiff_geant},
        {"uncompressed tiff declaring 11000 x 11000", tiff_brut_geant},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        verifie_refus(c.octets);
    }
    // The same sources undamaged must be imported. Otherwise the refusals above could come from an
    // encoder or a form the reader does not handle, and would prove nothing about the damage.
    for (const auto& [nom, octets] : {std::pair{"the photo", photo}, std::pair{"jpeg", jpeg}, std::pair{"progressive", progressif},
                                      std::pair{"tiff", tiff_jpeg}, std::pair{"png", png},
                                      std::pair{"gif", gif},
                                      // The picture is the frame: a huge screen around it costs nothing.
                                      std::pair{"gif on a screen declaring 11000 x 11000", taille_gif(gif, 6, 11000, 11000)}}) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(write_bytes(dossier / "sain", octets));
        CSimple_image_DIB image;
        EXPECT_TRUE(image.importe_image(chemin(dossier / "sain")));
    }
    // Uses the b.jpg left on disk by the table above, and confirms that the file claiming 121
    // million pixels really is tiny.
    EXPECT_LT(jpeg_geant(read_bytes(dossier / "b.jpg"), 0xC0).size(), 1000u);
}
