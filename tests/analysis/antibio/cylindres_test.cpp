// Wells made with steel cylinders, standing and removed, and the numbering of
// the square 16-disc plate through the angle the live detection found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/antibio/algo_antibio.h"
#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/antibio/cylindres.h"
#include "analysis/boite/detection_boite.h"
#include "analysis/matrice/matrice_image.h"
#include "tests/support/synthetic_antibiogram.h"
#include "tests/support/dish_frames.h"

namespace {

// The tests draw synthetic plates whose disc centres are known exactly, run the search on them and
// hold each centre found to the true one. plaque_puits draws six wells or six cylinders, and
// ecarts pairs what was found with what was drawn. Most cases go through analyse_antibiogramme;
// the parallax and empty-range cases call the circle vote directly on gradients they prepare
// themselves. The square plate first passes through the box detection, whose state builds up over
// successive image_stable calls, and the angle found there then drives the numbering.
constexpr float ECHELLE_PUITS = 76;

// Six wells 8 mm wide, 20 mm from the centre of a 120 mm dish, on a 320-pixel
// picture of its middle 76 mm (the dish wall out of view).
synthetic::AntibiogramSpec plaque_puits(bool cylindres)
{
    synthetic::AntibiogramSpec s;
    s.size = 320;
    s.image_mm = ECHELLE_PUITS;
    s.dish_mm = 120;
    s.ring_mm = 20;
    s.source_mm = 8;
    // Six sources 60 degrees apart and shifted by 15 leave none straight above the centre. There
    // the numbering key jumps from 0 to a full turn, so one pixel of error could make the first
    // disc the last.
    s.ring_start_deg = 15;
    s.wells = !cylindres;
    s.cylinders = cylindres;
    s.zone_mm = {9, 10, 11, 9.5, 10.5, 12};
    return s;
}

// Distance from each found disc to the nearest true source; each source found once.
std::vector<double> ecarts(const synthetic::Antibiogram& a, const CDisque_antibiotique* d, int nombre)
{
    // Distances come back in the order of the discs, not of the sources. A source matched twice
    // fails the expectation but does not stop the loop, so the result still has one entry per
    // disc.
    std::vector<double> e;
    std::vector<int> vues;
    for (int i = 0; i < nombre; ++i) {
        double meilleur = 1e9;
        int s = -1;
        for (std::size_t k = 0; k < a.sources.size(); ++k) {
            const double dk = std::hypot(d[i].x - a.sources[k].x, d[i].y - a.sources[k].y);
            if (dk < meilleur) {
                meilleur = dk;
                s = static_cast<int>(k);
            }
        }
        EXPECT_EQ(std::count(vues.begin(), vues.end(), s), 0) << "source " << s << " found twice";
        vues.push_back(s);
        e.push_back(meilleur);
    }
    return e;
}

TEST(Cylindres, WellsFoundWithTheirCylindersAndWithout)
{
    for (const bool cylindres : {true, false}) {
        SCOPED_TRACE(cylindres ? "cylinders in place, method 2" : "cylinders removed, method 3");
        const synthetic::Antibiogram a = synthetic::make_antibiogram(plaque_puits(cylindres));
        ParametresAntibiogramme p;
        p.type_disque = cylindres ? 2 : 3;
        p.nb_antibiotiques = 6;
        // Must equal the image_mm the picture was drawn with, since the radius range in
        // millimetres becomes pixels through it.
        p.echelle = ECHELLE_PUITS;
        std::vector<CDisque_antibiotique> d(6);
        const ResultatAntibiogramme r = analyse_antibiogramme(a.image, p, BoiteDetectee{}, d.data());
        ASSERT_TRUE(r.methode_disponible);
        ASSERT_EQ(r.nombre, 6);
        // Both report the radius of the range: (3 rmax / 4 + rmin / 4), or its
        // floating form after method 3.
        EXPECT_EQ(r.rayon, cylindres ? rayon_cylindres(r.rmin, r.rmax, 1)
                                     : static_cast<int>((0.75 * r.rmax + 0.25 * r.rmin) + 0.5));
        // Within 2 pixels (0.5 mm) of the true centres.
        for (const double e : ecarts(a, d.data(), r.nombre))
            EXPECT_LE(e, 2.0);
        // Numbered clockwise from the top, like the sources.
        for (int i = 0; i < 6; ++i)
            EXPECT_LE(std::hypot(d[i].x - a.sources[i].x, d[i].y - a.sources[i].y), 2.0) << i;
    }
}

TEST(Cylindres, ParallaxMovesCentresTowardsTheMiddleOnlyWithAKnownCamera)
{
    EXPECT_EQ(hauteur_camera_modele(u"K5"), 139.5);
    EXPECT_EQ(hauteur_camera_modele(u"K12"), 197.7);
    EXPECT_EQ(hauteur_camera_modele(u"K40"), 383.6);
    // An empty or unlisted model gives height 0, the same value the first search below passes to
    // go without the parallax correction.
    EXPECT_EQ(hauteur_camera_modele(u""), 0);
    EXPECT_EQ(hauteur_camera_modele(u"K3"), 0);

    const synthetic::Antibiogram a = synthetic::make_antibiogram(plaque_puits(false));
    const int W = a.image.largeur(), H = a.image.hauteur();
    algo_antibio gris(W, H);
    a.image.convertit_gris(gris, H / 15);
    CMatrice_image m(gris), lisse(W, H), sx(W, H), sy(W, H);
    m.lisse_binomial(lisse, 5);
    sx.remplit(0.0);
    sy.remplit(0.0);
    lisse.sobel_x(sx);
    lisse.sobel_y(sy);
    int rmin = 0, rmax = 0;
    ParametresAntibiogramme p;
    p.type_disque = 3;
    p.echelle = ECHELLE_PUITS;
    // Wells are searched from 3 to 6.2 mm in radius; at 320 / 76 pixels per millimetre that is 12
    // to 26 pixels, and the drawn 4 mm radius, about 16.8 pixels, falls inside.
    plage_rayons(p, H, 1, rmin, rmax);
    std::vector<CDisque_antibiotique> sans(6), avec(6);
    int r1 = 0, r2 = 0;
    // Both searches read the same gradients and range and differ only in the camera height, so any
    // shift between their centres comes from the correction.
    ASSERT_EQ(gris.hough_cercles_matrices(sans.data(), rmin, rmax, r1, sx.m_donnees.get(), sy.m_donnees.get(), 6, 90, ECHELLE_PUITS, 1, 0), 6);
    ASSERT_EQ(gris.hough_cercles_matrices(avec.data(), rmin, rmax, r2, sx.m_donnees.get(), sy.m_donnees.get(), 6, 90, ECHELLE_PUITS, 1,
                                          hauteur_camera_modele(u"K5")),
              6);
    EXPECT_EQ(r1, r2);
    for (int i = 0; i < 6; ++i) {
        const double t = std::hypot(sans[i].x - W / 2, sans[i].y - H / 2);
        const double u = std::hypot(avec[i].x - W / 2, avec[i].y - H / 2);
        // The expected factor is 1 - 10 / 139.5, about 0.928. A well 20 mm out lies about 84
        // pixels from the middle and must come in by about 6, well beyond the 1 pixel tolerance.
        // Only distances are compared, not directions.
        EXPECT_NEAR(u, t * (1 - 10 / 139.5), 1.0) << i;
    }
}

TEST(Cylindres, NothingFoundOnAFlatPicture)
{
    CSimple_image_DIB plat(320, 320, 24);
    plat.remplit(128);
    for (const int type : {2, 3}) {
        SCOPED_TRACE(type);
        ParametresAntibiogramme p;
        p.type_disque = type;
        p.echelle = ECHELLE_PUITS;
        std::vector<CDisque_antibiotique> d(6);
        const ResultatAntibiogramme r = analyse_antibiogramme(plat, p, BoiteDetectee{}, d.data());
        // Finding nothing is not the same as having no method: the method stays available and the
        // count is 0.
        EXPECT_TRUE(r.methode_disponible);
        EXPECT_EQ(r.nombre, 0);
        for (const CDisque_antibiotique& disque : d)
            EXPECT_EQ(disque.x, 0);
        // After method 3 the radius of the range all the same; method 2 as the other searches.
        EXPECT_EQ(r.rayon, type == 3 ? static_cast<int>(0.75 * r.rmax + 0.25 * r.rmin + 0.5) : (r.rmin + r.rmax) / 2);
    }
}

TEST(Cylindres, NoRangeNoVote)
{
    const synthetic::Antibiogram a = synthetic::make_antibiogram(plaque_puits(true));
    algo_antibio gris(a.image.largeur(), a.image.hauteur());
    a.image.convertit_gris(gris, 0);
    std::vector<std::int16_t> gx(static_cast<std::size_t>(320 * 320)), gy(gx.size());
    gris.gradient_x(320, 320, gx.data());
    gris.gradient_y(320, 320, gy.data());
    std::vector<CDisque_antibiotique> d(6);
    // Starts at a non-zero value so that the 0 expected below proves the search wrote it.
    int rayon = 7;
    // The minimum radius, 30, exceeds the maximum, 20, so the range is empty although the picture
    // does hold cylinders.
    EXPECT_EQ(gris.hough_cercles_gradients(30, 20, d.data(), rayon, gx.data(), gy.data(), 6, 90, ECHELLE_PUITS, 1), 0);
    EXPECT_EQ(rayon, 0);
}

// A square plate of 16 paper discs in 4 rows, turned by `angle` degrees about
// the dish centre; the discs' true positions in reading order.
struct PlaqueCarree {
    synthetic::DishFrame cadre;
    // Pixel centres (x, y) after rotation, at index ligne * 4 + colonne; the numbering is compared
    // with them index by index.
    std::vector<std::pair<double, double>> disques;
};

PlaqueCarree plaque_carree(double angle)
{
    synthetic::DishFrameSpec s;
    s.shape = synthetic::DishShape::square;
    s.dish_mm = 104;
    s.angle_deg = angle;
    s.offset_x = 6;
    s.offset_y = -4;
    PlaqueCarree p{synthetic::make_dish_frame(s), {}};
    // 640 pixels for 160 mm give 4 pixels per millimetre, hence a pitch of 112 pixels and a disc
    // radius of 12. The literal 640 here and in the loops must match the size of the frame, which
    // the specification above leaves at its default.
    const double ppmm = 640 / 160.0, pas = 28 * ppmm, rayon = 3 * ppmm;
    const double a = angle * std::numbers::pi / 180;
    for (int ligne = 0; ligne < 4; ++ligne)
        for (int colonne = 0; colonne < 4; ++colonne) {
            // Offsets from the dish centre before rotation, from -168 to 168 pixels. At 20 degrees
            // the first disc, (-168, -168), lands at about (-100, -215) from the centre.
            const double u = (colonne - 1.5) * pas, v = (ligne - 1.5) * pas;
            p.disques.emplace_back(p.cadre.centre_x + u * std::cos(a) - v * std::sin(a),
                                   p.cadre.centre_y + u * std::sin(a) + v * std::cos(a));
        }
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 640; ++x)
            for (const auto& [dx, dy] : p.disques) {
                // Soft edge: the weight is one half at the radius and under 0.01 three pixels
                // further out. Far away the exponential overflows to infinity and the weight
                // becomes 0, leaving the pixel as it was.
                const double dedans = 1 / (1 + std::exp((std::hypot(x - dx, y - dy) - rayon) / 0.6));
                unsigned char* c = p.cadre.image.ligne(y) + 3 * x;
                for (int k = 0; k < 3; ++k)
                    c[k] = static_cast<unsigned char>(std::lround(240 * dedans + c[k] * (1 - dedans)));
            }
    return p;
}

