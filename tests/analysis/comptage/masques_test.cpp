// Dish masks, clipping, background colour, threshold and small morphology.

#include "analysis/comptage/couleurs_marquage.h"
#include "analysis/comptage/masques.h"
#include "analysis/image/simple_image_dib.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Runs the mask, colour and drawing routines on pictures and planes small enough for each expected
// pixel to be worked out by hand. The first helpers build outlines and uniform pictures and
// repaint single pixels; masque_texte turns drawn rows into a mask. Output buffers are often
// filled beforehand with a value the routine never gives, such as 9 or 5, so that a byte left
// unwritten fails the test. Positions are written y * width + x throughout.
CContour_comptage cercle(int cx, int cy, int r)
{
    CContour_comptage m;
    m.m_type = MIRE_CERCLE;
    m.m_centre = {cx, cy};
    m.m_rayon = r;
    return m;
}

// The right and bottom edges are exclusive, as the mask test below states: a right edge of 20
// makes 19 the last column.
CContour_comptage rectangle(int l, int t, int r, int b)
{
    CContour_comptage m;
    m.m_type = MIRE_RECTANGLE;
    m.m_rectangle = CRect(l, t, r, b);
    return m;
}

CSimple_image_DIB uniforme(int n, COLORREF c)
{
    CSimple_image_DIB im(n, n, 24);
    // One index runs over all the pixels, which relies on rows of 3 * n bytes with no padding
    // between them.
    for (int i = 0; i < n * n; ++i) {
        // Pixels are stored blue, green, red, the reverse of the order in which RGB takes its
        // arguments.
        im.pixels()[3 * i] = GetBValue(c);
        im.pixels()[3 * i + 1] = GetGValue(c);
        im.pixels()[3 * i + 2] = GetRValue(c);
    }
    return im;
}

void peint(CSimple_image_DIB& im, int x, int y, COLORREF c)
{
    // The position is not checked; x and y must lie inside the picture.
    BYTE* p = im.pixels() + 3 * (y * im.largeur() + x);
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
}

TEST(CouleurFond, FullestBinThenFullestLevelOfEachChannel)
{
    // Uniform dish.
    COLORREF c = 0;
    couleur_fond(uniforme(40, RGB(200, 180, 160)), cercle(20, 20, 15), c, nullptr);
    EXPECT_EQ(c, RGB(200, 180, 160));

    // Two shades of one bin: each channel takes its fullest level; the
    // brighter colour outside the region is not counted.
    CSimple_image_DIB im = uniforme(40, RGB(101, 52, 33));
    // One pixel in three takes the second shade, so 101, 52 and 33 remain the fullest levels of
    // their channels.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if ((x + y) % 3 == 0)
                peint(im, x, y, RGB(105, 57, 38));
    for (int y = 0; y < 40; ++y)
        peint(im, 0, y, RGB(250, 250, 250));
    couleur_fond(im, rectangle(0, 0, 40, 40), c, nullptr);
    EXPECT_EQ(c, RGB(101, 52, 33));
}

TEST(CouleurFond, BlackDishAndEmptyRegionGiveBlack)
{
    // Starts from a colour that is not black, so the black expected below must have been written
    // by the call.
    COLORREF c = RGB(1, 2, 3);
    couleur_fond(uniforme(30, RGB(0, 0, 0)), cercle(15, 15, 12), c, nullptr);
    EXPECT_EQ(c, RGB(0, 0, 0));
    // A bin above 0 wins over bin 0 whatever their counts.
    CSimple_image_DIB im = uniforme(30, RGB(3, 4, 5));
    // A single pixel against a whole dish of RGB(3, 4, 5), which falls in bin 0, is enough to win.
    peint(im, 15, 15, RGB(60, 60, 60));
    couleur_fond(im, cercle(15, 15, 12), c, nullptr);
    EXPECT_EQ(c, RGB(60, 60, 60));
    c = RGB(1, 2, 3);
    // A rectangle 3 pixels wide leaves no region to count, and the colour is then set to black
    // instead of keeping its former value.
    couleur_fond(uniforme(30, RGB(90, 90, 90)), rectangle(10, 10, 13, 13), c, nullptr);
    EXPECT_EQ(c, RGB(0, 0, 0));
}

