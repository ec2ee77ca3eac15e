// The steps of the detection on hand-made windows: region growth, contour
// smoothing, the wide-contrast check and the opposite-polarity rejection.

#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/detecteur/balayage.h"
#include "analysis/detecteur/detecteur_croissance.h"
#include "analysis/detecteur/germes_par_ligne.h"
#include "platform/core/vector_width.h"
#include "tests/analysis/detecteur/image_test.h"

#include <gtest/gtest.h>

#include <algorithm>

// Reaches the private steps of the detection.
struct AccesDetecteur {
    static int fait_croitre(const CDetecteur_colonies& d, int x, int y, int c, std::vector<int>& points)
    {
        detecteur::Croissance travail;
        travail.prepare(c + 2);
        return d.fait_croitre(x, y, c, false, points, travail);
    }
    static bool verifie_contraste_large(const CDetecteur_colonies& d, int x, int y, int c,
                                        const std::vector<CPoint>& germes)
    {
        detecteur::GermesParLigne par_ligne;
        par_ligne.prepare(germes, d.m_hauteur);
        return d.verifie_contraste_large(x, y, c, par_ligne);
    }
    static bool rejette_polarite_opposee(const CDetecteur_colonies& d, int x, int y, int c, int b, int polarite)
    {
        return d.rejette_polarite_opposee(x, y, c, b, d.lit_opposee(x, y, polarite));
    }
    static detecteur::Opposee lit_opposee(const CDetecteur_colonies& d, int x, int y, int polarite)
    {
        return d.lit_opposee(x, y, polarite);
    }
    static detecteur::Rejeu rejoue_pixel(const CDetecteur_colonies& d, int x, int y)
    {
        return d.rejoue_pixel(std::ptrdiff_t(y) * d.m_largeur + x, d.echelles(d.m_taille_min, d.m_taille_max));
    }
};

namespace {

constexpr int fond = 100, colonie = 200;

// Grey picture of the given width and height 40 with a colony painted by `dedans`.
template <typename F>
essai::Image image_grise(int largeur, F dedans)
{
    essai::Image im(largeur, 40, fond, fond, fond);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < largeur; ++x)
            if (dedans(x, y))
                im.pose(x, y, colonie, colonie, colonie);
    return im;
}

std::vector<CPoint> coordonnees(const std::vector<int>& points, int largeur)
{
    std::vector<CPoint> p;
    for (int i : points)
        p.emplace_back(i % largeur, i / largeur);
    return p;
}

TEST(Etapes, GrowthFollowsTheColonyAndGivesUpWhenItFillsTheWindow)
{
    // Seed side 5 (outer 7) at (20, 20).
    const struct {
        const char* nom;
        bool (*dedans)(int dx, int dy);
        int code;
        int pixels;
    } cas[] = {
        {"colony as large as the seed box", [](int dx, int dy) { return std::max(std::abs(dx), std::abs(dy)) <= 2; }, 0, 25},
        {"plus cross arms reaching the ring", [](int dx, int dy) { return std::max(std::abs(dx), std::abs(dy)) <= 2 || (dx == 0 && std::abs(dy) <= 3) || (dy == 0 && std::abs(dx) <= 3); }, 0, 29},
        {"smaller than the seed box", [](int dx, int dy) { return std::abs(dx) <= 1 && std::abs(dy) <= 1; }, 0, 9},
        // The ring keeps what is left of the background: 8 of 49 pixels is
        // not more than a sixth of the window, 9 is.
        {"fills all but 8 ring pixels", [](int dx, int dy) { return !(std::abs(dx) == 3 && std::abs(dy) >= 2); }, 3, 0},
        {"fills all but 9 ring pixels", [](int dx, int dy) { return !(std::abs(dx) == 3 && std::abs(dy) >= 2) && !(dx == 2 && dy == 3); }, 0, 40},
    };
    for (const auto& k : cas) {
        const essai::Image im = image_grise(40, [&](int x, int y) { return k.dedans(x - 20, y - 20); });
        CDetecteur_colonies d(im.bgr.data(), 40, 40, 0, nullptr);
        std::vector<int> points{-1};
        EXPECT_EQ(k.code, AccesDetecteur::fait_croitre(d, 20, 20, 5, points)) << k.nom;
        ASSERT_EQ(std::size_t(k.pixels), points.size()) << k.nom;
        for (const CPoint& p : coordonnees(points, 40))
            EXPECT_TRUE(k.dedans(p.x - 20, p.y - 20)) << k.nom << " " << p.x << "," << p.y;
    }
}

