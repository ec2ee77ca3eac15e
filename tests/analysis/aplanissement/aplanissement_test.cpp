// Background flattening: transform sizes, flat results on uneven plates, the
// printed grid, rectangle outlines and the radial levelling.

#include "analysis/aplanissement/aplanissement_fond.h"
#include "analysis/fourier/plans_fftw.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Aplanissement : public ::testing::Test {
protected:
    void SetUp() override { fixe_planification_fftw(true, 1); }
};

CContour_comptage cercle(const synthetic::Plate& p, int retrait)
{
    CContour_comptage m;
    m.m_type = MIRE_CERCLE;
    m.m_centre = {static_cast<int>(p.dish_x + 0.5), static_cast<int>(p.dish_y + 0.5)};
    m.m_rayon = static_cast<int>(p.dish_radius) - retrait;
    return m;
}

int gris(const unsigned char* p)
{
    return (306 * p[2] + 601 * p[1] + 117 * p[0]) >> 10;
}

// Grey levels of the pixels strictly within `rayon` of (cx, cy).
std::vector<int> niveaux_disque(const CSimple_image_DIB& image, double cx, double cy, double rayon)
{
    std::vector<int> v;
    for (int y = 0; y < image.hauteur(); ++y)
        for (int x = 0; x < image.largeur(); ++x)
            if (std::hypot(x - cx, y - cy) < rayon)
                v.push_back(gris(image.ligne(y) + 3 * x));
    return v;
}

int mediane(std::vector<int> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

TEST(TailleTransformee, FirstSizeOfTwosAndThreesAtLeastTheSide)
{
    const struct {
        int cote, attendu;
    } cas[] = {{1, 128}, {128, 128}, {129, 144}, {500, 512}, {704, 768}, {1000, 1024}, {1025, 1152},
               {1945, 2048}, {2048, 2048}, {2049, 0}};
    for (const auto& c : cas)
        EXPECT_EQ(taille_transformee(c.cote), c.attendu) << c.cote;
}

TEST_F(Aplanissement, VignettedGradedPlateComesOutFlat)
{
    synthetic::PlateSpec spec;
    spec.size = 384;
    spec.agar = RGB(200, 170, 120);
    spec.fine_texture = 0;
    spec.coarse_texture = 0;
    spec.noise = 0;
    spec.vignetting = 0.35;
    spec.gradient = 0.2;
    const synthetic::Plate p = synthetic::make_plate(spec);
    const CContour_comptage mire = cercle(p, 4);
    const double interieur = 0.7 * mire.m_rayon, bord = 0.9 * mire.m_rayon;

    const std::vector<int> avant = niveaux_disque(p.image, p.dish_x, p.dish_y, bord);
    const auto [amin, amax] = std::minmax_element(avant.begin(), avant.end());
    ASSERT_GT(*amax - *amin, 40);  // the plate is far from flat to begin with

    CSimple_image_DIB resultat(spec.size, spec.size, 24);
    CAplanissement_fond aplanissement(&p.image, &mire, spec.size / 6);
    EXPECT_FALSE(aplanissement.aplanit(true, resultat));
    const std::vector<int> centre = niveaux_disque(resultat, p.dish_x, p.dish_y, interieur);
    const int m = mediane(centre);
    for (int v : centre)
        ASSERT_NEAR(v, m, 2);
    // Towards the wall the low-pass background feels the dark surround; the
    // radial levelling evens that out on average over each ring.
    for (int v : niveaux_disque(resultat, p.dish_x, p.dish_y, bord))
        ASSERT_NEAR(v, m, 4);
}

TEST_F(Aplanissement, UniformDishGivesTheLargestValueEverywhere)
{
    // A round dish or a rectangle over one uniform colour: after the division
    // every value is the same, so every byte is the top of the scale (up to
    // the transform's rounding).
    for (int type : {1, 3}) {
        CSimple_image_DIB image(200, 200, 24);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                unsigned char* q = image.ligne(y) + 3 * x;
                q[0] = 90, q[1] = 140, q[2] = 180;
            }
        CContour_comptage mire;
        mire.m_type = type;
        mire.m_centre = {100, 100};
        mire.m_rayon = 80;
        mire.m_rectangle = {30, 40, 170, 160};
        CSimple_image_DIB resultat(200, 200, 24);
        CAplanissement_fond aplanissement(&image, &mire, 33);
        EXPECT_FALSE(aplanissement.aplanit(true, resultat));
        for (int i = 0; i < 200 * 200 * 3; ++i)
            ASSERT_GE(resultat.pixels()[i], 254) << type << " at " << i;
    }
}

