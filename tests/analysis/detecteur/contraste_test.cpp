// The contrast statistic against a pixel-by-pixel double-precision computation.

#include "analysis/detecteur/detecteur_colonies.h"
#include "tests/analysis/detecteur/image_test.h"
#include "tests/analysis/detecteur/reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Side of the square test pictures, so pixel (x, y) has index y * 96 + x. The boxes and clipped
// rectangles below are chosen for this size, and changing it would move them off the borders they
// exercise.
constexpr int cote_image = 96;

// The tolerance is relative above 1 and absolute below: 2.5e-7 for an expected 250, but still 1e-9
// for an expected 0, where a purely relative one would shrink to nothing.
void attend_proche(double attendu, double obtenu, const char* quoi)
{
    EXPECT_NEAR(attendu, obtenu, 1e-9 * std::max(1.0, std::abs(attendu))) << quoi;
}

// Outer side for an inner side c, giving about twice the area. An even result is raised by one so
// that the box keeps a centre pixel: 3 gives 4.24, then 4, then 5, while 5 gives 7.07 and stays at
// 7.
int exterieur(int c)
{
    int b = int(c * std::sqrt(2.0));
    return b % 2 == 0 ? b + 1 : b;
}

// The same picture and mask seen by the detector and by the reference. Members are built in
// declaration order, so image and masque must stay above detecteur and scene, whose constructors
// read them.
struct Montage {
    essai::Image image = essai::image_contrastee(cote_image, cote_image, 11);
    std::vector<unsigned char> masque;
    CDetecteur_colonies detecteur;
    reference::Scene scene;

    // "No mask" is a null pointer for the detector and an empty vector for the reference. The
    // circle spans about 5.5 to 89.5 on each axis, so masked runs have excluded pixels near the
    // borders and in the corners.
    Montage(int mode, bool avec_masque)
        : masque(avec_masque ? essai::masque_cercle(cote_image, cote_image, 47.5, 47.5, 42) : std::vector<unsigned char>{}),
          detecteur(image.bgr.data(), cote_image, cote_image, mode, avec_masque ? masque.data() : nullptr),
          scene(image.bgr.data(), cote_image, cote_image, mode, masque)
    {
    }
};

TEST(Contraste, PlaneTransformKeepsOrMapsBytesLogarithmically)
{
    // Both ends of the byte range and a few values between, in rising order, so that index 0 is
    // byte 0, index 1 is byte 1 and index 9 is byte 255.
    const int octets[] = {0, 1, 2, 3, 10, 64, 128, 200, 254, 255};
    essai::Image im(10, 1);
    // Each plane gets the bytes in a different order, so swapped planes cannot pass: pixel 0 holds
    // 0, 255 and 3.
    for (int i = 0; i < 10; ++i)
        im.pose(i, 0, octets[i], octets[9 - i], octets[(i + 3) % 10]);
    for (int mode : {0, 1}) {
        CDetecteur_colonies d(im.bgr.data(), 10, 1, mode, nullptr);
        const reference::Scene sc(im.bgr.data(), 10, 1, mode);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(sc.valeur(0, i, 0), d.valeur_plan(0, i)) << "mode " << mode << " byte " << octets[i];
            EXPECT_EQ(sc.valeur(1, i, 0), d.valeur_plan(1, i));
            EXPECT_EQ(sc.valeur(2, i, 0), d.valeur_plan(2, i));
        }
    }
    // The fixed points of the logarithmic planes.
    CDetecteur_colonies d(im.bgr.data(), 10, 1, 1, nullptr);
    // Bytes 0 and 1 both map to 0, since the logarithm of 1 is 0 and that of 0 is not finite; 255
    // maps to itself, so the planes keep the full byte range.
    EXPECT_EQ(0, d.valeur_plan(0, 0));
    EXPECT_EQ(0, d.valeur_plan(0, 1));
    EXPECT_EQ(255, d.valeur_plan(0, 9));
}