TEST(CouleurFond, MaskedColoniesAreLeftOut)
{
    // Colonies cover most of the dish but are masked out.
    CSimple_image_DIB im = uniforme(40, RGB(120, 90, 60));
    // Here 1 marks a pixel to leave out, the opposite of the masks of construit_masque_mire, where
    // 1 is inside the outline.
    std::vector<BYTE> masque(40 * 40, 0);
    for (int y = 5; y < 35; ++y)
        for (int x = 5; x < 30; ++x) {
            peint(im, x, y, RGB(240, 240, 230));
            masque[y * 40 + x] = 1;
        }
    COLORREF c = 0;
    couleur_fond(im, rectangle(0, 0, 40, 40), c, masque.data());
    EXPECT_EQ(c, RGB(120, 90, 60));
    // The same picture without the mask gives the colonies' colour, which proves that the mask
    // made the difference above.
    couleur_fond(im, rectangle(0, 0, 40, 40), c, nullptr);
    EXPECT_EQ(c, RGB(240, 240, 230));
}

TEST(MasqueMire, CircleIncludesItsBoundaryRectangleExcludesRightAndBottom)
{
    std::vector<BYTE> m(30 * 30, 9);
    construit_masque_mire(m.data(), 30, 30, cercle(15, 15, 10));
    EXPECT_EQ(m[15 * 30 + 25], 1);  // distance exactly 10
    EXPECT_EQ(m[25 * 30 + 15], 1);
    EXPECT_EQ(m[16 * 30 + 25], 0);  // distance² 101
    EXPECT_EQ(m[23 * 30 + 21], 1);  // 6² + 8² = 100
    EXPECT_EQ(m[0], 0);
    // The buffer still holds the circle, so the rectangle must also clear what lies outside it.
    construit_masque_mire(m.data(), 30, 30, rectangle(5, 6, 20, 25));
    EXPECT_EQ(m[6 * 30 + 5], 1);
    EXPECT_EQ(m[24 * 30 + 19], 1);
    EXPECT_EQ(m[24 * 30 + 20], 0);
    EXPECT_EQ(m[25 * 30 + 19], 0);
    EXPECT_EQ(m[5 * 30 + 5], 0);
    // A dish larger than the picture is clipped to it.
    construit_masque_mire(m.data(), 30, 30, cercle(15, 15, 100));
    // The farthest corner is about 21 pixels from the centre, well within a radius of 100, so the
    // whole plane is inside.
    for (const BYTE v : m)
        EXPECT_EQ(v, 1);
}

TEST(AppliqueMire, KeepsTheOutlineShrunkByTwo)
{
    std::vector<BYTE> source(30 * 30, 7), dest(30 * 30, 5);
    // The radius of 10 shrinks to 8 and that limit itself is excluded: distance 7 is kept and 8 is
    // cleared. Cleared pixels are written as 0 in the destination, and the source stays as it was.
    applique_mire(source.data(), dest.data(), 30, 30, cercle(15, 15, 10));
    EXPECT_EQ(dest[15 * 30 + 22], 7);  // distance 7
    EXPECT_EQ(dest[15 * 30 + 23], 0);  // distance 8
    EXPECT_EQ(dest[0], 0);
    EXPECT_EQ(source[0], 7);
    // In place, on a plane of ints, with a rectangle.
    std::vector<int> plan(30 * 30, 3);
    // Source and destination may be the same plane. The rectangle from 4 to 20 shrinks to 6 up to
    // 18, with 18 excluded, so 6 and 17 are the first and last kept.
    applique_mire_etiquettes(plan.data(), plan.data(), 30, 30, rectangle(4, 4, 20, 20));
    EXPECT_EQ(plan[6 * 30 + 6], 3);
    EXPECT_EQ(plan[17 * 30 + 17], 3);
    EXPECT_EQ(plan[18 * 30 + 17], 0);
    EXPECT_EQ(plan[5 * 30 + 6], 0);
    // The same test as the outline's own point test.
    const CContour_comptage c = cercle(15, 15, 10);
    std::vector<BYTE> m(30 * 30, 1);
    applique_mire(m.data(), m.data(), 30, 30, c);
    // Ties the mask to contient pixel by pixel: a change to the margin or to the boundary rule of
    // one must be made in the other.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(m[y * 30 + x] != 0, c.contient(x, y)) << x << ", " << y;
}