TEST_F(Aplanissement, ZeroCutOffAndBlackPictureGiveDefinedBytes)
{
    // No cut-off keeps every frequency: the background is the picture itself.
    synthetic::PlateSpec spec;
    spec.size = 128;
    const synthetic::Plate p = synthetic::make_plate(spec);
    const CContour_comptage mire = cercle(p, 4);
    CSimple_image_DIB resultat(128, 128, 24);
    CAplanissement_fond(&p.image, &mire, 0).aplanit(false, resultat);
    const std::vector<int> v = niveaux_disque(resultat, p.dish_x, p.dish_y, mire.m_rayon - 20);
    for (int x : v)
        ASSERT_GE(x, 250);

    // A black picture: nothing to scale.
    CSimple_image_DIB noir(128, 128, 24);
    noir.remplit(0);
    CContour_comptage rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    rectangle.m_rectangle = {10, 10, 118, 118};
    CAplanissement_fond(&noir, &rectangle, 21).aplanit(true, resultat);
    const std::vector<int> w = niveaux_disque(resultat, 64, 64, 40);
    EXPECT_EQ(*std::max_element(w.begin(), w.end()) - *std::min_element(w.begin(), w.end()), 0);
}

TEST_F(Aplanissement, PrintedGridIsRecognisedAndFlattenedAroundTheBackground)
{
    synthetic::PlateSpec spec;
    spec.size = 384;
    spec.agar = RGB(200, 190, 150);
    spec.grid_period = 20;
    spec.grid_angle = 12;
    spec.grid_ink = 35;
    spec.vignetting = 0.2;
    const synthetic::Plate p = synthetic::make_plate(spec);
    const CContour_comptage mire = cercle(p, 4);
    CSimple_image_DIB resultat(spec.size, spec.size, 24);
    // Round dish: the background with its grid is taken off, around 128.
    EXPECT_TRUE(CAplanissement_fond(&p.image, &mire, spec.size / 6).aplanit(true, resultat));
    const std::vector<int> rond = niveaux_disque(resultat, p.dish_x, p.dish_y, mire.m_rayon - 30);
    EXPECT_NEAR(mediane(rond), 128, 6);

    // Without a grid nothing is recognised.
    spec.grid_period = 0;
    const synthetic::Plate lisse = synthetic::make_plate(spec);
    EXPECT_FALSE(CAplanissement_fond(&lisse.image, &mire, spec.size / 6).aplanit(true, resultat));

    // A square support with a rectangle outline always divides: the
    // background sits near the top of the scale.
    spec.grid_period = 20;
    spec.square = true;
    const synthetic::Plate carre = synthetic::make_plate(spec);
    CContour_comptage rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    const int demi = static_cast<int>(carre.dish_radius) - 4;
    rectangle.m_rectangle = {192 - demi, 192 - demi, 192 + demi, 192 + demi};
    CAplanissement_fond(&carre.image, &rectangle, spec.size / 6).aplanit(true, resultat);
    const std::vector<int> divise = niveaux_disque(resultat, 192, 192, 100);
    EXPECT_GT(mediane(divise), 180);
}

TEST_F(Aplanissement, RadialLevellingOnlyForACentredRoundDish)
{
    synthetic::PlateSpec spec;
    spec.size = 256;
    spec.vignetting = 0.4;
    spec.dish_radius = 100;
    const synthetic::Plate p = synthetic::make_plate(spec);
    CSimple_image_DIB avec(256, 256, 24), sans(256, 256, 24);
    struct {
        int dx;
        bool corrige;
    } cas[] = {{0, true}, {25, true}, {26, false}};  // H / 10 = 25
    for (const auto& c : cas) {
        CContour_comptage mire = cercle(p, 4);
        mire.m_centre.x += c.dx;
        CAplanissement_fond(&p.image, &mire, 42).aplanit(true, avec);
        CAplanissement_fond(&p.image, &mire, 42).aplanit(false, sans);
        EXPECT_EQ(std::memcmp(avec.pixels(), sans.pixels(), 256 * 256 * 3) != 0, c.corrige) << c.dx;
    }
    CContour_comptage rectangle;
    rectangle.m_type = MIRE_RECTANGLE;
    rectangle.m_rectangle = {40, 40, 216, 216};
    CAplanissement_fond(&p.image, &rectangle, 42).aplanit(true, avec);
    CAplanissement_fond(&p.image, &rectangle, 42).aplanit(false, sans);
    EXPECT_EQ(std::memcmp(avec.pixels(), sans.pixels(), 256 * 256 * 3), 0);
}

TEST_F(Aplanissement, BadPicturesAreRefused)
{
    CContour_comptage mire;
    mire.m_type = MIRE_CERCLE;
    CSimple_image_DIB grise(64, 64, 8), couleur(64, 64, 24), autre(32, 64, 24), enorme(2052, 4, 24);
    EXPECT_THROW(CAplanissement_fond(&grise, &mire, 10).aplanit(false, couleur), std::invalid_argument);
    EXPECT_THROW(CAplanissement_fond(&couleur, &mire, 10).aplanit(false, autre), std::invalid_argument);
    CSimple_image_DIB dest(2052, 4, 24);
    EXPECT_THROW(CAplanissement_fond(&enorme, &mire, 10).aplanit(false, dest), std::invalid_argument);
}

}  // namespace

