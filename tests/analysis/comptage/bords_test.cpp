// Dish edge, circle fit and square culture supports on synthetic pictures.

#include "tests/analysis/comptage/plaque_test.h"

#include "analysis/comptage/bords_boite.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "tests/analysis/detecteur/threads_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// An engine and a request on a picture.
struct Bords {
    // The request keeps the address of this member, so a Bords has to stay where it was built: a
    // copy's request would still point at the first object's picture.
    CSimple_image_DIB image;
    CComptage_colonies moteur;
    CDemande_comptage demande;

    // The picture is taken by value, so a test can move it in or pass a copy and use the same
    // plate again. Type 2 and a side of 88.9 mm serve the tests that name neither.
    explicit Bords(CSimple_image_DIB i, int type = 2, float cote_mm = 88.9f) : image(std::move(i))
    {
        demande.source = &image;
        demande.cote_mm = cote_mm;
        demande.parametres.m_type_ensemencement = type;
        demande.diametre_defaut = 90;
    }
    // The centre is read as well as written: (0, 0) asks for a search, while a centre already set
    // is kept and only its radius is measured.
    bool detecte_bords(int centre[2], int& rayon, unsigned& interieur)
    {
        return moteur.detecte_bords(demande, centre, rayon, interieur);
    }
    bool detecte_support(int centre[2], double& taille_mm) { return moteur.detecte_support(demande, centre, taille_mm); }
};

CSimple_image_DIB uniforme(int largeur, int hauteur, BYTE v)
{
    // The fill below treats the pixels as one run of width x height x 3 bytes, so it counts on
    // 24-bit rows that follow each other without padding.
    CSimple_image_DIB image(largeur, hauteur, 24);
    std::fill(image.pixels(), image.pixels() + static_cast<std::size_t>(largeur) * hauteur * 3, v);
    return image;
}

TEST(DetecteBords, FindsTheRimOfSyntheticDishes)
{
    struct Cas {
        int taille;
        double dx, dy;
        double bord;
        std::uint32_t graine;
    };
    // Each row gives size, offset of the dish from the middle, rim width and seed. The offsets go
    // both ways on each axis, so an answer fixed at the picture's middle would miss the 2-pixel
    // tolerance.
    const Cas cas[] = {
        {256, 0, 0, 3, 3}, {256, 6, -3, 3, 4}, {256, -9, 4.5, 3, 5}, {320, 0, 0, 4, 6}, {320, 7, 5, 4, 7},
        {320, -5, -8, 4, 8},
    };
    for (const Cas& c : cas) {
        synthetic::PlateSpec spec;
        spec.size = c.taille;
        spec.seed = c.graine;
        spec.dish_dx = c.dx;
        spec.dish_dy = c.dy;
        spec.rim_width = c.bord;
        spec.random.count = 25;
        synthetic::Plate plaque = synthetic::make_plate(spec);
        // Only the picture is moved out of the plate; its true centre and radius are still read in
        // the checks below.
        Bords t(std::move(plaque.image), 3);
        int centre[2] = {0, 0}, rayon = 0;
        // Starting at 9 makes the 0 expected below prove that the call wrote the value.
        unsigned interieur = 9;
        EXPECT_TRUE(t.detecte_bords(centre, rayon, interieur));
        EXPECT_LE(std::abs(centre[0] - plaque.dish_x), 2.0) << c.taille << " " << c.graine;
        EXPECT_LE(std::abs(centre[1] - plaque.dish_y), 2.0) << c.taille << " " << c.graine;
        EXPECT_LE(std::abs(rayon - plaque.dish_radius), 2.0) << c.taille << " " << c.graine;
        EXPECT_EQ(interieur, 0u);  // only even plating measures an inner radius
    }
}

