// Shapes of report pages on a recording surface and on a PDF page.

#include "outils_rapport.h"
#include "reports/draw_shapes.h"

#include <gtest/gtest.h>

namespace {

// Draws boxes, ellipses and lines from template lines on a recording surface and on a PDF page,
// then compares coordinates, pens, brushes or PDF operators with expected numbers. modele turns a
// template line into an object description and dereferences the parser's result at once, so the
// line must be one the parser accepts. SurfaceRapport keeps the drawn shapes as traces, while
// contenu_pdf returns what a fresh page holds, to be searched as text.
ObjetModele modele(const std::u16string& ligne) { return *analyse_ligne_modele(ligne); }

TEST(FormesRapport, BoxInPrinterUnitsMinusItsOffset)
{
    // 0.416667 x 600 = 250 and 4.052083 x 600 = 2431.2, so the corners are 250 and 2431; an offset
    // of 50 shifts them to 200 and 2381.
    CDrawBox boite(modele(u"report_box:0.416667,0.416667,4.052083,4.052083,,B,0,1,0.0,0,5741824,1,16777215;"));
    SurfaceRapport sans_decalage(600, 0);
    boite.Draw(1, &sans_decalage, 600);
    ASSERT_EQ(sans_decalage.traces.size(), 1u);
    EXPECT_EQ(sans_decalage.traces[0].rect, CRect(250, 250, 2431, 2431));

    SurfaceRapport imprimante(600, 50);
    boite.Draw(1, &imprimante, 600);
    ASSERT_EQ(imprimante.traces.size(), 1u);
    const auto& t = imprimante.traces[0];
    EXPECT_EQ(t.rect, CRect(200, 200, 2381, 2381));
    EXPECT_EQ(t.stylo, CPen(PS_SOLID, 0, 5741824));  // width 0: the thinnest line
    EXPECT_EQ(t.brosse, CBrush(RGB(255, 255, 255)));
    // The stock black pen and white brush afterwards.
    EXPECT_EQ(imprimante.GetCurrentPen().color, RGB(0, 0, 0));
    EXPECT_EQ(imprimante.GetCurrentBrush(), CBrush(RGB(255, 255, 255)));
}

TEST(FormesRapport, BoxWithoutBorderOrFillIsInvisibleOnPaper)
{
    CDrawBox boite(modele(u"report_box:1,1,2,2,,B,0,0,0,0,0,0,0;"));
    SurfaceRapport s;
    boite.Draw(1, &s, 600);
    // The shape is still recorded: it is drawn with a null pen and a null brush, not skipped.
    ASSERT_EQ(s.traces.size(), 1u);
    EXPECT_EQ(s.traces[0].stylo.style, PS_NULL);
    EXPECT_EQ(s.traces[0].brosse.style, BS_NULL);
}

TEST(FormesRapport, EllipseAndLineOnPaper)
{
    // The pen is 0.02 x 600 = 12 units wide, and 32768 is 0x008000, green 128 without red or blue.
    CDrawEllipse ellipse(modele(u"report_ellipse:1,1,2,1.5,,E,0,1,0.02,2,255,1,32768;"));
    CDrawLine ligne(modele(u"report_line:7.6875,6.208333,7.6875,7.375,,L,0,0.01,0,16384;"));
    SurfaceRapport s(600, 50);
    ellipse.Draw(1, &s, 600);
    ligne.Draw(1, &s, 600);
    const auto ellipses = s.de_forme(SurfaceRapport::Forme::ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].rect, CRect(550, 550, 1150, 850));
    EXPECT_EQ(ellipses[0].stylo, CPen(2, 12, 255));
    EXPECT_EQ(ellipses[0].brosse, CBrush(RGB(0, 128, 0)));
    const auto lignes = s.de_forme(SurfaceRapport::Forme::lignes);
    ASSERT_EQ(lignes.size(), 1u);
    // 7.6875 x 600 - 50 = 4562.5 rounds up to 4563, and 6.208333 x 600 - 50 = 3674.9998 rounds to
    // 3675 instead of being cut to 3674.
    EXPECT_EQ(lignes[0].points, (std::vector<CPoint>{{4563, 3675}, {4563, 4375}}));
    EXPECT_EQ(lignes[0].stylo, CPen(PS_SOLID, 6, 16384));
}

std::string contenu_pdf(CDrawObject& objet)
{
    PagePdf p;
    objet.DrawPdf(1, &p.page, &p.document.doc(), u"ENU");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_TRUE(p.document.ok());
    return p.contenu();
}

TEST(FormesRapport, LineOnAPdfPage)
{
    CDrawLine ligne(modele(u"report_line:7.6875,6.208333,7.6875,7.375,,L,0,0.014286,0,16384;"));
    const std::string c = contenu_pdf(ligne);
    EXPECT_NE(c.find("1 w\n"), std::string::npos) << c;
    // The numbers fit 70 units per inch: 7.6875 x 70 = 538. Heights count up from the bottom of a
    // page 595 high, so 6.208333 gives 595 - 434.6 = 160.
    EXPECT_NE(c.find("538 160 m\n538 79 l\nS\n"), std::string::npos) << c;
    EXPECT_NE(c.find("0 0 0 RG\n0 w\n"), std::string::npos) << c;
}

TEST(FormesRapport, BoxesOnAPdfPage)
{
    CDrawBox les_deux(modele(u"report_box:0.42,5.91,4.05,6.21,,B,0,1,0,0,0,1,5741824;"));
    const std::string c1 = contenu_pdf(les_deux);
    // The operator after the rectangle tells the case: B fills and strokes, f fills, S strokes. A
    // box with both flags at 0 is still stroked.
    EXPECT_NE(c1.find("re\nB\n"), std::string::npos) << c1;
    CDrawBox aucun(modele(u"report_box:0.42,5.91,4.05,6.21,,B,0,0,0,0,0,0,0;"));
    const std::string c2 = contenu_pdf(aucun);
    EXPECT_NE(c2.find("re\nS\n"), std::string::npos) << c2;
    CDrawBox blanche(modele(u"report_box:0.42,5.91,4.05,6.21,,B,0,0,0,0,0,1,16777215;"));
    const std::string c3 = contenu_pdf(blanche);
    // 255 / 256 = 0.99609375, written with five decimals.
    EXPECT_NE(c3.find("0.99609 0.99609 0.99609 rg\n"), std::string::npos) << c3;
    EXPECT_NE(c3.find("re\nf\n"), std::string::npos) << c3;
}

TEST(FormesRapport, EllipseMissingFromAPdfPage)
{
    CDrawEllipse ellipse(modele(u"report_ellipse:1,1,2,1.5,,E,0,1,0.02,2,255,1,32768;"));
    const std::string c = contenu_pdf(ellipse);
    // Neither a curve operator nor a rectangle may appear, so the ellipse leaves no outline on the
    // page.
    EXPECT_EQ(c.find(" c\n"), std::string::npos);
    EXPECT_EQ(c.find("re\n"), std::string::npos);
}

}  // namespace