TEST(Contour, ScalingAndPointTest)
{
    const CContour_comptage r = rectangle(10, 20, 110, 220).echelle(0.5f);
    EXPECT_EQ(r.m_rectangle, CRect(5, 10, 55, 110));
    // Halves round up: 50.5 gives 51, 25.5 gives 26 and 16.5 gives 17.
    const CContour_comptage c = cercle(101, 51, 33).echelle(0.5f);
    EXPECT_EQ(c.m_centre, CPoint(51, 26));
    EXPECT_EQ(c.m_rayon, 17);
    // The point test uses the same margin of 2: the limit is 98, itself excluded.
    const CContour_comptage d = cercle(0, 0, 100);
    EXPECT_TRUE(d.contient(97, 0));
    EXPECT_FALSE(d.contient(98, 0));
    EXPECT_FALSE(CContour_comptage().contient(0, 0));  // no outline
}

TEST(SeuilCouleur, DistanceBySensitivityAndWidth)
{
    // The distance jumps from 30 to 73 between the widths 699 and 700 at sensitivity 50.
    // Sensitivity 100 gives 0 at both widths tried, and sensitivity 0 the largest distances.
    struct {
        int sensibilite, largeur, distance;
    } cas[] = {{50, 699, 30}, {50, 700, 73}, {100, 300, 0}, {100, 1024, 0}, {0, 300, 240}, {0, 1024, 234}};
    for (const auto& c : cas)
        EXPECT_EQ(distance_seuil_couleur(c.sensibilite, c.largeur), c.distance)
            << c.sensibilite << " / " << c.largeur;
}

