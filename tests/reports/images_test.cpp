// Pictures of report pages: the packed copy, the frame on paper, the JPEG
// image on PDF pages.

#include "analysis/image/simple_image_dib.h"
#include "outils_rapport.h"
#include "reports/draw_picture.h"
#include "tests/support/files.h"
#include "tests/support/photographies.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks how a picture object stores its image and places it. SetImage makes a packed bitmap for
// paper and a separate picture for PDF pages, while SetDib and SetPath fill the packed bitmap
// alone, so the tests look at the two outputs separately. image_test supplies patterned bitmaps,
// lu reads numbers back from the packed bytes, and cadre builds a one-inch frame. The placement
// tests check that the picture keeps its proportions and is centred in its frame.
CSimple_image_DIB image_test(int largeur, int hauteur, int bits)
{
    CSimple_image_DIB image(largeur, hauteur, bits);
    // Byte x of row y is y * 40 + x, cut to 8 bits. Row 0 starts at 0 and row 1 at 40, so swapped
    // rows show up in a comparison.
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur * image.octets_par_pixel(); ++x)
            image.ligne(y)[x] = static_cast<unsigned char>(y * 40 + x);
    return image;
}

// Reads n bytes from pos, lowest byte first, into one number: 28 00 00 00 in hexadecimal gives 40.
// n may be at most 4, the width of the result.
std::uint32_t lu(const DibCompacte& d, size_t pos, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<std::uint32_t>(d[pos + static_cast<size_t>(i)]) << (8 * i);
    return v;
}

TEST(ImagesRapport, CompactCopy)
{
    // Depth, colour table size and row stride, in bits and bytes. Three pixels take 9 bytes at 24
    // bits, padded to 12, and 3 bytes at 8 bits, padded to 4; the 8-bit table has 256 entries of 4
    // bytes.
    struct Cas {
        int bits, table, pas;
    } const cas[] = {{24, 0, 12}, {8, 1024, 4}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.bits);
        const CSimple_image_DIB image = image_test(3, 2, c.bits);
        const DibCompacte d = copie_dib_compacte(image);
        // Header, table and two rows: 40 + 0 + 24 = 64 bytes at 24 bits, 40 + 1024 + 8 = 1072 at 8
        // bits.
        ASSERT_EQ(d.size(), 40u + static_cast<size_t>(c.table) + static_cast<size_t>(c.pas) * 2);
        // The offsets are those of a BITMAPINFOHEADER: 0 its own size, 4 width, 8 height, 12
        // planes, 14 bits per pixel, 20 size of the pixel data.
        EXPECT_EQ(lu(d, 0, 4), 40u);
        EXPECT_EQ(lu(d, 4, 4), 3u);
        EXPECT_EQ(lu(d, 8, 4), 2u);  // positive: bottom-up
        EXPECT_EQ(lu(d, 12, 2), 1u);
        EXPECT_EQ(lu(d, 14, 2), static_cast<std::uint32_t>(c.bits));
        EXPECT_EQ(lu(d, 20, 4), static_cast<std::uint32_t>(c.pas * 2));
        const size_t bits = 40 + static_cast<size_t>(c.table);
        // The bottom row first, padded to 4 bytes.
        EXPECT_EQ(std::memcmp(d.data() + bits, image.ligne(1), static_cast<size_t>(3 * image.octets_par_pixel())), 0);
        // The second stored row is the top one, one stride further on. The comparison stops at the
        // 3 real pixels, so the padding bytes are not checked.
        EXPECT_EQ(std::memcmp(d.data() + bits + static_cast<size_t>(c.pas), image.ligne(0),
                              static_cast<size_t>(3 * image.octets_par_pixel())),
                  0);
        if (c.table) {
            // Entry 200 sits 4 x 200 bytes into the table and holds 200, or 0xC8, for blue, green
            // and red, with a zero fourth byte.
            EXPECT_EQ(lu(d, 40 + 4 * 200, 4), 0x00C8C8C8u);  // grey ramp
        }
    }
}

// True when the picture writes an image on a PDF page.
bool image_sur_pdf(CDrawPicture& image)
{
    PagePdf p;
    image.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
    return p.contenu().find("/Subtype /Image") != std::string::npos;
}

ObjetModele cadre(double largeur) {
    return *analyse_ligne_modele(u"report_picture:1,1,2,2,,Logo Velmorantics,0,1," +
                                 std::u16string(CString::FromUtf8(std::to_string(largeur)).view()) + u",0,16384,;");
}

