// Distance rescoring, size search, radial profile and disc sums.

#include "analysis/detecteur/detecteur_colonies.h"
#include "tests/analysis/detecteur/image_test.h"
#include "tests/analysis/detecteur/reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

int exterieur(int c)
{
    int b = int(c * std::sqrt(2.0));
    return b % 2 == 0 ? b + 1 : b;
}

// A bright disc of radius 8 on a textured background, in the middle of a
// 96-pixel picture.
struct Disque {
    static constexpr int n = 96;
    essai::Image image{n, n, 150, 120, 90};
    std::vector<unsigned char> masque = std::vector<unsigned char>(n * n, 1);
    Disque()
    {
        image.disque(48, 48, 8, 235, 220, 200);
        image.bruite(4, 8);
    }
};

TEST(Mesures, DistanceRescoringByTheDiscContrastOfTheMatchingSize)
{
    Disque sc;
    CDetecteur_colonies d(sc.image.bgr.data(), Disque::n, Disque::n, 1, nullptr);
    d.calcule_cartes(5, 21);
    const int n = Disque::n;
    std::vector<int> valeurs(n * n, 0);
    const int centre = 48 * n + 48, bord_gauche = 48 * n + 6, coin = 1 * n + 1, petit = 10 * n + 10;
    // 41 per pixel step: 533 is 13 steps, side (26 x 0.935 = 24.3) -> 25.
    valeurs[centre] = 533;
    valeurs[bord_gauche] = 533;
    valeurs[coin] = 533;
    valeurs[petit] = 82; // side 3, below the smallest swept side
    valeurs[20 * n + 20] = 0;

    d.m_mode_polarite = 0;
    std::vector<int> claires = valeurs;
    d.note_distances(claires.data());
    double t[3];
    const double z = d.contraste(centre, 25, exterieur(25), true, t[0], t[1], t[2]);
    ASSERT_GT(z, 0.22);
    EXPECT_EQ(int(256 * z + 0.5) + 1, claires[centre]);
    EXPECT_EQ(3, claires[petit]);
    EXPECT_EQ(0, claires[20 * n + 20]);
    // At column 6 the outer side 35 overhangs by 12 and shrinks to 11, not
    // larger than 25: the pixel keeps the lowest height.
    EXPECT_EQ(1, claires[bord_gauche]);
    EXPECT_EQ(1, claires[coin]);

    d.m_mode_polarite = 1;
    std::vector<int> sombres = valeurs;
    d.note_distances(sombres.data());
    EXPECT_EQ(1, sombres[centre]) << "a bright object scores 1 for dark colonies";
    EXPECT_EQ(3, sombres[petit]);
}

TEST(Mesures, DistanceRescoringShrinksTheWindowAtTheEdge)
{
    Disque sc;
    const int n = Disque::n;
    CDetecteur_colonies d(sc.image.bgr.data(), n, n, 1, nullptr);
    d.calcule_cartes(3, 9);
    // 205 is 5 steps: side 9, outer 13 (half 6). At column 6 the window and
    // the column before it need column -1, at column 90 column 96: overhang
    // 1, outer side 11.
    for (int x : {6, 90}) {
        std::vector<int> valeurs(n * n, 0);
        const int i = 40 * n + x;
        valeurs[i] = 205;
        for (int mode : {0, 1}) {
            d.m_mode_polarite = mode;
            std::vector<int> v = valeurs;
            d.note_distances(v.data());
            double t[3];
            const double z = d.contraste(i, 9, 11, true, t[0], t[1], t[2]);
            const int positifs = (t[0] > 0) + (t[1] > 0) + (t[2] > 0);
            const bool meme = mode == 0 ? positifs >= 2 : positifs < 2;
            EXPECT_EQ(meme ? int(256 * z + 0.5) + 1 : 1, v[i]) << "column " << x << " polarity " << mode;
        }
    }
}

TEST(Mesures, SizeSearchFindsTheDiscDiameter)
{
    Disque sc;
    CDetecteur_colonies d(sc.image.bgr.data(), Disque::n, Disque::n, 1, nullptr);
    int taille = -1;
    double score = -1, interieur[3], anneau[3];
    d.cherche_taille(48, 48, 3, 61, true, taille, score, interieur, anneau);
    EXPECT_GT(score, 0.35);
    EXPECT_GE(taille, 14);
    EXPECT_LE(taille, 19);
    // Means of the logarithmic planes: the disc's red is near 250, the
    // background's near 230.
    EXPECT_GT(interieur[0], anneau[0] + 5);
    EXPECT_GT(anneau[0], 200);

    // Nothing to find on a plain picture; at the picture's corner no window fits.
    essai::Image uni(40, 40, 120, 120, 120);
    CDetecteur_colonies plat(uni.bgr.data(), 40, 40, 1, nullptr);
    plat.cherche_taille(20, 20, 3, 31, true, taille, score, interieur, anneau);
    EXPECT_EQ(0, taille);
    EXPECT_EQ(0.0, score);
    d.cherche_taille(0, 0, 3, 61, true, taille, score, interieur, anneau);
    EXPECT_EQ(0, taille);
    EXPECT_EQ(0.0, interieur[0]);
}