TEST(Contraste, BoxSumsAndMaskCountsMatchDirectSums)
{
    for (bool avec_masque : {false, true}) {
        Montage m(1, avec_masque);
        // The first box is the single pixel (1, 1), the lowest position that still has an integral
        // row above and column to the left. The 93-wide box covers 1 to 93, and the last one ends
        // exactly on column and row 95.
        const struct { int x, y, cx, cy; } boites[] = {{1, 1, 1, 1}, {5, 7, 3, 5}, {24, 24, 15, 9}, {40, 40, 13, 13}, {47, 47, 93, 93}, {80, 70, 31, 51}};
        for (const auto& b : boites) {
            const int i = b.y * cote_image + b.x;
            // The reference takes half sides and the detector whole ones: a side of 13 becomes 6
            // pixels on either side of the centre.
            const reference::Sommes s = reference::somme(m.scene, b.x, b.y, b.cx / 2, b.cy / 2);
            EXPECT_EQ(s.s[0], m.detecteur.somme_boite(m.detecteur.m_somme_rouge.data(), i, b.cx, b.cy));
            EXPECT_EQ(s.q[1], m.detecteur.somme_boite(m.detecteur.m_carres_vert.vue(), i, b.cx, b.cy));
            EXPECT_EQ(s.s[2], m.detecteur.somme_boite(m.detecteur.m_somme_bleu.data(), i, b.cx, b.cy));
            EXPECT_EQ(s.n, m.detecteur.compte_masque(i, b.cx, b.cy));
        }
    }
}

// A bright picture whose integral of squares passes 2^32 long before its
// last row, and whose mask's integral passes 2^16: box sums of squares and
// mask counts read across those limits stay exact, masked or not, whether
// the high parts are kept by blocks of 4 or 64 pixels of a row or, on an odd
// width, pixel by pixel.
TEST(Contraste, SquareSumsAndMaskCountsStayExactPastTheirLowWords)
{
    constexpr int hauteur = 300;
    // 300 is a multiple of 4 but not of 64, 320 is a multiple of 64, and 301 is odd, which gives
    // one width for each way of keeping the high parts.
    for (const int largeur : {300, 320, 301}) {
        essai::Image im(largeur, hauteur);
        for (int y = 0; y < hauteur; ++y)
            for (int x = 0; x < largeur; ++x)
                im.pose(x, y, 230 + (x * 7 + y * 3) % 26, 255 - (x + 2 * y) % 9, 240 + (x * y) % 16);
        // At width 300 the corners lie about 212 pixels from the centre and fall outside the
        // radius of 190, while the middles of the edges stay inside. The mask therefore excludes
        // something yet still counts more than 65536 pixels.
        std::vector<unsigned char> masque = essai::masque_cercle(largeur, hauteur, 150, 150, 190);
        for (bool avec_masque : {false, true}) {
            const CDetecteur_colonies d(im.bgr.data(), largeur, hauteur, 0, avec_masque ? masque.data() : nullptr);
            const auto compte = [&](int x0, int y0, int x1, int y1) {
                double c = 0;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        c += masque[std::size_t(y) * largeur + x] != 0 ? 1 : 0;
                return c;
            };
            // Double holds these whole numbers exactly: the largest possible total, 320 * 300 *
            // 65025, is about 6.2e9, far below 2^53. That is why the comparisons can demand
            // equality.
            const auto direct = [&](int p, int x0, int y0, int x1, int y1) {
                double q = 0;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        if (!avec_masque || masque[std::size_t(y) * largeur + x] != 0) {
                            // The picture stores blue, green, red while planes are numbered red,
                            // green, blue, hence 2 - p: plane 0 reads byte 2.
                            const double v = im.pixel(x, y)[2 - p];
                            q += v * v;
                        }
                return q;
            };
            // Centre and odd sides: the boxes end on the last rows, where every
            // corner's sum is above 2^32, and one spans nearly the whole picture.
            const struct { int x, y, c; } boites[] = {{290, 290, 17}, {150, 295, 9}, {150, 150, 297}, {200, 250, 99}, {151, 150, 297}};
            for (const auto& b : boites) {
                const int h = b.c / 2;
                const int i = b.y * largeur + b.x;
                // Red and blue are checked by boxes and green by the clipped rectangle further
                // down, so the squares of all three planes are covered.
                EXPECT_EQ(direct(0, b.x - h, b.y - h, b.x + h, b.y + h), d.somme_boite(d.m_carres_rouge.vue(), i, b.c, b.c))
                    << largeur << ": " << b.x << "," << b.y << " side " << b.c;
                EXPECT_EQ(direct(2, b.x - h, b.y - h, b.x + h, b.y + h), d.somme_boite(d.m_carres_bleu.vue(), i, b.c, b.c));
                if (avec_masque) {
                    EXPECT_EQ(compte(b.x - h, b.y - h, b.x + h, b.y + h), d.compte_masque(i, b.c, b.c))
                        << largeur << ": " << b.x << "," << b.y << " side " << b.c;
                }
            }
            // The whole picture but its first row and column, read as a clipped rectangle.
            double aire = 0;
            // With sides of twice the picture plus one, the rectangle overshoots every border and
            // is clipped to the picture. The clipped top left corner is itself subtracted, so the
            // sum starts at (1, 1).
            EXPECT_EQ(direct(1, 1, 1, largeur - 1, hauteur - 1),
                      d.somme_rectangle(d.m_carres_vert.vue(), (hauteur / 2) * largeur + largeur / 2, 2 * largeur + 1,
                                        2 * hauteur + 1, aire))
                << largeur;
            // The last integral entry is the total of the picture. This proves that the data
            // really crosses the limit; the conversion before the shift matters because shifting a
            // plain int by 32 is undefined.
            EXPECT_GT(d.m_carres_vert[std::size_t(largeur) * hauteur - 1], somme_carres(1) << 32);
            if (avec_masque) {
                EXPECT_GT(d.m_integrale_masque[std::size_t(largeur) * hauteur - 1], 1 << 16);
            }
        }
    }
    // The results are shifts, not block lengths: 2 stands for blocks of 4 pixels, 6 for blocks of
    // 64 and 0 for single pixels.
    EXPECT_EQ(2, pas_masque(300, 300));
    EXPECT_EQ(6, pas_masque(320, 300));
    EXPECT_EQ(0, pas_masque(301, 300));
    EXPECT_EQ(2, pas_carres(300, 300));
    EXPECT_EQ(6, pas_carres(320, 300));
    EXPECT_EQ(0, pas_carres(301, 300));
}

