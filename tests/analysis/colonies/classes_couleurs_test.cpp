// Colour classes of the colonies and the painting of the result picture.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/image/espaces_couleur.h"

#include <gtest/gtest.h>

namespace {

TEST(ToleranceCouleur, BoundAtTheDocumentedSettings)
{
    struct Cas {
        int s, borne;
    };
    for (const Cas c : {Cas{0, 10}, Cas{20, 111}, Cas{31, 292}, Cas{32, 315}, Cas{50, 840}, Cas{100, 9420}})
        EXPECT_EQ(borne_tolerance_couleur(c.s), c.borne) << c.s;
}

// Colonies of the given mean colours (no pixels needed for the classes).
CAnalyse_colonies colonies_de_couleurs(const std::vector<COLORREF>& couleurs)
{
    CAnalyse_colonies a;
    a.m_nb_colonies = static_cast<int>(couleurs.size());
    a.m_couleurs = couleurs;
    return a;
}

// The distance the classification compares, from the L*a*b* bytes.
int distance_lab(COLORREF c, COLORREF r)
{
    const int u = rgb_vers_lab(c), v = rgb_vers_lab(r);
    const int dl = (u & 0xFF) - (v & 0xFF);
    const int da = static_cast<signed char>(u >> 8) - static_cast<signed char>(v >> 8);
    const int db = static_cast<signed char>(u >> 16) - static_cast<signed char>(v >> 16);
    return db * db + dl * dl / 8 + da * da;
}

TEST(ClasseCouleurs, NearestReferenceWithinTheBound)
{
    const COLORREF rouge = RGB(200, 40, 40), vert = RGB(40, 180, 60);
    // Reds drifting away from the reference, to find ones just inside and
    // just outside the bound 10 of tolerance 0.
    COLORREF dedans = 0, dehors = 0;
    for (int g = 40; g < 120 && (dedans == 0 || dehors == 0); ++g) {
        const COLORREF c = RGB(200, g, 40);
        const int d = distance_lab(c, rouge);
        if (d == 9 || (d < 10 && dedans == 0 && d > 0))
            dedans = c;
        if (d == 10 || (d >= 10 && dehors == 0))
            dehors = c;
    }
    ASSERT_NE(dedans, 0u);
    ASSERT_NE(dehors, 0u);

    CAnalyse_colonies a = colonies_de_couleurs({rouge, vert, dedans, dehors, RGB(255, 255, 255)});
    a.classe_couleurs({rouge, vert}, 0);
    EXPECT_EQ(a.m_classes, (std::vector<int>{1, 2, 1, 0, 0}));
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{2, 2, 1}));

    // A wider tolerance takes the colony just outside.
    CAnalyse_colonies b = colonies_de_couleurs({dehors});
    b.classe_couleurs({rouge, vert}, 20);
    EXPECT_EQ(b.m_classes, (std::vector<int>{1}));
}

TEST(ClasseCouleurs, TiesGoToTheFirstReferenceAndNoReferenceMeansUnclassified)
{
    const COLORREF c = RGB(120, 120, 120);
    CAnalyse_colonies a = colonies_de_couleurs({c, c});
    a.classe_couleurs({RGB(10, 200, 10), c, c}, 50);
    EXPECT_EQ(a.m_classes, (std::vector<int>{2, 2}));
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{0, 0, 2, 0}));

    CAnalyse_colonies b = colonies_de_couleurs({c, RGB(1, 2, 3)});
    b.classe_couleurs({}, 100);
    EXPECT_EQ(b.m_classes, (std::vector<int>{0, 0}));
    EXPECT_EQ(b.m_effectifs, (std::vector<int>{2}));
}

TEST(ClasseCouleurs, FarColoursStayUnclassifiedWhateverTheTolerance)
{
    // Red against green: beyond the largest bound (9420).
    ASSERT_GT(distance_lab(RGB(255, 0, 0), RGB(0, 255, 0)), 9420);
    CAnalyse_colonies a = colonies_de_couleurs({RGB(255, 0, 0)});
    a.classe_couleurs({RGB(0, 255, 0)}, 100);
    EXPECT_EQ(a.m_classes, (std::vector<int>{0}));
    EXPECT_EQ(a.m_effectifs, (std::vector<int>{1, 0}));
}

