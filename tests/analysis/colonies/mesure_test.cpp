// Measurement, radius filter, doubling, merge of resolutions, neighbours and
// typical radius.

#include "analysis/colonies/analyse_colonies.h"
#include "outils_test.h"

#include <gtest/gtest.h>

using namespace test_colonies;

namespace {

// An analysis with a hand-made label image of N colonies.
CAnalyse_colonies etiquetee(int W, int H, std::vector<int> etiquettes, int n)
{
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = H;
    a.m_etiquettes.assign(etiquettes.begin(), etiquettes.end());
    a.m_nb_colonies = n;
    // A negative label marks the centre pixel of its colony. Centres are collected in scan order,
    // so the hand-made images must meet them in the order of the colony numbers; otherwise
    // m_centres would not line up with the other per-colony arrays.
    for (int p = 0; p < W * H; ++p)
        if (a.m_etiquettes[p] < 0)
            a.m_centres.push_back(p);
    return a;
}

constexpr int E = marque_contour_externe;
constexpr int C = marque_contour_contact;

TEST(Contours, OuterAndContactMarks)
{
    const int W = 9, H = 5;
    CAnalyse_colonies a = etiquetee(W, H,
                                    {0, 0, 0,  0, 0, 0, 0,  0, 0,  //
                                     0, 1, 1,  1, 2, 2, 2,  0, 0,  //
                                     0, 1, -1, 1, 2, 2, -2, 0, 0,  //
                                     0, 1, 1,  1, 2, 2, 2,  0, 0,  //
                                     0, 0, 0,  0, 0, 0, 0,  0, 0},
                                    2);
    std::vector<BYTE> pixels(W * H * 3, 0);
    for (int p = 0; p < W * H; ++p)
        if (a.m_etiquettes[p] != 0) {
            // The bytes are stored blue, green, red. Blue tells the two colonies apart, green
            // follows the position, and the absolute value lets the centre pixel count like the
            // others. The background stays black, so any of it taken into a mean would show.
            pixels[3 * p] = static_cast<BYTE>(std::abs(a.m_etiquettes[p]) == 1 ? 10 : 200);
            pixels[3 * p + 1] = static_cast<BYTE>(p);
            pixels[3 * p + 2] = 7;
        }
    a.mesure(pixels.data(), true);
    // A pixel that touches the other colony gets the contact mark on both sides of the border, and
    // that mark wins over the outer one: (3, 1) touches the background as well and is still C.
    // Interior pixels stay 0.
    const std::vector<int> attendu = {0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                      0, E, E, C, C, E, E, 0, 0,  //
                                      0, E, 0, C, C, 0, E, 0, 0,  //
                                      0, E, E, C, C, E, E, 0, 0,  //
                                      0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(en_vecteur(a.m_relief), attendu);
    EXPECT_EQ(a.m_surfaces, (std::vector<int>{9, 9}));
    // The barycentre comes from all the pixels, not from the centre mark: colony 2 covers columns
    // 4 to 6 and gives (5, 2), although its mark is at (6, 2).
    EXPECT_EQ(a.m_barycentres, (std::vector<CPoint>{{2, 2}, {5, 2}}));
    EXPECT_EQ(a.m_valeurs, (std::vector<int>{0, 0}));
    // Mean green of colony 1: pixels 10..12, 19..21, 28..30 → 20.
    EXPECT_EQ(a.m_couleurs, (std::vector<COLORREF>{RGB(7, 20, 10), RGB(7, 23, 200)}));
}

TEST(Radii, SmallShapes)
{
    struct Cas {
        const char* nom;
        std::vector<std::string> forme;
        // For the single pixel, the bars and the discs, the outer radius is the farthest reach
        // from the middle plus one: 0 gives 1, and the bar of 9 reaches 4 and gives 5. That bar is
        // the one case where the two radii differ.
        int rayon, rayon_ext;
    };
    const std::vector<Cas> cas = {
        {"one pixel", {"...", ".#.", "..."}, 1, 1},
        {"bar of 3", {".....", ".###.", "....."}, 2, 2},
        {"square 3x3", {".....", ".###.", ".###.", ".###.", "....."}, 3, 3},
        {"disc r=2", {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."}, 3, 3},
        {"disc r=3",
         {".........", "....#....", "..#####..", "..#####..", ".#######.", "..#####..", "..#####..",
          "....#....", "........."},
         4, 4},
        {"bar of 9", {"...........", ".#########.", "..........."}, 3, 5},
    };
    for (const Cas& c : cas) {
        const int W = static_cast<int>(c.forme[0].size());
        const int H = static_cast<int>(c.forme.size());
        std::vector<int> e;
        for (const BYTE b : masque_texte(c.forme))
            e.push_back(b);
        // The mask holds no negative label, so m_centres stays empty and the radii have to come
        // from the label image alone.
        CAnalyse_colonies a = etiquetee(W, H, e, 1);
        a.mesure(nullptr, false);
        EXPECT_EQ(a.m_rayons[0], c.rayon) << c.nom;
        EXPECT_EQ(a.m_rayons_ext[0], c.rayon_ext) << c.nom;
        EXPECT_TRUE(a.m_couleurs.empty());
    }
}

// Three colonies in a row with radii 5, 4 and 12 (set by hand).
CAnalyse_colonies trois_colonies()
{
    CAnalyse_colonies a = etiquetee(6, 3,
                                    {0, 0,  0, 0,  0, 0,   //
                                     0, -1, 2, -2, 3, -3,  //
                                     0, 0,  0, 0,  0, 0},
                                    3);
    // Surfaces and barycentres are computed from the labels: 1, 2 and 2 pixels, with half
    // positions rounded down (columns 2 and 3 give 2). The radii are set by hand because shapes
    // this small could not produce 12.
    a.calcule_surfaces();
    a.calcule_barycentres();
    a.m_rayons = {5, 4, 12};
    a.m_rayons_ext = {6, 5, 13};
    a.m_couleurs = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)};
    return a;
}

TEST(GardeRayon, DropsRadiiUpToTheThresholdAndRenumbers)
{
    CAnalyse_colonies a = trois_colonies();
    // Colony 2 goes because its radius equals the threshold, even though its outer radius of 5 is
    // above it. Its pixels return to 0, and colony 3 becomes 2 in the labels, centre mark
    // included, so that numbers stay consecutive and each array keeps matching them.
    a.garde_rayon(4);
    EXPECT_EQ(a.m_nb_colonies, 2);
    EXPECT_EQ(a.m_rayons, (std::vector<int>{5, 12}));
    EXPECT_EQ(a.m_rayons_ext, (std::vector<int>{6, 13}));
    EXPECT_EQ(a.m_surfaces, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.m_centres, (std::vector<int>{7, 11}));
    EXPECT_EQ(a.m_couleurs, (std::vector<COLORREF>{RGB(1, 0, 0), RGB(3, 0, 0)}));
    EXPECT_EQ(a.m_barycentres, (std::vector<CPoint>{{1, 1}, {4, 1}}));
    EXPECT_EQ(en_vecteur(a.m_etiquettes), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 2, -2, 0, 0, 0, 0, 0, 0}));