TEST(Mesures, RadialProfileFindsTheDiscAndItsVisibleShare)
{
    Disque sc;
    const int n = Disque::n;
    CDetecteur_colonies d(sc.image.bgr.data(), n, n, 1, sc.masque.data());
    int diametre = -1;
    double score = -1, fraction = -1, interieur[3], anneau[3];
    d.profil_radial(48, 48, 6, 60, {}, true, nullptr, diametre, score, fraction, interieur, anneau);
    EXPECT_GE(diametre, 14);
    EXPECT_LE(diametre, 18);
    EXPECT_GT(score, 0.5);
    EXPECT_NEAR(1.0, fraction, 0.2);
    const double fraction_seule = fraction;
    EXPECT_GT(interieur[0], anneau[0]);

    // With a neighbour centre 12 pixels to the right, the pixels nearer to it
    // leave the profile: the disc is the same, but about a quarter of its
    // circle is hidden.
    const std::vector<CPoint> voisin{{60, 48}};
    int diametre_voisin = -1;
    d.profil_radial(48, 48, 6, 60, voisin, true, nullptr, diametre_voisin, score, fraction, interieur, anneau);
    EXPECT_NEAR(diametre, diametre_voisin, 2);
    EXPECT_GT(fraction, 0.6);
    EXPECT_LT(fraction, 0.9);

    // A neighbour's halo given by its radius hides what lies within it.
    const std::vector<CPoint> loin{{48, 60}};
    const std::vector<double> rayon{9};
    d.profil_radial(48, 48, 6, 60, loin, false, &rayon, diametre_voisin, score, fraction, interieur, anneau);
    EXPECT_NEAR(diametre, diametre_voisin, 2);
    EXPECT_LT(fraction, fraction_seule - 0.1);

    // Too close to the edge for the smallest diameter.
    d.profil_radial(3, 48, 10, 60, {}, true, nullptr, diametre, score, fraction, interieur, anneau);
    EXPECT_EQ(0, diametre);
    EXPECT_EQ(0.0, score);
    EXPECT_EQ(0.0, fraction);
}

// Count and plane sums of the mask pixels of the disc that replaces the
// square of side g, enumerated offset by offset.
reference::Sommes disque_direct(const reference::Scene& sc, int x, int y, int g)
{
    const int d = (g - 1) / 2;
    const double e = g == 5 ? 5.0 : 1.14387 * d * d;
    const int r = int(1.06952 * d), f = int(std::sqrt(e / 2));
    reference::Sommes s;
    const int etendue = std::max(r, d);
    for (int j = -etendue; j <= etendue; ++j)
        for (int i = -etendue; i <= etendue; ++i) {
            const int m = std::max(std::abs(i), std::abs(j));
            const double r2 = double(i * i + j * j);
            const bool carre = m <= d;
            const bool sort = m > f && carre && r2 > e;
            const bool entre = m > f && !carre && m <= r && r2 <= e;
            if (!((carre && !sort) || entre) || !sc.compte(x + i, y + j))
                continue;
            s.n += 1;
            for (int p = 0; p < 3; ++p)
                s.s[p] += sc.valeur(p, x + i, y + j);
        }
    return s;
}

TEST(Mesures, DiscSumsEqualTheSumsOverTheDiscPixels)
{
    const int n = 96;
    const essai::Image im = essai::image_contrastee(n, n, 17);
    const auto masque = essai::masque_cercle(n, n, 47.5, 47.5, 40);
    CDetecteur_colonies d(im.bgr.data(), n, n, 1, const_cast<unsigned char*>(masque.data()));
    const reference::Scene sc(im.bgr.data(), n, n, 1, masque);
    // The side is the largest that fits (from the distance to the edge), at
    // most cote_max; large sides reach beyond the square.
    const struct { int x, y, cote_max; } cas[] = {
        {48, 48, 7}, {48, 48, 5}, {48, 48, 33}, {48, 48, 41}, {48, 48, 200}, {20, 30, 200}, {12, 60, 41}, {80, 85, 200}};
    for (const auto& k : cas) {
        int g = std::min({k.x, k.y, n - k.x - 1, n - k.y - 1});
        g = int(int((2 * g + 1) / std::sqrt(2.0)) / 1.06952);
        g = std::min(g % 2 == 0 ? g + 1 : g, k.cote_max);
        const reference::Sommes attendu = disque_direct(sc, k.x, k.y, g);
        double nombre, rouge, vert, bleu;
        d.sommes_disque(k.y * n + k.x, k.cote_max, nombre, rouge, vert, bleu);
        EXPECT_EQ(attendu.n, nombre) << k.x << "," << k.y << " side " << g;
        EXPECT_EQ(attendu.s[0], rouge);
        EXPECT_EQ(attendu.s[1], vert);
        EXPECT_EQ(attendu.s[2], bleu);
    }
}

} // namespace