TEST(Contraste, ClippedRectangleSumsRowsAndColumnsAfterTheClippedCorners)
{
    Montage m(0, false);
    const auto& d = m.detecteur;
    // Centre and sides, then the inclusive corners expected to be summed. In the second case
    // columns -2 to 6 are clipped to 0, and column 0 serves as the subtracted corner, leaving 1 to
    // 6 over rows 19 to 21, an area of 18.
    const struct { int x, y, cx, cy; int x0, y0, x1, y1; } cas[] = {
        {20, 20, 7, 5, 17, 18, 23, 22},  // inside: the whole box
        {2, 20, 9, 3, 1, 19, 6, 21},     // clipped left: column 0 is left out
        {20, 1, 3, 9, 19, 1, 21, 5},     // clipped top: row 0 is left out
        {94, 93, 9, 9, 90, 89, 95, 95},  // clipped right and bottom
    };
    for (const auto& c : cas) {
        // Starts at an impossible area, so a call that never sets it fails the comparison below.
        double aire = -1;
        const double s = d.somme_rectangle(d.m_somme_rouge.data(), c.y * cote_image + c.x, c.cx, c.cy, aire);
        double attendu = 0;
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x)
                attendu += m.scene.valeur(0, x, y);
        EXPECT_EQ(attendu, s) << c.x << "," << c.y;
        EXPECT_EQ(double((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1)), aire);
    }
}

