// The multi-scale sweep against a sweep written with the direct statistic.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "tests/analysis/detecteur/image_test.h"
#include "tests/analysis/detecteur/reference.h"
#include "tests/analysis/detecteur/threads_test.h"
#include "platform/core/vector_width.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Cartes {
    std::vector<score_carte> claire, sombre;
    std::vector<int> taille_claire, taille_sombre;
};

int exterieur(int c)
{
    int b = int(c * std::sqrt(2.0));
    return b % 2 == 0 ? b + 1 : b;
}

// The sweep as the program defines it, on the direct statistic.
Cartes balayage_reference(const reference::Scene& sc, int taille_min, int taille_max)
{
    const int w = sc.largeur, h = sc.hauteur;
    Cartes r{std::vector<score_carte>(w * h), std::vector<score_carte>(w * h), std::vector<int>(w * h),
             std::vector<int>(w * h)};
    int c = taille_max % 2 == 0 ? taille_max - 1 : taille_max;
    for (int j = 0; c >= taille_min; ++j) {
        const int b = exterieur(c), demi = (b - 1) / 2;
        const bool complet = c >= 50 ? j % 10 == 0 : j % 5 == 0;
        const double seuil = !sc.masque.empty() && c <= 13 ? 0.15 * 256 : 0.2 * 256;
        for (int y = demi + 1; y < h - demi - 1; ++y)
            for (int x = demi + 1; x < w - demi - 1; ++x) {
                const int i = y * w + x;
                if (!sc.compte(x, y) || (!complet && !(r.claire[i] > seuil || r.sombre[i] > seuil)))
                    continue;
                const reference::Resultat st = reference::contraste_carre(sc, x, y, c, b, false);
                const bool claire = (st.t[0] > 0) + (st.t[1] > 0) + (st.t[2] > 0) >= 2;
                // The maps keep a score in their own precision.
                score_carte& note = claire ? r.claire[i] : r.sombre[i];
                if (score_carte(256 * st.score) > note) {
                    note = score_carte(256 * st.score);
                    (claire ? r.taille_claire : r.taille_sombre)[i] = c;
                }
            }
        c -= 2 + 2 * (c / 50);
    }
    return r;
}

// The direct statistic may differ from the sweep's in its last bits, which
// can round a score to the neighbouring single-precision value.
void compare(const Cartes& attendu, const CDetecteur_colonies& d)
{
    const auto proches = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, a); };
    int differences = 0;
    for (std::size_t i = 0; i < attendu.claire.size() && differences < 5; ++i) {
        const bool ok = proches(attendu.claire[i], d.m_carte_claire[i]) && proches(attendu.sombre[i], d.m_carte_sombre[i]) &&
                        attendu.taille_claire[i] == d.m_taille_claire[i] && attendu.taille_sombre[i] == d.m_taille_sombre[i];
        if (!ok) {
            ++differences;
            ADD_FAILURE() << "pixel " << i % d.m_largeur << "," << i / d.m_largeur << ": bright " << attendu.claire[i]
                          << "/" << attendu.taille_claire[i] << " vs " << d.m_carte_claire[i] << "/" << d.m_taille_claire[i]
                          << ", dark " << attendu.sombre[i] << "/" << attendu.taille_sombre[i] << " vs "
                          << d.m_carte_sombre[i] << "/" << d.m_taille_sombre[i];
        }
    }
}

// Sizes from 3 up cross a full scale, four sparse ones and the next full one;
// an even largest size starts one below; from 50 up the step is 4.
TEST(Cartes, SweepEqualsTheSweepOfTheDirectStatistic)
{
    const struct { int cote_image, taille_min, taille_max; } cas[] = {{44, 3, 15}, {44, 3, 16}, {44, 9, 9}, {96, 45, 59}};
    for (const auto& k : cas)
        for (bool avec_masque : {false, true})
            for (int mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "sizes " << k.taille_min << ".." << k.taille_max << " mask "
                                                << avec_masque << " mode " << mode);
                const int n = k.cote_image;
                const essai::Image im = essai::image_contrastee(n, n, 5);
                std::vector<unsigned char> masque;
                if (avec_masque)
                    masque = essai::masque_cercle(n, n, n / 2.0, n / 2.0, n * 0.45);
                CDetecteur_colonies d(im.bgr.data(), n, n, mode, avec_masque ? masque.data() : nullptr);
                d.calcule_cartes(k.taille_min, k.taille_max);
                const Cartes attendu = balayage_reference(reference::Scene(im.bgr.data(), n, n, mode, masque),
                                                          k.taille_min, k.taille_max);
                compare(attendu, d);
                const int plus_grand = std::max(*std::max_element(d.m_taille_claire.begin(), d.m_taille_claire.end()),
                                                *std::max_element(d.m_taille_sombre.begin(), d.m_taille_sombre.end()));
                EXPECT_EQ(k.taille_max % 2 ? k.taille_max : k.taille_max - 1, plus_grand);
            }
}