namespace {

// Buffers lent from flattening to flattening, left over from a larger and a
// smaller picture, change nothing in the result.
TEST_F(Aplanissement, LentBuffersGiveTheSameFlattening)
{
    auto plaque = [](int taille, unsigned seed) {
        synthetic::PlateSpec spec;
        spec.size = taille;
        spec.seed = seed;
        spec.vignetting = 0.3;
        spec.random.count = 20;
        return synthetic::make_plate(spec);
    };
    const synthetic::Plate grande = plaque(320, 3), petite = plaque(128, 4), p = plaque(256, 5);
    CTampons_aplanissement tampons;
    for (const synthetic::Plate* avant : {&grande, &petite}) {
        const CContour_comptage m_avant = cercle(*avant, 3);
        CSimple_image_DIB jetee(avant->image.largeur(), avant->image.hauteur(), 24);
        CAplanissement_fond(&avant->image, &m_avant, 30, tampons).aplanit(true, jetee);

        const CContour_comptage mire = cercle(p, 3);
        CSimple_image_DIB propres(256, 256, 24), pretes(256, 256, 24);
        const bool t1 = CAplanissement_fond(&p.image, &mire, 42).aplanit(true, propres);
        const bool t2 = CAplanissement_fond(&p.image, &mire, 42, tampons).aplanit(true, pretes);
        EXPECT_EQ(t1, t2);
        EXPECT_EQ(std::memcmp(propres.pixels(), pretes.pixels(), 256 * 256 * 3), 0) << avant->image.largeur();
    }
}

}  // namespace

namespace {

// The flattened bytes and the grid flag of each kind of flattening, hashed,
// as FFTW's estimated one-thread plans gave them when recorded: a change in
// how the spectra are made, filtered or combined shows as a changed hash.
// Round dishes with and without a grid, a rectangle with and without one,
// pictures narrower than their transform, no cut-off, a cut-off past the
// picture and a dish off the picture's middle.
TEST_F(Aplanissement, EachKindOfFlatteningGivesItsRecordedBytes)
{
    struct Cas {
        const char* nom;
        int taille, largeur, hauteur;  // the plate, and the part of it flattened
        double grille;                 // period of a printed grid, 0 for none
        bool carre;                    // a square support, outlined by a rectangle
        int coupure;
        bool radial;
        int decalage;                  // the dish moved to the right
        bool texture;
        std::uint64_t empreinte;
    };
    const Cas cas[] = {
        {"rond", 384, 384, 384, 0, false, 64, true, 0, false, 5715738112681711231ull},
        {"rond_grille", 384, 384, 384, 20, false, 64, true, 0, true, 13735824425731261262ull},
        {"rectangle", 384, 384, 384, 0, true, 64, true, 0, false, 4324140934710196414ull},
        {"rectangle_grille", 384, 384, 384, 20, true, 64, false, 0, true, 17601727013629039008ull},
        {"rond_etroit", 320, 300, 260, 0, false, 43, true, 0, false, 783087375336224328ull},
        {"rectangle_etroit", 320, 260, 300, 0, true, 50, true, 0, true, 11471107560615402407ull},
        {"sans_coupure", 256, 256, 256, 0, false, 0, false, 0, false, 8465658660775338789ull},
        {"coupure_large", 256, 256, 256, 0, false, 1000, true, 0, false, 14237389912231527247ull},
        {"decentre", 256, 256, 256, 0, false, 42, true, 30, false, 11714763261139310198ull},
    };
    for (const Cas& c : cas) {
        synthetic::PlateSpec spec;
        spec.size = c.taille;
        spec.seed = 7;
        spec.vignetting = 0.25;
        spec.gradient = 0.1;
        spec.agar = RGB(200, 190, 150);
        spec.grid_period = c.grille;
        spec.grid_angle = 12;
        spec.grid_ink = 35;
        spec.square = c.carre;
        spec.dish_dx = c.decalage;
        spec.random.count = 25;
        const synthetic::Plate p = synthetic::make_plate(spec);
        CSimple_image_DIB image(c.largeur, c.hauteur, 24);
        for (int y = 0; y < c.hauteur; ++y)
            std::memcpy(image.ligne(y), p.image.ligne(y), static_cast<std::size_t>(c.largeur) * 3);
        CContour_comptage mire = cercle(p, 4);
        if (c.carre) {
            mire.m_type = MIRE_RECTANGLE;
            const int demi = static_cast<int>(p.dish_radius) - 4;
            mire.m_rectangle = {std::max(0, mire.m_centre.x - demi), std::max(0, mire.m_centre.y - demi),
                                std::min(c.largeur, mire.m_centre.x + demi), std::min(c.hauteur, mire.m_centre.y + demi)};
        }
        CSimple_image_DIB resultat(c.largeur, c.hauteur, 24);
        const bool texture = CAplanissement_fond(&image, &mire, c.coupure).aplanit(c.radial, resultat);
        std::uint64_t h = 14695981039346656037ull;
        for (int y = 0; y < c.hauteur; ++y)
            for (int i = 0; i < 3 * c.largeur; ++i) {
                h ^= resultat.ligne(y)[i];
                h *= 1099511628211ull;
            }
        EXPECT_EQ(texture, c.texture) << c.nom;
        EXPECT_EQ(h, c.empreinte) << c.nom << ": " << h << "ull";
    }
}

}  // namespace