// Type 2 has the inner radius measured, whereas type 7 leaves the caller's value as it was.
TEST(DetecteBords, InnerRadiusOnEvenPlatingAndKeptOnMembranes)
{
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.seed = 11;
    spec.random.count = 10;
    synthetic::Plate plaque = synthetic::make_plate(spec);
    Bords t(plaque.image, 2);
    int centre[2] = {0, 0}, rayon = 0;
    unsigned interieur = 9;
    ASSERT_TRUE(t.detecte_bords(centre, rayon, interieur));
    // The agar ends at the bright wall: between 75 % and 96 % of the radius.
    EXPECT_GE(interieur, static_cast<unsigned>(rayon * 75 / 100));
    // Integer division sets the bounds: a radius of 120 would accept 90 to 114, since 120 * 96 /
    // 100 gives 115 and the test is strict.
    EXPECT_LT(interieur, static_cast<unsigned>(rayon * 96 / 100));

    Bords membrane(plaque.image, 7);
    int c2[2] = {0, 0};
    // The first call has overwritten the marker, so it is set again before the membrane call that
    // must leave it alone.
    interieur = 9;
    membrane.detecte_bords(c2, rayon, interieur);
    EXPECT_EQ(interieur, 9u);
}

TEST(DetecteBords, AGivenCentreIsKeptAndOnlyTheRadiusMeasured)
{
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.seed = 3;
    synthetic::Plate plaque = synthetic::make_plate(spec);
    Bords t(std::move(plaque.image), 3);
    // Deliberately not the dish's true centre, so the expected radius is the distance from this
    // point to the rim and not the radius of the dish.
    int centre[2] = {120, 131}, rayon = 0;
    unsigned interieur = 0;
    EXPECT_TRUE(t.detecte_bords(centre, rayon, interieur));
    EXPECT_EQ(centre[0], 120);
    EXPECT_EQ(centre[1], 131);
    // The distance to the top-left rim point.
    CSimple_image_DIB bords(256, 256, 24);
    std::fill(bords.pixels(), bords.pixels() + 256 * 256 * 3, BYTE(0));
    // The call is given only the output picture and works from what the engine already holds, so
    // it has to come after detecte_bords.
    t.moteur.gradient_radial(bords);
    int p1[2];
    cherche_bord(bords, 1, p1);
    // A zero coordinate is how cherche_bord reports that it found no edge; without this stop the
    // distances below would be measured from the picture's corner.
    ASSERT_NE(p1[0], 0);
    EXPECT_NEAR(std::hypot(p1[0] - plaque.dish_x, p1[1] - plaque.dish_y), plaque.dish_radius, 3.0);
    // Adding 0.5 before the cast rounds to the nearest integer: 118.6 gives 119, where the cast
    // alone would give 118.
    EXPECT_EQ(rayon, static_cast<int>(std::hypot(p1[0] - 120, p1[1] - 131) + 0.5));
}

TEST(DetecteBords, NoRimGivesThePictureCircleWithoutReadingOutside)
{
    // Uniform pictures, one with a single bright pixel line that makes no
    // circle, and pictures too small for the corner segments.
    struct Cas {
        int largeur, hauteur;
        BYTE v;
    };
    const Cas cas[] = {{256, 256, 0}, {256, 256, 128}, {300, 300, 255}, {16, 16, 90}, {4, 4, 0}, {200, 120, 60}};
    for (const Cas& c : cas) {
        Bords t(uniforme(c.largeur, c.hauteur, c.v));
        int centre[2] = {0, 0}, rayon = 0;
        unsigned interieur = 5;
        // A failed search still fills in the centre and radius. The radius is half the width even
        // on a wide picture: 200 x 120 gives centre (100, 60) and radius 100.
        EXPECT_FALSE(t.detecte_bords(centre, rayon, interieur)) << c.largeur;
        EXPECT_EQ(centre[0], c.largeur / 2);
        EXPECT_EQ(centre[1], c.hauteur / 2);
        EXPECT_EQ(rayon, c.largeur / 2);
        for (int k = 0; k < 4; ++k) {
            // Starting at -1 shows that cherche_bord itself writes (0, 0) when a corner has no
            // edge.
            int point[2] = {-1, -1};
            cherche_bord(t.image, k, point);
            EXPECT_EQ(point[0], 0);
            EXPECT_EQ(point[1], 0);
        }
    }
}