TEST(Cylindres, SquarePlateNumberedThroughTheDetectedAngle)
{
    const PlaqueCarree p = plaque_carree(20);
    CDetection_boite detection(CDetection_boite::BOITE_CARREE);
    const CSimple_image_DIB quart = synthetic::quarter_grey(p.cadre.image);
    // Settled frames: the reference, a match, then the attempt.
    detection.image_stable(p.cadre.image);
    detection.image_stable(p.cadre.image);
    // The third image_stable call is an argument, so it runs before the detection itself. m_angle
    // is read only once this has succeeded.
    ASSERT_TRUE(detection.detecte_boite(quart, detection.image_stable(p.cadre.image), 160));
    EXPECT_NEAR(detection.m_angle, 20, 1);

    ParametresAntibiogramme param;
    param.type_disque = 0;
    param.code_diametre = 1;
    param.nb_antibiotiques = 16;
    param.echelle = 160;
    std::vector<CDisque_antibiotique> d(16);
    // The detection supplies the plate's rotation, without which reading order cannot be
    // recovered.
    const ResultatAntibiogramme r = analyse_antibiogramme(p.cadre.image, param, boite_de_detection(detection), d.data());
    ASSERT_EQ(r.nombre, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_LE(std::hypot(d[i].x - p.disques[i].first, d[i].y - p.disques[i].second), 3.0) << "disc " << i;

    // Without the detected angle the turned rows are read wrongly.
    std::vector<CDisque_antibiotique> e(16);
    // At 20 degrees the first row drops by about 115 pixels from its first disc to its last, more
    // than the 112 pixel pitch. Its last disc then lies lower than the first disc of the second
    // row, so sorting by height mixes the rows.
    analyse_antibiogramme(p.cadre.image, param, BoiteDetectee{}, e.data());
    int a_leur_place = 0;
    for (int i = 0; i < 16; ++i)
        a_leur_place += std::hypot(e[i].x - p.disques[i].first, e[i].y - p.disques[i].second) <= 3.0;
    // One disc out of place is enough; the exact wrong order is not fixed.
    EXPECT_LT(a_leur_place, 16);
}

}  // namespace
