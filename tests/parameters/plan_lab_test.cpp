// The Lab colour plane: mapping, reference colours, gamut outline, paint.

#include "analysis/colonies/analyse_colonies.h"
#include "analysis/image/espaces_couleur.h"
#include "parameters/couleurs/color_lab.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/recording_dc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

namespace {

TEST(PlanLab, PixelsAndValuesAtTheCornersAndTheCentre)
{
    struct Cas {
        int W, H, x, y;
        double a, b;
    } const cas[] = {
        {148, 148, 0, 0, -55, -81},
        {148, 148, 148, 148, 93, 67},
        {148, 148, 74, 74, 19, -7},
        {160, 150, 0, 0, -55, -81},
        {160, 150, 160, 150, 93, 67},
        {160, 150, 80, 75, 19, -7},
    };
    for (const Cas& c : cas) {
        const PointAB v = valeur_pixel_lab(c.x, c.y, c.W, c.H);
        EXPECT_DOUBLE_EQ(v.a, c.a);
        EXPECT_DOUBLE_EQ(v.b, c.b);
        EXPECT_EQ(pixel_valeur_lab({c.a, c.b}, c.W, c.H), CPoint(c.x, c.y));
    }
    // The neutral point of a 160 x 150 plane: 55 x 160 / 148 = 59.46 and
    // 81 x 150 / 148 = 82.09, rounded.
    EXPECT_EQ(pixel_valeur_lab({0, 0}, 160, 150), CPoint(59, 82));
    EXPECT_DOUBLE_EQ(rayon_pixels_lab(29.6, 150), 30.0);
}

TEST(PlanLab, ReferenceColoursAreBroughtToLightnessFifty)
{
    struct Cas {
        COLORREF couleur;
        COLORREF a_l50;
    } const cas[] = {
        {RGB(255, 255, 255), RGB(47, 47, 47)},
        {RGB(255, 0, 0), RGB(221, 0, 0)},
        {RGB(0, 255, 0), RGB(0, 66, 0)},
        {RGB(200, 160, 40), RGB(59, 47, 12)},
        {RGB(0, 0, 40), RGB(0, 0, 255)},     // dark saturated: clamped
        {RGB(10, 0, 60), RGB(73, 0, 255)},   // blue past 255
        {RGB(0, 0, 0), RGB(0, 0, 0)},        // black: no division by zero
    };
    for (const Cas& c : cas)
        EXPECT_EQ(couleur_a_l50(c.couleur), c.a_l50) << std::hex << c.couleur;
    // Unclamped, the scaled colour lies on the plane that is shown.
    for (COLORREF c : {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(200, 160, 40), RGB(30, 90, 200)})
        EXPECT_NEAR(rgb_vers_lab(couleur_a_l50(c)) & 0xFF, 50, 1) << std::hex << c;

    struct Point {
        COLORREF couleur;
        PointAB ab;
        CPoint pixel;  // on a 148 x 148 plane: a* + 55, b* + 81
    } const points[] = {
        {RGB(0, 0, 0), {0, 0}, {55, 81}},            // black: the origin, no division by zero
        {RGB(255, 255, 255), {0, 0}, {55, 81}},
        {RGB(255, 0, 0), {76, 64}, {131, 145}},
        {RGB(0, 255, 0), {-54, 53}, {1, 134}},
        {RGB(255, 255, 0), {-12, 55}, {43, 136}},
        {RGB(0, 0, 255), {79, -107}, {134, -25}},    // outside the plane shown (truncation toward 0)
        {RGB(0, 0, 40), {79, -107}, {134, -25}},     // clamped: the same point as pure blue
    };
    for (const Point& p : points) {
        EXPECT_EQ(point_ab_couleur(p.couleur), p.ab) << std::hex << p.couleur;
        EXPECT_EQ(pixel_valeur_lab(point_ab_couleur(p.couleur), 148, 148), p.pixel) << std::hex << p.couleur;
    }
}

TEST(PlanLab, ToleranceRadiusOfTheSensitivity)
{
    const std::pair<int, double> cas[] = {
        {1, 3.4778432506881014}, {31, 17.095147200896236}, {32, 17.737768332439128},
        {50, 28.980276418692956}, {100, 97.05835210448599}};
    for (auto [s, r] : cas)
        EXPECT_NEAR(tolerance_couleur(s), r, 1e-12) << s;
}

TEST(PlanLab, AddingAndRemovingKeepColoursAndPointsInStep)
{
    CColorLab plan;
    plan.ajoute_couleur(RGB(255, 0, 0));
    plan.ajoute_couleur(RGB(0, 255, 0));
    plan.ajoute_couleur(RGB(255, 0, 0));
    plan.m_liste_ab[2] = {1, 2};  // tell the two red points apart
    plan.supprime_couleur(RGB(255, 0, 0));
    ASSERT_EQ(plan.m_liste_couleurs, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(255, 0, 0)}));
    ASSERT_EQ(plan.m_liste_ab.size(), 2u);
    EXPECT_EQ(plan.m_liste_ab[0], point_ab_couleur(RGB(0, 255, 0)));
    EXPECT_EQ(plan.m_liste_ab[1], (PointAB{1, 2}));
    plan.supprime_couleur(RGB(1, 2, 3));
    EXPECT_EQ(plan.m_liste_couleurs.size(), 2u);
    EXPECT_EQ(plan.m_liste_ab.size(), 2u);
}