TEST(DetecteBords, AlignedOrLevelPointsGiveNoCentre)
{
    struct Cas {
        int a1[2], b1[2], a2[2], b2[2];
        bool centre;
        int x, y;
    };
    // The centre is where the perpendicular bisectors of a1-b1 and a2-b2 cross. In the first case
    // they are x + y = 200 and x = y, which meet at (100, 100); in the last, x + y = 60 and x + y
    // = 100 never meet.
    const Cas cas[] = {
        // The circle of centre (100, 100) and radius 50.
        {{100, 50}, {150, 100}, {50, 100}, {100, 50}, true, 100, 100},
        {{100, 50}, {100, 150}, {50, 100}, {100, 150}, true, 100, 100},
        // A level pair, and three points on one line (parallel bisectors).
        {{10, 40}, {90, 40}, {20, 10}, {40, 80}, false, 0, 0},
        {{10, 10}, {50, 50}, {10, 10}, {90, 90}, false, 0, 0},
    };
    for (const Cas& c : cas) {
        int centre[2] = {-1, -1};
        EXPECT_EQ(centre_bisectrices(c.a1, c.b1, c.a2, c.b2, centre), c.centre);
        if (c.centre) {
            EXPECT_EQ(centre[0], c.x);
            EXPECT_EQ(centre[1], c.y);
        } else {
            // On failure the caller's centre is left untouched.
            EXPECT_EQ(centre[0], -1);
        }
    }
}

// A picture of a light square support of side `cote` centred at (cx, cy) on a
// dark, slightly noisy background.
CSimple_image_DIB carre(int largeur, int hauteur, double cx, double cy, double cote, std::uint32_t graine)
{
    synthetic::Random hasard(graine);
    CSimple_image_DIB image(largeur, hauteur, 24);
    for (int y = 0; y < hauteur; ++y) {
        BYTE* p = image.ligne(y);
        for (int x = 0; x < largeur; ++x, p += 3) {
            // Both limits are included, so side 31 around 50 covers columns 35 to 65, which is 31
            // pixels; an even side of 30 also covers 31.
            const bool dedans = std::abs(x - cx) <= cote / 2 && std::abs(y - cy) <= cote / 2;
            // One draw shifts all three channels alike. The results run from 34 to 216, so the
            // casts to BYTE cannot wrap.
            const int bruit = static_cast<int>(hasard.uniform(-6, 6));
            p[0] = static_cast<BYTE>((dedans ? 150 : 40) + bruit);
            p[1] = static_cast<BYTE>((dedans ? 200 : 45) + bruit);
            p[2] = static_cast<BYTE>((dedans ? 210 : 50) + bruit);
        }
    }
    return image;
}

TEST(DetecteSupport, FindsSyntheticSquaresOfEachSupport)
{
    struct Cas {
        int type;
        double cote_mm;  // the painted square
        // The size returned is the fixed nominal one of the support, not a measurement: type 3 is
        // painted about 52.8 mm wide and must still give exactly 50.9.
        double nominal;
        bool k40;
    };
    // The square searches try 0.935 of the side range; the painted squares
    // sit in the middle of what each kind tries.
    const Cas cas[] = {
        {3, 0.935 * 56.5, 50.9, false}, {6, 0.935 * 58.0, 52.6, false}, {7, 0.935 * 47.3, 46.9, false},
        {8, 0.935 * 58.5, 53.0, false}, {4, 48.0, 48.0, false},         {4, 45.0, 45.0, true},
    };
    const double mm = 88.9;
    for (const Cas& c : cas) {
        // The square sits 9 rows above the picture's middle, more than the tolerance of 6, so
        // simply returning the middle would fail.
        const double cx = 262, cy = 247;
        // The 512 columns stand for 88.9 mm, so a 48 mm square is painted about 276 pixels wide.
        Bords t(carre(512, 512, cx, cy, c.cote_mm / mm * 512, 21), c.type, static_cast<float>(mm));
        // Type 4 is tried with and without this flag, which decides between the 45 and 48 mm
        // supports, so it must be set before the search.
        t.demande.modele_k40 = c.k40;
        int centre[2] = {0, 0};
        double taille = 0;
        ASSERT_TRUE(t.detecte_support(centre, taille)) << c.type;
        EXPECT_EQ(taille, c.nominal);
        EXPECT_LE(std::abs(centre[0] - cx), 6.0) << c.type << " " << c.k40;
        EXPECT_LE(std::abs(centre[1] - cy), 6.0) << c.type << " " << c.k40;
    }
}

