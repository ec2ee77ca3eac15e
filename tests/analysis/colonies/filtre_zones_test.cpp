// Elongated-zone filter: streaks lying across the radius (along the rim or a
// spiral track), repeated around the outer part of the plate, are removed;
// other zones are kept.

#include "analysis/colonies/analyse_colonies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int cote = 400;  // outer part: mean distance above 0.39 * 400 = 156

struct Zones {
    LargeVector<int> z = LargeVector<int>(cote * cote, 0);
    int suivante = 1;

    // Pixels within `demi_largeur` of the segment between two points.
    int segment(double x0, double y0, double x1, double y1, double demi_largeur)
    {
        const int e = suivante++;
        const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
        const int xa = std::max(1, static_cast<int>(std::min(x0, x1) - demi_largeur - 1));
        const int xb = std::min(cote - 2, static_cast<int>(std::max(x0, x1) + demi_largeur + 1));
        const int ya = std::max(1, static_cast<int>(std::min(y0, y1) - demi_largeur - 1));
        const int yb = std::min(cote - 2, static_cast<int>(std::max(y0, y1) + demi_largeur + 1));
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0, 1.0);
                if (std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= demi_largeur)
                    z[y * cote + x] = e;
            }
        return e;
    }
    // A streak along the radius at angle a (degrees), from r0 to r1.
    int radiale(double a, double r0, double r1)
    {
        const double c = std::cos(a * std::numbers::pi / 180), s = std::sin(a * std::numbers::pi / 180);
        return segment(200 + r0 * c, 200 + r0 * s, 200 + r1 * c, 200 + r1 * s, 1.0);
    }
    // A streak across the radius at angle a (degrees) and radius r.
    int tangentielle(double a, double r, double demi_longueur)
    {
        const double c = std::cos(a * std::numbers::pi / 180), s = std::sin(a * std::numbers::pi / 180);
        return segment(200 + r * c - demi_longueur * s, 200 + r * s + demi_longueur * c,
                       200 + r * c + demi_longueur * s, 200 + r * s - demi_longueur * c, 1.0);
    }
    int pixel(int x, int y)
    {
        z[y * cote + x] = suivante;
        return suivante++;
    }
    bool present(int e) const { return std::find(z.begin(), z.end(), e) != z.end(); }
};

struct Plaque {
    Zones zones;
    std::vector<int> trainees;  // 36 streaks across the radius, every 10 degrees
    int ronde = 0, radiale = 0, interieure = 0, point_exterieur = 0;

    explicit Plaque(int points)
    {
        for (int i = 0; i < 36; ++i)
            trainees.push_back(zones.tangentielle(10 * i, 175, 6));
        ronde = zones.segment(200 + 175 * std::cos(0.09), 200 + 175 * std::sin(0.09),
                              200 + 175 * std::cos(0.09), 200 + 175 * std::sin(0.09) + 0.01, 3.0);
        radiale = zones.radiale(95, 169, 181);
        interieure = zones.tangentielle(45, 100, 6);
        point_exterieur = zones.pixel(200, 380);
        // Single pixels on a grid in the middle of the plate.
        for (int i = 0; i < points; ++i)
            zones.pixel(120 + 3 * (i % 50), 150 + 3 * (i / 50));
    }

    // Runs the filter in the given mode; returns the zones count after it.
    int filtre(CAnalyse_colonies& a, int mode)
    {
        a.m_largeur = cote;
        a.m_hauteur = cote;
        a.m_mode_forme = mode;
        int n = zones.suivante;
        a.filtre_zones_allongees(zones.z, n, nullptr, nullptr);
        return n;
    }
};