TEST(PlanLab, RemovingAnAbsentColourStillRepaints)
{
    QWidget hote;
    hote.resize(200, 200);
    CWnd parent(&hote);
    CColorLab plan;
    plan.Create(CRect(0, 0, 80, 80), &parent, 2433);
    hote.show();
    int peintures = 0;
    struct Compteur : QObject {
        int* n;
        explicit Compteur(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } compteur(&peintures);
    plan.widget()->installEventFilter(&compteur);
    QApplication::processEvents();
    peintures = 0;
    plan.supprime_couleur(RGB(1, 2, 3));
    QApplication::processEvents();
    EXPECT_GE(peintures, 1);
    plan.widget()->removeEventFilter(&compteur);
}

TEST(PlanLab, OutlineHoldsTheDisplayableColours)
{
    const int W = 160, H = 150;
    std::vector<COLORREF> pixels(static_cast<size_t>(W * H));
    CPlanLab::CRegion region(W, H);
    const int k = H / 15;
    ASSERT_EQ(region.table().size(), static_cast<size_t>(2 * k + 4));
    CPlanLab::CRegion temoin(W, H);
    CPlanLab::calcule_fond(
        W, H, [&](int x, int y, COLORREF c) { pixels[static_cast<size_t>(y * W + x)] = c; }, region);
    EXPECT_TRUE(region.table().empty());  // freed once the region exists
    const auto& poly = region.points;
    ASSERT_EQ(poly.size(), static_cast<size_t>(2 * k + 4));
    EXPECT_EQ(region.fill_mode, ALTERNATE);

    // The corner (a* = -55, b* = -81) has no screen colour, the neutral point has.
    EXPECT_EQ(pixels[0], GRIS_HORS_GAMUT);
    const CPoint neutre = pixel_valeur_lab({0, 0}, W, H);
    EXPECT_NE(pixels[static_cast<size_t>(neutre.y * W + neutre.x)], GRIS_HORS_GAMUT);
    const auto dedans = [&poly](double x, double y) {
        bool d = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
            if ((poly[i].y > y) != (poly[j].y > y) &&
                x < static_cast<double>(poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
                d = !d;
        return d;
    };
    EXPECT_TRUE(dedans(neutre.x + 0.5, neutre.y + 0.5));
    EXPECT_FALSE(dedans(0.5, 0.5));
    // Every entry was reached by a transition: none kept its start value.
    for (const CPoint& p : poly)
        EXPECT_FALSE(p == CPoint(9999, 9999));
    // Most pixels inside the outline are displayable, most outside are not.
    int dedans_gris = 0, dedans_total = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (dedans(x + 0.5, y + 0.5)) {
                ++dedans_total;
                dedans_gris += pixels[static_cast<size_t>(y * W + x)] == GRIS_HORS_GAMUT;
            }
    EXPECT_GT(dedans_total, W * H / 4);
    EXPECT_LT(dedans_gris, dedans_total / 20);
}

TEST(PlanLab, TransitionsOfTheTopAndTheEdgesGoToTheirEntries)
{
    CPlanLab::CRegion r(100, 60);  // k = 4, m = 3, n = 12
    r.ajoute_transition(true, 20, 0);   // first entry: top left
    r.ajoute_transition(false, 70, 0);  // top right
    r.ajoute_transition(false, 72, 5);  // later exit further right wins
    r.ajoute_transition(true, 15, 15);  // left edge, row 15: index n - 2
    r.ajoute_transition(false, 80, 30); // right edge, row 30: index 2
    r.ajoute_transition(false, 60, 50); // bottom right (y > H - 15)
    r.ajoute_transition(true, 10, 45);  // left edge, row 45: index 12 - 1 - 3 = 8
    const auto& t = r.table();
    EXPECT_EQ(t[11], CPoint(19, -1));
    EXPECT_EQ(t[0], CPoint(72, 4));
    EXPECT_EQ(t[10], CPoint(14, 15));
    EXPECT_EQ(t[2], CPoint(79, 30));
    EXPECT_EQ(t[4], CPoint(60, 51));
    EXPECT_EQ(t[5], CPoint(60, 51));
    EXPECT_EQ(t[8], CPoint(9, 45));
    EXPECT_EQ(t[1], CPoint(0, 0));  // never reached: start value
    EXPECT_EQ(t[9], CPoint(9999, 9999));
}

TEST(PlanLab, PaintCutsOverlappingZonesAndSurvivesAFailedBackground)
{
    CColorLab plan;
    plan.m_rayon_tolerance = tolerance_couleur(50);
    plan.ajoute_couleur(RGB(200, 60, 40));
    plan.ajoute_couleur(RGB(200, 90, 40));
    plan.ajoute_couleur(RGB(40, 90, 200));
    const auto zones = plan.zones(160, 150);
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_FALSE(zones[0].contour().empty());  // the two reds overlap
    EXPECT_FALSE(zones[1].contour().empty());
    EXPECT_TRUE(zones[2].contour().empty());   // the blue stands alone

    // Same point twice: never cut against each other.
    CColorLab double_point;
    double_point.m_rayon_tolerance = 20;
    double_point.ajoute_couleur(RGB(200, 60, 40));
    double_point.ajoute_couleur(RGB(200, 60, 40));
    for (const CDisque_zone& z : double_point.zones(160, 150))
        EXPECT_TRUE(z.contour().empty());

    // No room yet (a control before its layout): no background can be made.
    RecordingDC dc;
    plan.OnPaint(dc, 0, 150);
    EXPECT_EQ(plan.derniere_erreur(), 1);
    EXPECT_EQ(plan.fond(), nullptr);
    EXPECT_GE(dc.de_forme(RecordingDC::Forme::arc).size(), 6u);  // zones still drawn

    CMemoryDC image(160, 150);
    plan.OnPaint(image, 160, 150);
    EXPECT_EQ(plan.derniere_erreur(), 0);
    ASSERT_NE(plan.fond(), nullptr);
    EXPECT_EQ(image.picture().pixelColor(0, 0), QColor(255, 255, 255));  // clipped away

    // A new size rebuilds the background.
    CMemoryDC petite(75, 78);
    plan.OnPaint(petite, 75, 78);
    EXPECT_EQ(plan.fond()->size(), QSize(75, 78));
}

} // namespace