TEST(ImagesRapport, FrameAndImageOnPaper)
{
    CDrawPicture image(cadre(0.020833));
    const CSimple_image_DIB source = image_test(4, 3, 24);
    image.SetImage(&source);
    SurfaceRapport s(600, 0);
    image.Draw(1, &s, 600);
    ASSERT_EQ(s.traces.size(), 1u);
    // 0.020833 x 600 = 12.4998, rounded to 12.
    EXPECT_EQ(s.traces[0].stylo, CPen(PS_SOLID, 12, 16384));
    EXPECT_EQ(s.traces[0].rect, CRect(600, 600, 1200, 1200));
    ASSERT_EQ(s.images.size(), 1u);
    // Inside the frame's line, at its own proportions, centred.
    EXPECT_EQ(s.images[0].dest, CRect(601, 676, 1199, 1124));
    EXPECT_EQ(s.images[0].source, CSize(4, 3));
    EXPECT_EQ(s.images[0].bits, 24);
    EXPECT_TRUE(s.images[0].bottom_up);
    EXPECT_EQ(s.images[0].stride, 12);
}

// A picture keeps its proportions in any frame: the largest rectangle of its
// shape inside the frame, centred.
TEST(ImagesRapport, PictureFitsItsFrameAtItsOwnProportions)
{
    // Rectangles are left, top, width, height. In the first case the width of 79 limits the
    // square, so 400 - 79 = 321 stays free and half of it moves the top from 20 to 180.5. A
    // picture without a width has no proportions, and its frame comes back unchanged.
    const struct {
        const char* cas;
        RectanglePicture cadre;
        int largeur, hauteur;
        RectanglePicture attendu;
    } cas[] = {
        {"square logo, tall frame", {10, 20, 79, 400}, 96, 96, {10, 180.5, 79, 79}},
        {"square logo, flat frame", {10, 20, 229, 31}, 96, 96, {109, 20, 31, 31}},
        {"same shape", {0, 0, 300, 200}, 30, 20, {0, 0, 300, 200}},
        {"wide picture, square frame", {0, 0, 100, 100}, 200, 50, {0, 37.5, 100, 25}},
        {"tall picture, square frame", {0, 0, 100, 100}, 50, 200, {37.5, 0, 25, 100}},
        {"smaller than its frame: scaled up", {0, 0, 400, 400}, 4, 2, {0, 100, 400, 200}},
        {"no picture size", {1, 2, 3, 4}, 0, 10, {1, 2, 3, 4}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        EXPECT_EQ(ajuste_au_cadre(c.cadre, c.largeur, c.hauteur), c.attendu);
    }
}

// The placement matrix ("w 0 0 h x y cm") of the first image a page draws.
std::vector<double> matrice_image(const std::string& contenu)
{
    // A matrix followed directly by a name belongs to an image being drawn, which tells it from
    // other cm operators. Without one the result is empty.
    const size_t fin = contenu.find(" cm\n/");
    if (fin == std::string::npos)
        return {};
    // The nearest q before the matrix opens the image's own graphics state, so the text between
    // the two holds just the six numbers.
    const size_t debut = contenu.rfind("q\n", fin);
    std::istringstream in(contenu.substr(debut + 2, fin - debut - 2));
    std::vector<double> v;
    for (double d; in >> d;)
        v.push_back(d);
    return v;
}

// On a PDF page, the report's square logo stays square in the templates'
// tall and flat logo frames, centred in them.
TEST(ImagesRapport, LogoStaysSquareOnPdfPagesInTallAndFlatFrames)
{
    const CSimple_image_DIB logo = image_test(96, 96, 24);
    // The first frame is 0.79 inch wide and 4 high, the second 2.29 wide and 0.31 high, so width
    // limits one and height the other.
    for (const char16_t* rectangle : {u"0.45,0.33,1.24,4.33", u"8.28,0.45,10.57,0.76"}) {
        SCOPED_TRACE(CString(rectangle).ToUtf8());
        CDrawPicture image(*analyse_ligne_modele(u"report_picture:" + std::u16string(rectangle) +
                                                 u",,Logo Velmorantics,0,1,0.020833,0,16384,;"));
        image.SetImage(&logo);
        PagePdf p;
        image.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
        const std::vector<double> m = matrice_image(p.contenu());
        // Stops here when no image was drawn, before the empty vector is indexed.
        ASSERT_EQ(m.size(), 6u) << p.contenu();
        EXPECT_GT(m[0], 0);
        // Entries 0 and 3 are the drawn width and height; the tolerance covers the rounding of
        // decimals in the PDF text.
        EXPECT_NEAR(m[0], m[3], 0.01);
        EXPECT_EQ(m[1], 0);
        EXPECT_EQ(m[2], 0);
    }
}

TEST(ImagesRapport, WithoutAnImageOnlyTheFrameOnPaperAndNothingInThePdf)
{
    CDrawPicture image(cadre(0));
    SurfaceRapport s(600, 0);
    image.Draw(1, &s, 600);
    EXPECT_EQ(s.traces.size(), 1u);
    // A frame of width 0 is still drawn, with a pen of width 0.
    EXPECT_EQ(s.traces[0].stylo.width, 0);
    EXPECT_TRUE(s.images.empty());
    PagePdf p;
    image.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
    const std::string contenu = p.contenu();
    EXPECT_EQ(contenu.find("/Subtype /Image"), std::string::npos);
    EXPECT_EQ(contenu.find(" Do\n"), std::string::npos);
}

TEST(ImagesRapport, ASecondImageReplacesTheFirst)
{
    CDrawPicture image(cadre(0));
    const CSimple_image_DIB a = image_test(4, 3, 24);
    const CSimple_image_DIB b = image_test(5, 2, 8);
    image.SetImage(&a);
    image.SetImage(&b);
    EXPECT_EQ(image.printed_image(), copie_dib_compacte(b));
    // Nothing given: no printed image, the PDF picture stays.
    image.SetImage(static_cast<const CSimple_image_DIB*>(nullptr));
    EXPECT_TRUE(image.printed_image().empty());
    EXPECT_TRUE(image_sur_pdf(image));
    // A packed copy alone is not written on PDF pages.
    CDrawPicture seule(cadre(0));
    seule.SetDib(copie_dib_compacte(a));
    EXPECT_FALSE(image_sur_pdf(seule));
}

TEST(ImagesRapport, GreyImageWrittenAsColourJpeg)
{
    TempFolder dossier;
    CDrawPicture image(cadre(0.02));
    CSimple_image_DIB gris = image_test(16, 8, 8);
    image.SetImage(&gris);
    gris.remplit(0);  // the picture keeps its own copy
    CDocumentPdf document;
    HPDF_Page page = document.add_page();
    image.DrawPdf(1, &page, &document.doc(), u"ENU");
    const auto fichier = dossier / "image.pdf";
    ASSERT_TRUE(document.save(CString(fichier.string())));
    // pdfimages reads the saved file and reports the stored image itself: 16 by 8 pixels whatever
    // the size of the frame, with three components although the source had one grey channel.
    const std::string liste = sortie_commande("pdfimages -list " + chemin_shell(fichier));
    // page num type width height color comp bpc enc
    EXPECT_NE(liste.find("image      16     8  rgb     3   8  jpeg"), std::string::npos) << liste;
}

TEST(ImagesRapport, ImageOfTheWindowLayer)
{
    QImage q(3, 2, QImage::Format_RGB32);
    q.fill(QColor(10, 20, 30));
    CDrawPicture image(cadre(0));
    image.SetImage(&q);
    const DibCompacte& d = image.printed_image();
    // 24-bit rows of 3 pixels take 9 bytes padded to 12. There is no colour table, so the first
    // pixel starts right after the header, at byte 40.
    ASSERT_EQ(d.size(), 40u + 12u * 2u);
    EXPECT_EQ(lu(d, 14, 2), 24u);
    EXPECT_EQ(d[40], 30);  // blue, green, red
    EXPECT_EQ(d[41], 20);
    EXPECT_EQ(d[42], 10);
    EXPECT_TRUE(image_sur_pdf(image));
}

TEST(ImagesRapport, FilePathReadAsPrintedImage)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    CDrawPicture image(cadre(0));
    image.SetPath(CString((donnees_test() / "plates" / "two-colours.jpg").string()));
    ASSERT_FALSE(image.printed_image().empty());
    EXPECT_EQ(lu(image.printed_image(), 14, 2), 24u);
    // A picture given by path fills the packed copy alone, so it prints on paper but not on PDF
    // pages.
    EXPECT_FALSE(image_sur_pdf(image));
    image.SetPath(u"/nonexistent/logo.png");
    // A path that cannot be read clears the previous image instead of keeping it.
    EXPECT_TRUE(image.printed_image().empty());
}

}  // namespace