    CAnalyse_colonies b = trois_colonies();
    // A threshold equal to the largest radius removes every colony, but the label image keeps its
    // 18 pixels.
    b.garde_rayon(12);
    EXPECT_EQ(b.m_nb_colonies, 0);
    EXPECT_EQ(en_vecteur(b.m_etiquettes), std::vector<int>(18, 0));
}

TEST(DoubleResolution, BlocksCentresAndMeasures)
{
    const CAnalyse_colonies a = trois_colonies();
    CAnalyse_colonies d;
    a.double_resolution(d);
    EXPECT_EQ(d.m_largeur, 12);
    EXPECT_EQ(d.m_hauteur, 6);
    EXPECT_EQ(d.m_nb_colonies, 3);
    // Areas grow by four while radii and barycentres are simply doubled, not measured again:
    // colony 3 goes from (4, 1) to (8, 2), although its enlarged pixels span columns 8 to 11.
    EXPECT_EQ(d.m_surfaces, (std::vector<int>{4, 8, 8}));
    EXPECT_EQ(d.m_rayons, (std::vector<int>{10, 8, 24}));
    EXPECT_EQ(d.m_rayons_ext, (std::vector<int>{12, 10, 26}));
    EXPECT_EQ(d.m_barycentres, (std::vector<CPoint>{{2, 2}, {4, 2}, {8, 2}}));
    // Colony 2 has pixels (2, 1) and (3, 1): barycentre (2, 1), doubled (4, 2).
    EXPECT_EQ(d.m_centres, (std::vector<int>{2 * 12 + 2, 2 * 12 + 4, 2 * 12 + 8}));
    EXPECT_EQ(d.m_couleurs, a.m_couleurs);
    EXPECT_TRUE(d.m_relief.empty());
    // Source pixel (1, 1) = -1 becomes -1 at its block's upper-left, 1 elsewhere.
    EXPECT_EQ(d.m_etiquettes[2 * 12 + 2], -1);
    EXPECT_EQ(d.m_etiquettes[2 * 12 + 3], 1);
    EXPECT_EQ(d.m_etiquettes[3 * 12 + 2], 1);
    EXPECT_EQ(d.m_etiquettes[3 * 12 + 3], 1);
    // This pixel is the centre listed for colony 2, yet its label is positive. After doubling,
    // m_centres follows the barycentre and need not point at a negative label.
    EXPECT_EQ(d.m_etiquettes[2 * 12 + 4], 2);
    EXPECT_EQ(d.m_etiquettes[1 * 12 + 4], 0);
}