// The sweep measures the pixels of a row two at a time; each score must be
// the one-pixel statistic to the bit, whatever the pixel's place in its pair
// (rows of odd and even length, with a mask that leaves odd runs).
TEST(Cartes, SweepScoresAreTheSinglePixelStatisticToTheBit)
{
    for (const int n : {37, 38})
        for (const bool avec_masque : {false, true}) {
            const essai::Image im = essai::image_contrastee(n, n, 9);
            auto masque = essai::masque_cercle(n, n, n / 2.0, n / 2.0, n * 0.47);
            CDetecteur_colonies d(im.bgr.data(), n, n, 1, avec_masque ? masque.data() : nullptr);
            const int c = 5, b = exterieur(c), h = (b - 1) / 2;
            d.calcule_cartes(c, c);
            int mesures = 0;
            for (int y = h + 1; y < n - h - 1; ++y)
                for (int x = h + 1; x < n - h - 1; ++x) {
                    const int i = y * n + x;
                    if (avec_masque && masque[i] == 0)
                        continue;
                    double t[3];
                    const double score = 256 * d.contraste(i, c, b, false, t[0], t[1], t[2]);
                    const bool claire = (t[0] > 0) + (t[1] > 0) + (t[2] > 0) >= 2;
                    const score_carte attendu = score > 0 ? score_carte(score) : 0;
                    ASSERT_EQ(claire ? d.m_carte_claire[i] : d.m_carte_sombre[i], attendu)
                        << n << " " << avec_masque << " at " << x << "," << y;
                    EXPECT_EQ(claire ? d.m_carte_sombre[i] : d.m_carte_claire[i], 0);
                    ++mesures;
                }
            EXPECT_GT(mesures, 100);
        }
}