TEST(Etapes, ContourSmoothingOnlyOnPicturesWiderThan480)
{
    // A 5 x 5 colony with a one-pixel spur: smoothing peels the boundary and
    // gives back the pixels that still touch the colony. The four corners
    // touch only peeled pixels and go; the spur's base is no boundary pixel,
    // so the spur stays.
    const auto dedans = [](int x, int y) {
        const int dx = x - 20, dy = y - 20;
        return std::max(std::abs(dx), std::abs(dy)) <= 2 || (dx == 3 && dy == 0);
    };
    for (int largeur : {480, 481}) {
        const essai::Image im = image_grise(largeur, dedans);
        CDetecteur_colonies d(im.bgr.data(), largeur, 40, 0, nullptr);
        std::vector<int> points;
        ASSERT_EQ(0, AccesDetecteur::fait_croitre(d, 20, 20, 5, points));
        const std::vector<CPoint> p = coordonnees(points, largeur);
        const auto a = [&](int x, int y) { return std::find(p.begin(), p.end(), CPoint(x, y)) != p.end(); };
        if (largeur <= 480) {
            EXPECT_EQ(26u, p.size());
            EXPECT_TRUE(a(23, 20));
        } else {
            EXPECT_EQ(22u, p.size());
            EXPECT_TRUE(a(23, 20)) << "spur";
            EXPECT_FALSE(a(18, 18)) << "corner";
            EXPECT_FALSE(a(22, 22)) << "corner";
            EXPECT_TRUE(a(20, 18)) << "edge";
        }
    }
}

TEST(Etapes, WideContrastNeedsContrastOrTwoSeedsInTheRing)
{
    const essai::Image uni = image_grise(40, [](int, int) { return false; });
    const essai::Image tache = image_grise(40, [](int x, int y) { return std::abs(x - 20) <= 2 && std::abs(y - 20) <= 2; });
    CDetecteur_colonies plat(uni.bgr.data(), 40, 40, 0, nullptr);
    CDetecteur_colonies contraste(tache.bgr.data(), 40, 40, 0, nullptr);
    // Side 5: the ring runs from the 5 x 5 square to the 21 x 21 square.
    const std::vector<CPoint> aucun{{20, 20}}, un{{20, 20}, {28, 20}}, deux{{20, 20}, {28, 20}, {12, 25}},
        dedans{{20, 20}, {21, 21}, {22, 19}}, loin{{20, 20}, {31, 20}, {12, 31}};
    EXPECT_FALSE(AccesDetecteur::verifie_contraste_large(plat, 20, 20, 5, aucun)) << "plain window";
    EXPECT_FALSE(AccesDetecteur::verifie_contraste_large(plat, 20, 20, 5, un)) << "one seed in the ring";
    EXPECT_TRUE(AccesDetecteur::verifie_contraste_large(plat, 20, 20, 5, deux)) << "two seeds in the ring";
    EXPECT_FALSE(AccesDetecteur::verifie_contraste_large(plat, 20, 20, 5, dedans)) << "seeds in the inner square";
    EXPECT_FALSE(AccesDetecteur::verifie_contraste_large(plat, 20, 20, 5, loin)) << "seeds beyond the ring";
    EXPECT_TRUE(AccesDetecteur::verifie_contraste_large(contraste, 20, 20, 5, aucun)) << "a real colony";
    // Near the edge the ring shrinks to what the picture holds: at column 3
    // the outer side is 5, no ring is left.
    EXPECT_FALSE(AccesDetecteur::verifie_contraste_large(contraste, 3, 20, 5, aucun));
}