TEST(SeuilCouleur, LuminanceDecidesBeyondTheDistance)
{
    // Pixels: the background itself, a near colour, lighter and darker ones.
    const COLORREF fond = RGB(100, 100, 100);
    const COLORREF pixels[] = {fond, RGB(110, 105, 100), RGB(200, 200, 200), RGB(20, 20, 20)};
    std::vector<BYTE> image;
    for (const COLORREF p : pixels)
        image.insert(image.end(), {GetBValue(p), GetGValue(p), GetRValue(p)});
    // Type 0 marks lighter pixels, 1 darker ones and 2 both. At sensitivity 50 the near colour,
    // off by 10, 5 and 0, stays unmarked. At 100 the distance is 0, so it counts as lighter, and
    // the background itself is marked for every type.
    struct {
        int type, sensibilite;
        BYTE attendu[4];
    } cas[] = {
        {0, 50, {0, 0, 1, 0}}, {1, 50, {0, 0, 0, 1}}, {2, 50, {0, 0, 1, 1}},
        {0, 100, {1, 1, 1, 0}}, {1, 100, {1, 0, 0, 1}}, {2, 100, {1, 1, 1, 1}},
    };
    for (const auto& c : cas) {
        BYTE masque[4] = {9, 9, 9, 9};
        seuille_couleur(image.data(), masque, c.type, fond, c.sensibilite, 4, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(masque[i], c.attendu[i]) << "type " << c.type << " sensitivity " << c.sensibilite << " pixel " << i;
    }
}

// Joins the rows into one plane, 1 for a # and 0 for anything else. The rows must all be as long
// as the width the caller then passes, since the lengths are not kept.
std::vector<BYTE> masque_texte(const std::vector<const char*>& lignes)
{
    std::vector<BYTE> m;
    for (const char* l : lignes)
        for (const char* p = l; *p; ++p)
            m.push_back(*p == '#' ? 1 : 0);
    return m;
}

TEST(Morphologie, ClosingFillsHolesAndGapsKeepsBlocksAndBorder)
{
    std::vector<BYTE> m = masque_texte({
        "#.............",
        "..............",
        "..............",
        "...###........",
        "...#.#........",
        "...###........",
        "..............",
        "..............",
        "..............",
        "..###.###.....",
        "..###.###.....",
        "..###.###.....",
        "..............",
        "..............",
    });
    ferme_masque(m.data(), 14, 14);
    // The gap between the blocks fills only in its middle row, as a closing over the four direct
    // neighbours does: in the top row the pixel above the gap touches no block, so the gap opens
    // again. The lone pixel in the corner is left as it was.
    EXPECT_EQ(m, masque_texte({
                     "#.............",
                     "..............",
                     "..............",
                     "...###........",
                     "...###........",
                     "...###........",
                     "..............",
                     "..............",
                     "..............",
                     "..###.###.....",
                     "..#######.....",
                     "..###.###.....",
                     "..............",
                     "..............",
                 }));
}

TEST(Morphologie, DiamondDilationLeavesTheTwoPixelBorder)
{
    std::vector<BYTE> m = masque_texte({
        "#........",
        ".........",
        ".........",
        ".........",
        "....#....",
        ".........",
        ".........",
        ".........",
        ".........",
    });
    dilate_masque(m.data(), 9, 9);
    // The pixel grows to the 13 pixels whose row and column offsets add up to 2 at most. The one
    // in the corner lies in the border and neither grows nor vanishes.
    EXPECT_EQ(m, masque_texte({
                     "#........",
                     ".........",
                     "....#....",
                     "...###...",
                     "..#####..",
                     "...###...",
                     "....#....",
                     ".........",
                     ".........",
                 }));
}

TEST(Morphologie, DoublingAndMerging)
{
    // An odd side: the last row and column have no half pixel and stay as they were.
    const std::vector<BYTE> demi = masque_texte({"#.", ".#"});
    std::vector<BYTE> plein = masque_texte({"...#.", ".....", ".....", "#....", "....#"});
    // Each half pixel covers a block of 2 by 2 and is added to what is there: (0, 0) fills rows
    // and columns 0 and 1, (1, 1) fills 2 and 3, and pixels already set remain.
    ajoute_masque_double(demi.data(), plein.data(), 5, 5);
    EXPECT_EQ(plein, masque_texte({"##.#.", "##...", "..##.", "#.##.", "....#"}));
}

TEST(Grille, StrokeThicknessFollowsTheHeight)
{
    for (const auto& [cote, epaisseur] : {std::pair{384, 1}, std::pair{1536, 4}}) {
        CSimple_image_DIB im = uniforme(cote, RGB(0, 0, 0));
        dessine_grille(im.pixels(), cote, cote);
        // Integer divisions place the first stroke: side 384 gives 17 + 10 = 27, side 1536 gives
        // 69 + 42 = 111.
        const int c = cote / 22, p = cote / 36, d = c + p;
        // Across the first vertical stroke, halfway down it.
        int largeur = 0;
        const int y = d + p / 2;  // between two horizontal strokes
        // The scan stops half a step after the first stroke, before the second one at d + p, so a
        // single stroke is measured.
        for (int x = 0; x < d + p / 2; ++x) {
            const BYTE* q = im.pixels() + 3 * (y * cote + x);
            if (q[0] == 128 && q[1] == 0 && q[2] == 128) {
                // Any stroke colour left of d would mean that the grid starts too early.
                EXPECT_GE(x, d);
                ++largeur;
            }
        }
        EXPECT_EQ(largeur, epaisseur) << cote;
    }
}

TEST(CouleursMarquage, HaloLegendByMarkingIndex)
{
    // One row per marking index. The third colour repeats the first in each row, and the second is
    // also what seconde_couleur_marquage returns.
    const COLORREF attendu[5][4] = {
        {RGB(0, 255, 128), RGB(243, 126, 8), RGB(0, 255, 128), RGB(128, 0, 64)},
        {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 0, 0), RGB(112, 154, 209)},
        {RGB(255, 0, 0), RGB(32, 222, 255), RGB(255, 0, 0), RGB(0, 160, 0)},
        {RGB(0, 128, 255), RGB(255, 255, 0), RGB(0, 128, 255), RGB(182, 35, 35)},
        {RGB(0, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(30, 80, 200)},
    };
    for (int i = 0; i < 5; ++i) {
        COLORREF c[4] = {};
        couleurs_legende_halo(i, c);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(c[j], attendu[i][j]) << i << ", " << j;
        EXPECT_EQ(seconde_couleur_marquage(i), attendu[i][1]);
    }
    COLORREF c[4];
    // Valid indices run from 0 to 4; the first value beyond either end must throw and not read
    // outside the table.
    EXPECT_THROW(couleurs_legende_halo(5, c), std::out_of_range);
    EXPECT_THROW(couleurs_legende_halo(-1, c), std::out_of_range);
}

}  // namespace