TEST(Cartes, PlainPictureOrEmptySizeRangeLeavesTheMapsCleared)
{
    const int n = 40;
    essai::Image uni(n, n, 180, 140, 90);
    const auto masque = essai::masque_cercle(n, n, 20, 20, 18);
    const essai::Image contrastee = essai::image_contrastee(n, n, 3);
    const struct { const essai::Image* image; bool masque; int min, max; } cas[] = {
        {&uni, false, 3, 11}, {&uni, true, 3, 11}, {&contrastee, false, 9, 7}, {&contrastee, true, 12, 11}};
    for (const auto& k : cas) {
        CDetecteur_colonies d(k.image->bgr.data(), n, n, 1, k.masque ? const_cast<unsigned char*>(masque.data()) : nullptr);
        // A second sweep reuses and clears the maps of the first.
        d.calcule_cartes(3, 11);
        d.calcule_cartes(k.min, k.max);
        const auto nul = [](double v) { return v == 0; };
        EXPECT_TRUE(std::all_of(d.m_carte_claire.begin(), d.m_carte_claire.end(), nul)) << k.min << ".." << k.max;
        EXPECT_TRUE(std::all_of(d.m_carte_sombre.begin(), d.m_carte_sombre.end(), nul));
        EXPECT_TRUE(std::all_of(d.m_taille_claire.begin(), d.m_taille_claire.end(), [](int v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(d.m_taille_sombre.begin(), d.m_taille_sombre.end(), [](int v) { return v == 0; }));
    }
}

// Brighter in two planes of three is bright; brighter in one only is dark.
TEST(Cartes, PolarityFollowsTheMajorityOfThePlanes)
{
    const int n = 48;
    const struct { int r, g, b; bool claire; } cas[] = {
        {230, 200, 160, true}, {230, 200, 40, true}, {230, 60, 40, false}, {60, 50, 40, false}};
    for (const auto& k : cas) {
        essai::Image im(n, n, 150, 120, 90);
        // No noise: inside the disc the spread is 0 and nothing is recorded.
        im.disque(24, 24, 4, k.r, k.g, k.b);
        CDetecteur_colonies d(im.bgr.data(), n, n, 1, nullptr);
        d.calcule_cartes(3, 15);
        const int centre = 24 * n + 24;
        const auto& oui = k.claire ? d.m_carte_claire : d.m_carte_sombre;
        const auto& non = k.claire ? d.m_carte_sombre : d.m_carte_claire;
        EXPECT_GT(oui[centre], 256 * 0.5) << k.r << "," << k.g << "," << k.b;
        EXPECT_EQ(0.0, non[centre]);
        const int taille = (k.claire ? d.m_taille_claire : d.m_taille_sombre)[centre];
        EXPECT_GE(taille, 5);
        EXPECT_LE(taille, 11);
    }
}

TEST(Cartes, MapsDoNotDependOnTheNumberOfThreads)
{
    // Large enough for the sweep to share its rows among threads.
    const int n = 200;
    const essai::Image im = essai::image_contrastee(n, n, 21);
    const auto masque = essai::masque_cercle(n, n, 100, 100, 92);
    CDetecteur_colonies un(im.bgr.data(), n, n, 1, const_cast<unsigned char*>(masque.data()));
    CDetecteur_colonies plusieurs(im.bgr.data(), n, n, 1, const_cast<unsigned char*>(masque.data()));
    {
        const threads_test::Nombre seul(1);
        un.calcule_cartes(3, 41);
    }
    {
        const threads_test::Nombre quatre(4);
        plusieurs.calcule_cartes(3, 41);
    }
    EXPECT_TRUE(un.m_carte_claire == plusieurs.m_carte_claire);
    EXPECT_TRUE(un.m_carte_sombre == plusieurs.m_carte_sombre);
    EXPECT_TRUE(un.m_taille_claire == plusieurs.m_taille_claire);
    EXPECT_TRUE(un.m_taille_sombre == plusieurs.m_taille_sombre);
}

// The widest vectors measure a row in blocks of eight columns, the last one
// moved back over the one before, and note only the pixels a side visits; the
// narrowest measure the visited pixels two by two. Every map must be the same
// to the bit, with and without a mask, on rows whose length is no multiple of
// eight.
TEST(Cartes, MapsDoNotDependOnTheVectorWidth)
{
    const int largeur = 203, hauteur = 61;
    const essai::Image im = essai::image_contrastee(largeur, hauteur, 17);
    auto masque = essai::masque_cercle(largeur, hauteur, 101, 30, 70);
    for (const bool avec_masque : {false, true}) {
        SCOPED_TRACE(avec_masque ? "mask" : "no mask");
        unsigned char* m = avec_masque ? masque.data() : nullptr;
        CDetecteur_colonies large(im.bgr.data(), largeur, hauteur, 1, m);
        CDetecteur_colonies etroit(im.bgr.data(), largeur, hauteur, 1, m);
        large.calcule_cartes(3, 25);
        {
            const platform::VectorWidthCap deux(platform::VectorWidth::w2);
            etroit.calcule_cartes(3, 25);
        }
        EXPECT_TRUE(large.m_carte_claire == etroit.m_carte_claire);
        EXPECT_TRUE(large.m_carte_sombre == etroit.m_carte_sombre);
        EXPECT_TRUE(large.m_taille_claire == etroit.m_taille_claire);
        EXPECT_TRUE(large.m_taille_sombre == etroit.m_taille_sombre);
    }
}

// Outer boxes above 257 pixels a side sum their squares and the mask's counts
// through the high parts the integrals keep by blocks of pixels; the vector
// sweeps read eight or four neighbours at once, across a block's end. Every
// width of rows (blocks of 64, 8, 4 pixels, and single pixels on an odd width)
// and every vector width must give the maps of the view read pixel by pixel,
// on a picture bright enough for the squares' sums to pass 2^32 and the
// mask's counts 2^16 within the boxes.
TEST(Cartes, LargeBoxesGiveTheSameMapsAtEveryVectorWidth)
{
    // 2100 rows: the blocks are as long as the bound on the sums' growth
    // allows, not as the rows' width or the longest block do.
    for (const auto& [largeur, hauteur] : {std::pair{384, 360}, std::pair{296, 360}, std::pair{300, 360},
                                           std::pair{301, 360}, std::pair{320, 2100}})
        for (const bool avec_masque : {false, true}) {
            SCOPED_TRACE(testing::Message() << largeur << " x " << hauteur << (avec_masque ? " mask" : " no mask"));
            essai::Image im(largeur, hauteur, 235, 225, 215);
            im.disque(largeur * 0.5, hauteur * 0.5, 90, 160, 150, 140);
            im.disque(largeur * 0.45, hauteur * 0.55, 20, 250, 245, 240);
            im.bruite(5, 20);
            auto masque = essai::masque_cercle(largeur, hauteur, largeur / 2.0, hauteur / 2.0, 0.62 * hauteur);
            unsigned char* m = avec_masque ? masque.data() : nullptr;
            CDetecteur_colonies huit(im.bgr.data(), largeur, hauteur, 0, m);
            ASSERT_GT(huit.m_carres_vert[std::size_t(largeur) * hauteur - 1], somme_carres(1) << 32);
            huit.calcule_cartes(179, 195);
            const auto meme = [&huit](const CDetecteur_colonies& d) {
                EXPECT_TRUE(huit.m_carte_claire == d.m_carte_claire);
                EXPECT_TRUE(huit.m_carte_sombre == d.m_carte_sombre);
                EXPECT_TRUE(huit.m_taille_claire == d.m_taille_claire);
                EXPECT_TRUE(huit.m_taille_sombre == d.m_taille_sombre);
            };
            for (const platform::VectorWidth cap : {platform::VectorWidth::w4, platform::VectorWidth::w2}) {
                CDetecteur_colonies etroit(im.bgr.data(), largeur, hauteur, 0, m);
                const platform::VectorWidthCap plafond(cap);
                etroit.calcule_cartes(179, 195);
                meme(etroit);
            }
            // The largest side is noted somewhere, the next one too.
            for (const int cote : {195, 187})
                EXPECT_TRUE(std::count(huit.m_taille_claire.begin(), huit.m_taille_claire.end(), cote) +
                                std::count(huit.m_taille_sombre.begin(), huit.m_taille_sombre.end(), cote) >
                            0)
                    << cote;
        }
}

// The engine makes one detector over for pictures of other sizes (the half
// picture, then the whole one, count after count): the planes, integrals,
// maps and detected colonies must be those of a new detector on the picture,
// whether the storage shrinks or grows (here into storage reserved for the
// larger picture beforehand, as the engine does), and a sweep's maps of the
// other size must not be taken for this picture's.
TEST(Cartes, DetectorMadeOverForAnotherSizeIsANewOne)
{
    const auto image = [](int n) {
        const essai::Image im = essai::image_contrastee(n, n, 31);
        CSimple_image_DIB dib(n, n, 24);
        std::copy(im.bgr.begin(), im.bgr.end(), dib.pixels());
        return dib;
    };
    const CSimple_image_DIB petite = image(90), grande = image(160);
    auto masque_petite = essai::masque_cercle(90, 90, 45, 45, 40);
    auto masque_grande = essai::masque_cercle(160, 160, 80, 80, 74);
    const auto detecte = [](CDetecteur_colonies& d, int n) {
        std::vector<unsigned char> sortie(std::size_t(n) * n);
        d.detecte_colonies(sortie.data(), 0, 55, 50.0, true, {});
        return sortie;
    };
    struct Etape {
        const CSimple_image_DIB& image;
        unsigned char* masque;
        int mode;
    };
    const Etape etapes[] = {{grande, masque_grande.data(), 1}, {petite, masque_petite.data(), 0},
                            {grande, nullptr, 1}, {petite, masque_petite.data(), 1}};
    CDetecteur_colonies refait(petite, 1, masque_petite.data(), std::size_t(160) * 160);
    refait.calcule_cartes(3, 21);
    for (const Etape& e : etapes) {
        const int n = e.image.largeur();
        SCOPED_TRACE(n);
        refait.prepare(e.image, e.mode, e.masque);
        EXPECT_TRUE(refait.m_carte_claire.empty()) << "maps of the last sweep kept";
        CDetecteur_colonies neuf(e.image, e.mode, e.masque);
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(n) * n; ++i)
            ASSERT_EQ(neuf.valeur_plan(1, i), refait.valeur_plan(1, i)) << i;
        EXPECT_TRUE(neuf.m_somme_bleu == refait.m_somme_bleu);
        EXPECT_EQ(neuf.m_carres_rouge[std::size_t(n) * n - 1], refait.m_carres_rouge[std::size_t(n) * n - 1]);
        EXPECT_TRUE(neuf.m_integrale_masque == refait.m_integrale_masque);
        neuf.calcule_cartes(3, 21);
        refait.calcule_cartes(3, 21);
        EXPECT_TRUE(neuf.m_carte_claire == refait.m_carte_claire);
        EXPECT_TRUE(neuf.m_taille_sombre == refait.m_taille_sombre);
        EXPECT_EQ(detecte(neuf, n), detecte(refait, n));
    }
}

} // namespace