// Every pair of sides at pixels on the discs' edges, inside and on the
// background, with and without a mask, raw and logarithmic planes, square and
// disc-corrected.
TEST(Contraste, SquareAndDiscStatisticsEqualTheDirectComputation)
{
    // From side 31 up the disc reaches beyond the square.
    const int cotes[] = {3, 5, 7, 9, 11, 15, 31, 33, 41};
    const struct { int x, y; } points[] = {{38, 43}, {50, 43}, {62, 58}, {48, 58}, {48, 48}, {53, 34}, {34, 60}, {20, 20}};
    int corriges = 0; // disc corrections with bulges beyond the square
    for (int mode : {0, 1})
        for (bool avec_masque : {false, true}) {
            Montage m(mode, avec_masque);
            for (int c : cotes)
                for (const auto& pt : points)
                    for (bool disque : {false, true}) {
                        const int b = exterieur(c);
                        // The integral needs one more row above and one more column to the left of
                        // the outer box, but nothing past its right and bottom. At (20, 20) side
                        // 31 has outer side 43, which would need index -2, so that point is
                        // skipped from side 31 up.
                        if (pt.x - b / 2 - 1 < 0 || pt.y - b / 2 - 1 < 0 || pt.x + b / 2 >= cote_image || pt.y + b / 2 >= cote_image)
                            continue;
                        const reference::Resultat r = reference::contraste_carre(m.scene, pt.x, pt.y, c, b, disque);
                        double t[3], moyennes[6];
                        const double s = m.detecteur.contraste(pt.y * cote_image + pt.x, c, b, disque, t[0], t[1], t[2], moyennes);
                        SCOPED_TRACE(testing::Message() << "mode " << mode << " mask " << avec_masque << " side " << c
                                                        << " at " << pt.x << "," << pt.y << " disc " << disque);
                        attend_proche(r.score, s, "score");
                        for (int p = 0; p < 3; ++p)
                            attend_proche(r.t[p], t[p], "plane value");
                        for (int k = 0; k < 6; ++k)
                            attend_proche(r.moyennes[k], moyennes[k], "mean");
                        // Counts the runs that meet these conditions, so that a change of picture
                        // or points cannot leave the large disc cases untested without notice.
                        corriges += disque && s > 0.22 && c >= 31;
                    }
        }
    EXPECT_GE(corriges, 8) << "the cases must exercise the disc beyond the square";
}

TEST(Contraste, ElongatedStatisticEqualsTheDirectComputation)
{
    // The ratio stretches the outer box along one axis only, rows if vertical and columns
    // otherwise; 2.5 also gives fractional lengths that must be truncated the same way on both
    // sides.
    const struct { bool vertical; double rapport; int cx, cy; } formes[] = {
        {false, 3, 5, 5}, {true, 3, 5, 5}, {false, 3, 7, 3}, {true, 2.5, 3, 5}, {false, 2.5, 5, 3}};
    for (bool avec_masque : {false, true}) {
        Montage m(1, avec_masque);
        for (const auto& f : formes)
            for (const auto& pt : {std::pair{38, 43}, std::pair{62, 58}, std::pair{48, 48}, std::pair{50, 43}}) {
                const int ox = f.vertical ? f.cx : int(f.rapport * f.cx);
                const int oy = f.vertical ? int(f.rapport * f.cy) : f.cy;
                // The nominal outer area is truncated from the full product, not counted from
                // pixels. For 5x3 at 2.5 it is 37, although the outer box has ox = 12, half side
                // 5, and so covers 11 * 3 = 33 pixels.
                const double n_out = double(int(f.cx * f.rapport * f.cy));
                // Outer area less inner area under the root, times the inner length along the
                // stretched axis, over the outer area: for the same shape sqrt(37 - 15) * 5 / 37,
                // about 0.634.
                const double poids = std::sqrt(n_out - f.cx * f.cy) * (f.vertical ? f.cy : f.cx) / n_out;
                const reference::Resultat r = reference::contraste(m.scene, pt.first, pt.second, f.cx / 2, f.cy / 2,
                                                                   (ox - 1) / 2, (oy - 1) / 2, false, n_out, poids);
                double t[3];
                const double s = m.detecteur.contraste_allonge(pt.second * cote_image + pt.first, f.vertical, f.rapport,
                                                               f.cx, f.cy, t[0], t[1], t[2]);
                SCOPED_TRACE(testing::Message() << "mask " << avec_masque << " vertical " << f.vertical << " ratio "
                                                << f.rapport << " " << f.cx << "x" << f.cy);
                attend_proche(r.score, s, "score");
                for (int p = 0; p < 3; ++p)
                    attend_proche(r.t[p], t[p], "plane value");
            }
    }
}