TEST(FiltreZonesAllongees, RemovesRepeatedRadialStreaksOfTheOuterPart)
{
    Plaque p(10);
    const int avant = p.zones.suivante;
    CAnalyse_colonies a;
    // Scores of one streak: elongated, its short axis along the radius,
    // repeated 35 times around the plate (capped at 15, scaled to 10).
    const int n = p.filtre(a, 1);
    const size_t t = static_cast<size_t>(p.trainees[3] - 1);
    EXPECT_GT(a.m_score_allongement[t], 3.9);
    EXPECT_GT(a.m_score_orientation[t], 9.0);
    EXPECT_DOUBLE_EQ(a.m_repetitions[t], 10.0);
    EXPECT_GE(a.m_score_total[t], 24.0);

    EXPECT_EQ(n, avant - 36);
    // Kept zones are renumbered 1, 2, ... in their old order.
    EXPECT_TRUE(p.zones.present(1));
    EXPECT_TRUE(p.zones.present(n - 1));
    EXPECT_FALSE(p.zones.present(n));
    // The round blob, the radial streak and the inner streak keep their
    // pixels (renumbered 1, 2, 3 after the removed streaks).
    auto pixels = [&](int e) { return std::count(p.zones.z.begin(), p.zones.z.end(), e); };
    EXPECT_EQ(pixels(1), a.m_pixels_zone[static_cast<size_t>(p.ronde - 1)]);
    EXPECT_EQ(pixels(2), a.m_pixels_zone[static_cast<size_t>(p.radiale - 1)]);
    EXPECT_EQ(pixels(3), a.m_pixels_zone[static_cast<size_t>(p.interieure - 1)]);
    EXPECT_EQ(pixels(4), 1);

    // A one-pixel zone has no shape scores.
    const size_t u = static_cast<size_t>(p.point_exterieur - 1);
    EXPECT_EQ(a.m_score_allongement[u], 0.0);
    EXPECT_EQ(a.m_score_orientation[u], 0.0);
    EXPECT_EQ(a.m_score_etendue[u], 0.0);
}

TEST(FiltreZonesAllongees, ManyZonesInModeTwo)
{
    struct Cas {
        int points;
        int mode;
        int retirees;
    };
    // Mode 2 keeps everything from 450 zones on; from 150 it uses its own
    // candidate test, which still takes the streaks.
    for (const Cas c : {Cas{500, 2, 0}, Cas{500, 1, 36}, Cas{200, 2, 36}, Cas{10, 2, 36}}) {
        Plaque p(c.points);
        const int avant = p.zones.suivante;
        CAnalyse_colonies a;
        EXPECT_EQ(p.filtre(a, c.mode), avant - c.retirees) << c.points << " mode " << c.mode;
    }
}

}  // namespace

namespace {

TEST(FiltreZonesAllongees, RepetitionsFromTheDetectorMaps)
{
    // One short thin streak across the radius: no spread score, so only
    // repetitions make it a candidate. The response map shows strong small
    // seeds at the 35 other angles of its radius.
    struct Cas {
        int taille_germes;
        bool retiree;
    };
    for (const Cas c : {Cas{0, true}, Cas{7, true}, Cas{8, false}}) {
        Zones zones;
        const int trainee = zones.tangentielle(0, 175, 4);
        std::vector<float> reponse(cote * cote, 0.0f);
        std::vector<std::int16_t> taille(cote * cote, std::int16_t(c.taille_germes));
        for (int i = 1; i < 36; ++i) {
            const double a = i * std::numbers::pi / 18;
            const int x = 200 + static_cast<int>(std::lround(175 * std::cos(a)));
            const int y = 200 + static_cast<int>(std::lround(175 * std::sin(a)));
            reponse[y * cote + x] = 150.5f;
        }
        CAnalyse_colonies a;
        a.m_largeur = cote;
        a.m_hauteur = cote;
        a.m_mode_forme = 1;
        int n = zones.suivante;
        a.filtre_zones_allongees(zones.z, n, reponse.data(), taille.data());
        const size_t t = static_cast<size_t>(trainee - 1);
        EXPECT_LT(a.m_score_etendue[t], 3.0);
        EXPECT_DOUBLE_EQ(a.m_repetitions[t], c.taille_germes < 8 ? 15.0 : 0.0);
        EXPECT_EQ(n, c.retiree ? 1 : 2) << c.taille_germes;
        EXPECT_EQ(zones.present(trainee), !c.retiree);
    }
}

}  // namespace
