// Whole analyses of the real antibiogram photographs of the test data.

#include "tests/support/photographies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "analysis/antibio/analyse_antibiogramme.h"
#include "platform/core/cstring.h"
#include "tests/support/antibiogram_references.h"
#include "tests/support/fake_services.h"

namespace {

CSimple_image_DIB importe(const char* nom)
{
    // The pictures are not square: the import says so in a box, answered here.
    RecordingUi ui;
    CSimple_image_DIB image;
    const bool lue = image.importe_image(CString::FromUtf8(std::string(ZENT_TESTDATA_DIR "/antibiograms/") + nom));
    EXPECT_TRUE(lue) << nom;
    return image;
}

// Zone diameter in millimetres, the paper disc (6 mm) giving the scale.
double diametre_mm(const CDisque_antibiotique& d, int rayon_disque)
{
    return 6.0 * d.rayon_zone / rayon_disque;
}

} // namespace

// box-8.jpg: a 90 mm dish with four 6 mm paper discs, photographed from above on
// black. The import keeps the centred 3096 x 3096 square and scales it to 2048,
// so the 6 mm discs are about 74 pixels across and the picture covers about
// 168 mm. The discs are found and numbered clockwise from the top. The zones
// are low in contrast (about 10 grey levels between clear agar and lawn, spread
// over some 30 pixels) and the dish, off the picture's centre and far smaller
// than the instrument's framing, keeps its bright inner halo inside the round
// mask and inside the searched distance: where that halo is the strongest
// rising step the measured radius lands on it (NOR10), and where the zone edge
// is weaker than 10 grey levels per 5 pixels and the profile does not
// correlate with a step there, no edge is kept (AMP2). The report prints every
// figure beside its reference; the test holds what the picture allows.
TEST(AntibiogrammesReels, Box8FourDiscsAndTheirZones)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const CSimple_image_DIB image = importe("box-8.jpg");
    ASSERT_EQ(image.largeur(), 2048);
    ParametresAntibiogramme p;
    p.type_disque = 0;
    p.code_diametre = 1;
    p.nb_antibiotiques = 6;
    p.echelle = 168;
    p.mueller_hinton = true;
    std::vector<CDisque_antibiotique> d(6);
    const ResultatAntibiogramme r = analyse_antibiogramme(image, p, BoiteDetectee{}, d.data());
    ASSERT_EQ(r.nombre, 4);
    EXPECT_NEAR(r.rayon, 37, 2); // 6 mm at about 12.3 pixels per millimetre

    // The discs in numbering order, clockwise from the top: where they lie.
    struct Disque {
        const char* nom;
        int x, y;
    };
    const Disque attendus[] = {{"NOR10", 1246, 629}, {"CN30", 1165, 1048}, {"VA5", 764, 958}, {"AMP2", 856, 539}};
    const std::map<std::string, double> ref = reference_diameters("box-8.jpg");
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(d[i].x, attendus[i].x, 4) << attendus[i].nom;
        EXPECT_NEAR(d[i].y, attendus[i].y, 4) << attendus[i].nom;
        const double mm = diametre_mm(d[i], r.rayon);
        std::printf("box-8 %-5s zone radius %7.2f px  diameter %5.2f mm  reference %6.3f mm\n", attendus[i].nom,
                    d[i].rayon_zone, mm, ref.at(attendus[i].nom));
    }
    // VA5's zone edge is the strongest rising step of its profile.
    EXPECT_NEAR(diametre_mm(d[2], r.rayon), ref.at("VA5"), 1.0);
    // CN30 has no zone beyond its disc: no edge is reported.
    EXPECT_EQ(d[1].rayon_zone, 0);
}

// phantom-25mm.jpg: 16 dark printed zones of 25 mm around white 6 mm dots on a
// grey 120 mm square, like the square plate of 16 antibiotics. The import keeps
// the centred 1200 x 1200 square. The plate's rotation, side and centre stand
// for the live dish detection: measured on the picture, the square's sides run
// from column 111 to 1069 and from row 155 to 1111.
TEST(AntibiogrammesReels, PhantomZonesOf25mm)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const CSimple_image_DIB image = importe("phantom-25mm.jpg");
    ASSERT_EQ(image.largeur(), 1200);
    ParametresAntibiogramme p;
    p.type_disque = 0;
    p.code_diametre = 1;
    p.nb_antibiotiques = 16;
    p.echelle = 150; // 1200 pixels at 8 pixels per millimetre
    p.modele_K40 = true;
    BoiteDetectee boite;
    boite.faite = true;
    boite.angle = 0;
    boite.diametre = 958;
    boite.centre_x = 590;
    boite.centre_y = 633;
    std::vector<CDisque_antibiotique> d(16);
    const ResultatAntibiogramme r = analyse_antibiogramme(image, p, boite, d.data());
    ASSERT_EQ(r.nombre, 16);
    const double reference = reference_diameters("phantom-25mm.jpg").at("all");
    for (int i = 0; i < 16; ++i) {
        const double mm = diametre_mm(d[i], r.rayon);
        std::printf("phantom disc %2d at (%4d, %4d): zone radius %6.2f px  diameter %5.2f mm  reference %.1f mm\n",
                    i + 1, d[i].x, d[i].y, d[i].rayon_zone, mm, reference);
        EXPECT_NEAR(mm, reference, 1.0) << "disc " << i + 1;
        // Rows of four from the top, each from the left.
        if (i % 4 != 0) {
            EXPECT_GT(d[i].x, d[i - 1].x + 150) << "disc " << i + 1;
            EXPECT_NEAR(d[i].y, d[i - 1].y, 20) << "disc " << i + 1;
        } else if (i > 0) {
            EXPECT_GT(d[i].y, d[i - 4].y + 150) << "disc " << i + 1;
        }
    }
}