// Two touching 3 x 3 colonies (1 left, 2 right) in a 9 x 7 picture, measured
// so that the height map holds the contour marks; colony 1 in class 1,
// colony 2 in class 2.
struct Deux {
    static constexpr int W = 9, H = 7;
    CAnalyse_colonies a;
    std::vector<BYTE> image = std::vector<BYTE>(W * H * 3, 0);
    const std::vector<COLORREF> palette = {RGB(0, 0, 1), RGB(255, 0, 0), RGB(0, 255, 0)};
    Deux(int decalage_y = 0)
    {
        a.m_largeur = W;
        a.m_hauteur = H;
        a.m_etiquettes.assign(W * H, 0);
        for (int y = 2; y <= 4; ++y)
            for (int x = 1; x <= 6; ++x)
                a.m_etiquettes[(y + decalage_y) * W + x] = x <= 3 ? 1 : 2;
        a.m_etiquettes[(3 + decalage_y) * W + 2] = -1;
        a.m_etiquettes[(3 + decalage_y) * W + 5] = -2;
        a.m_nb_colonies = 2;
        a.mesure(nullptr, false);
        a.m_classes = {1, 2};
    }
    // One letter per pixel: '.' untouched, 'r' red, 'g' green.
    std::vector<std::string> lettres() const
    {
        std::vector<std::string> r;
        for (int y = 0; y < H; ++y) {
            std::string l;
            for (int x = 0; x < W; ++x) {
                const BYTE* p = &image[3 * (y * W + x)];
                l += p[2] == 255 ? 'r' : p[1] == 255 ? 'g' : '.';
            }
            r.push_back(l);
        }
        return r;
    }
};

TEST(Dessin, FilledColonies)
{
    Deux d;
    d.a.dessine_colonies(d.image.data(), d.palette);
    EXPECT_EQ(d.lettres(), (std::vector<std::string>{".........", ".........", ".rrrggg..", ".rrrggg..",
                                                     ".rrrggg..", ".........", "........."}));
}

TEST(Dessin, ThinContoursSkipTheCentreAndTheBorderRows)
{
    Deux d;
    d.a.dessine_contours(d.image.data(), 1, d.palette);
    // Interior pixels carry no mark; the centre pixel (3, 2) of colony 1 is
    // not a contour pixel anyway.
    EXPECT_EQ(d.lettres(), (std::vector<std::string>{".........", ".........", ".rrrggg..", ".r.rg.g..",
                                                     ".rrrggg..", ".........", "........."}));
    // Moved to the first row: contours touching the border rows are not drawn.
    Deux haut(-2);
    haut.a.dessine_contours(haut.image.data(), 1, haut.palette);
    EXPECT_EQ(haut.lettres(), (std::vector<std::string>{".........", ".r.rg.g..", ".rrrggg..", ".........",
                                                        ".........", ".........", "........."}));
}

TEST(Dessin, ThinContoursOfThicknessTwoFillTheContourNeighbourhood)
{
    Deux d;
    d.a.dessine_contours(d.image.data(), 2, d.palette);
    // Every marked pixel's 3 x 3 square, where the height map is nonzero.
    EXPECT_EQ(d.lettres(), (std::vector<std::string>{".........", ".........", ".rrrggg..", ".r.rg.g..",
                                                     ".rrrggg..", ".........", "........."}));
}

TEST(Dessin, ThickContoursLeaveTheBorderBetweenColonies)
{
    Deux d;
    d.a.dessine_contours_epais(d.image.data(), 2, d.palette);
    // Contact pixels (columns 3 and 4) keep the picture; the squares around
    // them paint the rest of each colony.
    EXPECT_EQ(d.lettres(), (std::vector<std::string>{".........", ".........", ".rr..gg..", ".rr..gg..",
                                                     ".rr..gg..", ".........", "........."}));
}

TEST(Dessin, RejectsAPaletteWithoutTheColonysClass)
{
    Deux d;
    d.a.m_classes = {1, 3};
    EXPECT_THROW(d.a.dessine_colonies(d.image.data(), d.palette), std::invalid_argument);
}

}  // namespace