TEST(FusionneResolutions, CoarseColoniesWinAndCoveredFineOnesDisappear)
{
    // Coarse: one colony on x = 1..3. Fine: colony 1 centred inside it but
    // reaching out to x = 4..5, colony 2 outside it.
    CAnalyse_colonies grossiere = etiquetee(8, 3,
                                            {0, 0, 0,  0, 0, 0, 0, 0,  //
                                             0, 1, -1, 1, 0, 0, 0, 0,  //
                                             0, 0, 0,  0, 0, 0, 0, 0},
                                            1);
    grossiere.calcule_surfaces();
    grossiere.calcule_barycentres();
    grossiere.m_rayons = {2};
    grossiere.m_rayons_ext = {3};
    grossiere.m_couleurs = {RGB(9, 9, 9)};
    CAnalyse_colonies fine = etiquetee(8, 3,
                                       {0, 0, 0,  0, 0, 0, 0,  0,  //
                                        0, 0, -1, 1, 1, 1, 0,  -2, //
                                        0, 0, 0,  0, 0, 0, 0,  0},
                                       2);
    fine.calcule_surfaces();
    fine.calcule_barycentres();
    fine.m_rayons = {4, 1};
    fine.m_rayons_ext = {5, 1};
    fine.m_couleurs = {RGB(1, 1, 1), RGB(2, 2, 2)};
    fine.m_valeurs = {0, 0};

    // The result replaces the contents of fine. Coarse colonies take the first numbers, then come
    // the fine ones whose centre lies outside them. Fine colony 1 has its centre on a coarse
    // pixel, so it vanishes whole, including columns 4 and 5 that the coarse colony does not
    // cover. The coarse side has no m_valeurs here, and the result still holds one 0 per colony.
    grossiere.fusionne_resolutions(fine);
    EXPECT_EQ(fine.m_nb_colonies, 2);
    EXPECT_EQ(en_vecteur(fine.m_etiquettes), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0,    //
                                                   0, 1, -1, 1, 0, 0, 0, -2,  //
                                                   0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fine.m_centres, (std::vector<int>{10, 15}));
    EXPECT_EQ(fine.m_rayons, (std::vector<int>{2, 1}));
    EXPECT_EQ(fine.m_rayons_ext, (std::vector<int>{3, 1}));
    EXPECT_EQ(fine.m_surfaces, (std::vector<int>{3, 1}));
    EXPECT_EQ(fine.m_couleurs, (std::vector<COLORREF>{RGB(9, 9, 9), RGB(2, 2, 2)}));
    EXPECT_EQ(fine.m_valeurs, (std::vector<int>{0, 0}));

    // One more column is enough for a refusal: both pictures must have the same size.
    CAnalyse_colonies autre = etiquetee(9, 3, std::vector<int>(27, 0), 0);
    EXPECT_THROW(grossiere.fusionne_resolutions(autre), std::invalid_argument);
}