TEST(DetecteSupport, RoundDishesAndAMissingScaleHaveNoSupport)
{
    // Types 2 and 1 are refused whatever the scale, type 3 because its side is 0. Unlike
    // detecte_bords, a refusal writes no fallback, so the -1 markers survive.
    for (const auto& [type, cote] : {std::pair{2, 88.9f}, std::pair{1, 88.9f}, std::pair{3, 0.0f}}) {
        Bords t(carre(128, 128, 64, 64, 60, 2), type, cote);
        int centre[2] = {-1, -1};
        double taille = -1;
        EXPECT_FALSE(t.detecte_support(centre, taille));
        EXPECT_EQ(centre[0], -1);
        EXPECT_EQ(taille, -1);
    }
}

TEST(ChercheCarre, CentresOnSquareWideAndPlainPictures)
{
    struct Cas {
        int largeur, hauteur;
        double cx, cy, cote;  // cote 0: a plain picture
        int cote_min, cote_max;
        int x, y;
    };
    // An expected (0, 0) means that no square was found, which covers both the plain picture and
    // windows of 60 to 70 pixels on a 40-pixel one.
    const Cas cas[] = {
        {96, 96, 50, 44, 31, 33, 33, 50, 44},      // side 33 tries 31 only
        {120, 80, 70, 40, 31, 30, 36, 70, 40},     // wider than tall: x is the column
        {80, 120, 38, 70, 21, 20, 26, 38, 70},
        {96, 96, 0, 0, 0, 20, 40, 0, 0},           // nothing stands out
        {40, 40, 20, 20, 11, 60, 70, 0, 0},        // windows wider than the picture
    };
    for (const Cas& c : cas) {
        const CSimple_image_DIB image =
            c.cote > 0 ? carre(c.largeur, c.hauteur, c.cx, c.cy, c.cote, 5) : uniforme(c.largeur, c.hauteur, 90);
        CDetecteur_colonies d(image, 1, nullptr);
        const CPoint p = d.cherche_carre(c.cote_min, c.cote_max);
        EXPECT_EQ(p.x, c.x) << c.largeur << "x" << c.hauteur;
        EXPECT_EQ(p.y, c.y) << c.largeur << "x" << c.hauteur;
    }
}

TEST(ChercheCarre, EqualSquaresGiveTheEarlierOneOnAnyNumberOfThreads)
{
    // Two identical squares without noise score exactly alike.
    CSimple_image_DIB image = uniforme(160, 160, 40);
    // Each square is 31 x 31, the end column c.x + 16 being excluded. The one expected to win is
    // painted second, so painting order cannot explain the result.
    for (const CPoint& c : {CPoint(110, 115), CPoint(45, 40)})
        for (int y = c.y - 15; y <= c.y + 15; ++y)
            std::fill(image.ligne(y) + 3 * (c.x - 15), image.ligne(y) + 3 * (c.x + 16), BYTE(200));
    for (int n : {1, 3, 8}) {
        // Named so that it lives through the search below; an unnamed temporary would be destroyed
        // at the end of its own statement.
        const threads_test::Nombre threads(n);
        CDetecteur_colonies d(image, 1, nullptr);
        const CPoint p = d.cherche_carre(29, 37);
        EXPECT_EQ(p.x, 45) << n;
        EXPECT_EQ(p.y, 40) << n;
    }
}

TEST(ChercheCarre, BandSearchAlsoNearTheBottomEdge)
{
    struct Cas {
        double cx, cy;
    };
    // The band reaches 2.75 % of the width below the square and 79.5 % of
    // it high: near the bottom it is clipped.
    for (const Cas& c : {Cas{60, 55}, Cas{62, 80}, Cas{50, 88}}) {
        // With side 41 the lowest square, centred on row 88, covers rows 68 to 108 and leaves 11
        // rows beneath it.
        const CSimple_image_DIB image = carre(120, 120, c.cx, c.cy, 41, 9);
        CDetecteur_colonies d(image, 1, nullptr);
        const CPoint p = d.cherche_carre_bande(41);
        EXPECT_LE(std::abs(p.x - c.cx), 1.0) << c.cy;
        EXPECT_LE(std::abs(p.y - c.cy), 1.0) << c.cy;
    }
    // A bright picture without any contrast must give (0, 0), so brightness alone does not count
    // as a square.
    const CSimple_image_DIB plate = uniforme(120, 120, 200);
    CDetecteur_colonies d(plate, 1, nullptr);
    const CPoint p = d.cherche_carre_bande(41);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

}  // namespace