TEST(Contraste, WindowsOutsideThePictureGiveZeroInsteadOfReadingOutside)
{
    Montage m(1, false);
    // Filled with 9 so that the zeros checked below must have been written by the refused call.
    double t[3] = {9, 9, 9}, moyennes[6];
    // The outer box needs the row above it: at row 3 a side-7 box does not fit.
    EXPECT_EQ(0.0, m.detecteur.contraste(3 * cote_image + 24, 5, 7, true, t[0], t[1], t[2], moyennes));
    EXPECT_EQ(0.0, t[0]);
    EXPECT_EQ(0.0, moyennes[5]);
    // The outer width is 3 * 5 = 15, half 7, so at column 6 the box would start at column -1.
    EXPECT_EQ(0.0, m.detecteur.contraste_allonge(24 * cote_image + 6, false, 3, 5, 5, t[0], t[1], t[2]));
    EXPECT_EQ(0.0, m.detecteur.contraste(-1, 3, 5, false, t[0], t[1], t[2]));
}

TEST(Contraste, PreparingAnotherPictureRebuildsPlanesIntegralsAndMaskButKeepsTheMaps)
{
    const essai::Image autre = essai::image_contrastee(cote_image, cote_image, 99);
    const auto masque = essai::masque_cercle(cote_image, cote_image, 40, 50, 30);
    for (bool avec_masque : {false, true}) {
        // Starts with a mask in both rounds, so the round without one also checks that the old
        // mask and its counts are dropped.
        Montage m(0, true);
        m.detecteur.calcule_cartes(5, 9);
        const auto cartes = m.detecteur.m_carte_claire;
        // The cast only satisfies a parameter that is not const. The vector itself is const, so
        // writing through this pointer would be undefined.
        unsigned char* nouveau_masque = avec_masque ? const_cast<unsigned char*>(masque.data()) : nullptr;
        m.detecteur.prepare_plans(autre.bgr.data(), nouveau_masque);
        CDetecteur_colonies neuf(autre.bgr.data(), cote_image, cote_image, 0, nouveau_masque);
        for (int i : {30 * cote_image + 30, 48 * cote_image + 48, 60 * cote_image + 70}) {
            double t[3], u[3];
            // A fresh detector on the new picture is the model. Exact equality is demanded, as the
            // same planes through the same arithmetic must give the same doubles.
            EXPECT_EQ(neuf.contraste(i, 9, 13, true, u[0], u[1], u[2]), m.detecteur.contraste(i, 9, 13, true, t[0], t[1], t[2]))
                << "mask " << avec_masque;
            EXPECT_EQ(neuf.compte_masque(i, 13, 13), m.detecteur.compte_masque(i, 13, 13));
        }
        EXPECT_TRUE(cartes == m.detecteur.m_carte_claire);
        // The detector holds the caller's pointer itself, so the mask must outlive its use.
        EXPECT_EQ(nouveau_masque, m.detecteur.m_masque);
    }
}

TEST(Contraste, RefusesAnEmptyPicture)
{
    // Each call has one bad argument: a null picture with a valid size here, then a valid pointer
    // with a width of zero.
    EXPECT_THROW(CDetecteur_colonies(nullptr, 4, 4, 1, nullptr), std::invalid_argument);
    unsigned char pixel[3] = {};
    EXPECT_THROW(CDetecteur_colonies(pixel, 0, 1, 1, nullptr), std::invalid_argument);
}

} // namespace