TEST(Voisins, NearestFirstAtMostSevenTiesKeepFirstMet)
{
    // Colony 0 at the centre of a 21 x 21 picture, ten others around it.
    const int W = 21;
    // No label image is set: the search works from the centres, the picture width and the colony
    // count.
    CAnalyse_colonies a;
    a.m_largeur = W;
    a.m_hauteur = W;
    auto centre = [&](int x, int y) { a.m_centres.push_back(y * W + x); };
    centre(10, 10);
    centre(13, 10);  // 1: distance 3
    centre(10, 13);  // 2: distance 3 (tie, met after 1)
    centre(10, 8);   // 3: distance 2
    centre(12, 12);  // 4: distance sqrt 8
    centre(7, 10);   // 5: distance 3
    centre(10, 5);   // 6: distance 5
    centre(14, 14);  // 7: sqrt 32
    centre(6, 6);    // 8: sqrt 32
    centre(10, 16);  // 9: distance 6
    centre(0, 0);    // 10: too far
    a.m_nb_colonies = static_cast<int>(a.m_centres.size());
    std::vector<CVoisins_colonie> v;
    // The first number limits the distance and the second the count. Colonies 7 and 8 are both at
    // 5.66, within 6, but only one place is left and the first met takes it. Indices count from 0,
    // unlike the labels.
    a.cherche_voisins(6, 7, v);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0].nombre, 7);
    EXPECT_EQ(std::vector<int>(v[0].indices, v[0].indices + 7), (std::vector<int>{3, 4, 1, 2, 5, 6, 7}));
    // The nearest centre to (0, 0) is (6, 6), at 8.49, so this colony has no neighbour.
    EXPECT_EQ(v[10].nombre, 0);
    EXPECT_EQ(v[3].indices[0], 0);

    // The same vector is passed again: its earlier lists are replaced, not extended.
    a.cherche_voisins(6, 2, v);
    EXPECT_EQ(v[0].nombre, 2);
    EXPECT_EQ(std::vector<int>(v[0].indices, v[0].indices + 2), (std::vector<int>{3, 4}));
}

TEST(RayonTypique, LargestWithFewRoundColoniesElseTheKthLargest)
{
    struct Cas {
        int nb;
        int attendu;
    };
    // Round colonies of radii 10, 11, ..., plus one long thin colony of radius
    // 90 that does not count. k = (n + 4) / 10.
    for (const Cas c : {Cas{0, 0}, Cas{1, 10}, Cas{15, 24}, Cas{16, 24}, Cas{25, 33}, Cas{26, 33}}) {
        // With integer division, 15 colonies give k = 1 and the largest radius, 24. With 16, k = 2
        // picks the second largest of 10 to 25, again 24. With 26, k = 3 gives 33 out of 10 to 35.
        // One colony gives k = 0 and still returns its own radius.
        CAnalyse_colonies a;
        a.m_largeur = 1000;
        a.m_hauteur = 1000;
        for (int k = 0; k <= c.nb; ++k) {
            const bool longue = k == c.nb;
            const int r = longue ? 90 : 10 + k;
            const int x = 50 + 10 * k, y = 500;
            a.m_centres.push_back(y * 1000 + x);
            a.m_barycentres.push_back({x, y});
            a.m_rayons.push_back(r);
            a.m_rayons_ext.push_back(r);
            // An area of 3 r² is close to that of a disc. The long colony has 200 pixels for a
            // radius of 90, and since its centre and barycentre coincide, the area alone must rule
            // it out.
            a.m_surfaces.push_back(longue ? 200 : 3 * r * r);
        }
        a.m_nb_colonies = c.nb + 1;
        EXPECT_EQ(a.rayon_typique(), c.attendu) << c.nb;
    }
    // An off-centre barycentre (0.3 of the radius or more) is not round.
    CAnalyse_colonies b;
    b.m_largeur = 100;
    b.m_hauteur = 100;
    b.m_centres = {50 * 100 + 50};
    // The offset is 3 for a radius of 10, exactly the 0.3 that is refused; the 2 tried next gives
    // 0.2 and passes.
    b.m_barycentres = {{53, 50}};
    b.m_rayons = {10};
    b.m_rayons_ext = {10};
    b.m_surfaces = {300};
    b.m_nb_colonies = 1;
    EXPECT_EQ(b.rayon_typique(), 0);
    b.m_barycentres = {{52, 50}};
    EXPECT_EQ(b.rayon_typique(), 10);
    // A radius past the histogram's first 100 bins.
    b.m_rayons = {250};
    // The outer radius stays at 10 so that the area of 300 still looks round. Measured against 250
    // it would be far too small, so roundness has to be judged by the outer radius while m_rayons
    // supplies the answer.
    b.m_rayons_ext = {10};
    EXPECT_EQ(b.rayon_typique(), 250);
}

}  // namespace