TEST(Etapes, OppositePolarityRejectsASeedWhoseRingLooksLikeTheOtherObjectsCore)
{
    // Bright seed of side 9 (outer 13) at (20, 20) on a dark object of size 3
    // whose core (side 1) is the brightest neighbour (21, 20) of the seed.
    const struct {
        const char* nom;
        int ecart;       // core colour minus ring colour, in each plane
        double note;     // dark score at the seed
        int taille;      // dark size at the seed
        bool rejete;
    } cas[] = {
        {"core like the ring", 9, 100, 3, true},       // 3 x 81 = 243 < 300
        {"core unlike the ring", 10, 100, 3, false},   // 300 is not below 300
        {"weak dark object", 0, 70, 3, false},         // score must exceed 70
        {"dark object not small enough", 0, 100, 7, false}, // 9 / 1.75 is not above 7
    };
    for (const auto& k : cas) {
        essai::Image im(40, 40, 120, 110, 100);
        im.pose(21, 20, 120 + k.ecart, 110 + k.ecart, 100 + k.ecart);
        CDetecteur_colonies d(im.bgr.data(), 40, 40, 0, nullptr);
        d.calcule_cartes(3, 5);
        std::fill(d.m_carte_claire.begin(), d.m_carte_claire.end(), 0.0);
        d.m_carte_claire[20 * 40 + 21] = 500;
        d.m_carte_sombre[20 * 40 + 20] = k.note;
        d.m_taille_sombre[20 * 40 + 20] = k.taille;
        EXPECT_EQ(k.rejete, AccesDetecteur::rejette_polarite_opposee(d, 20, 20, 9, 13, 0)) << k.nom;
    }
}

// A sweep that keeps one polarity's maps measures the other's at a seed by
// sweeping its pixel again (and its own sides where it keeps none): at every
// pixel, with or without a dish mask and at every vector width, that gives
// each polarity's score and side as the maps of a sweep of both hold them (its sparse sides visit a pixel by
// both polarities' scores, so a slip shows as another side).
TEST(Etapes, TheOtherPolaritySweptAgainAtAPixelIsWhatItsMapsHold)
{
    const int w = 90, h = 80;
    essai::Image im(w, h, 120, 110, 100);
    // Bright halos with dark cores, and the reverse, over a noisy ground.
    im.disque(30, 30, 12, 200, 190, 180);
    im.disque(31, 30, 3, 40, 40, 40);
    im.disque(62, 48, 9, 30, 35, 40);
    im.disque(61, 49, 2, 230, 230, 230);
    im.disque(40, 62, 5, 170, 120, 90);
    im.bruite(11, 12);
    auto masque = essai::masque_cercle(w, h, 45, 40, 38);
    for (unsigned char* m : {static_cast<unsigned char*>(nullptr), masque.data()})
        for (const platform::VectorWidth largeur :
             {platform::VectorWidth::w8, platform::VectorWidth::w4, platform::VectorWidth::w2}) {
            const platform::VectorWidthCap plafond(largeur);
            CDetecteur_colonies deux(im.bgr.data(), w, h, 1, m);
            deux.calcule_cartes(3, 27);
            for (const int polarite : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "polarity " << polarite << (m ? ", mask" : "") << ", width "
                                                << int(largeur));
                CDetecteur_colonies une(im.bgr.data(), w, h, 1, m);
                une.calcule_cartes(3, 27, polarite);
                EXPECT_TRUE((polarite == 0 ? deux.m_carte_claire == une.m_carte_claire
                                           : deux.m_carte_sombre == une.m_carte_sombre));
                const auto& scores = polarite == 0 ? deux.m_carte_sombre : deux.m_carte_claire;
                const auto& cotes = polarite == 0 ? deux.m_taille_sombre : deux.m_taille_claire;
                int passes = 0;
                for (int y = 1; y < h - 1; ++y)
                    for (int x = 1; x < w - 1; ++x) {
                        const std::size_t i = std::size_t(y) * w + x;
                        const detecteur::Opposee refaite = AccesDetecteur::lit_opposee(une, x, y, polarite);
                        const detecteur::Opposee lue = AccesDetecteur::lit_opposee(deux, x, y, polarite);
                        ASSERT_EQ(scores[i], refaite.score) << x << "," << y;
                        ASSERT_EQ(cotes[i], refaite.cote) << x << "," << y;
                        ASSERT_EQ(lue.gx, refaite.gx);
                        ASSERT_EQ(lue.gy, refaite.gy);
                        // The kept polarity's, measured again, is its maps'.
                        const detecteur::Rejeu r = AccesDetecteur::rejoue_pixel(une, x, y);
                        const auto& gardees = polarite == 0 ? une.m_carte_claire : une.m_carte_sombre;
                        const auto& cotes_gardes = polarite == 0 ? une.m_taille_claire : une.m_taille_sombre;
                        ASSERT_EQ(gardees[i], r.score[polarite]) << x << "," << y;
                        ASSERT_EQ(cotes_gardes[i], r.cote[polarite]) << x << "," << y;
                        passes += refaite.score > 70;
                    }
                EXPECT_GT(passes, 0) << "the other polarity passes the check's score somewhere";
            }
        }
}

} // namespace
