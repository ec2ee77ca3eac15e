/*
 * Checks how the counting zone is placed on a dish picture for each kind of inoculation, and the
 * zoom ratio and camera radius that go with it. The tests build a parameter set, hand it to
 * place_zone_comptage with a picture's size in pixels and mm, then compare the outline (CMire, in
 * pixels) and the remembered zone. The remembered sizes are in hundredths of a mm, its centre in
 * pixels from the picture's middle. The spiral ring tables are state shared by the whole program,
 * so tests that use them reset them first.
 */
#include "model/compteur/zone_comptage.h"

#include "model/parametre.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

Cparametre set(int type, float diametre = 90.0f, int code = 0, bool grille = true, int mode = 0)
{
    Cparametre p;
    p.m_type_ensemencement = type;
    p.m_diametre_boite = diametre;
    p.m_ensemenceur = code;
    p.m_grille_standard = grille;
    p.m_mode_depot = mode;
    return p;
}

TEST(ZoneComptage, SpiralRingsByPlaterCodeAndDishSize)
{
    reinitialise_anneaux_spirale();
    struct Cas {
        int code;
        bool grille;
        float diametre;
        int h;
        float mm;
        int type_mire;
        int anneaux;
        int premier;
        int dernier;
    };
    // At 2048 pixels for 158 mm there are about 12.96 pixels per mm, so a last ring of 842 pixels
    // is about 65 mm, inside the 75 mm radius of a 150 mm dish.
    for (const Cas c : {Cas{2, true, 150, 2048, 158.0f, MIRE_SPIRALE_QUADRANTS_AUTRES, 14, 142, 833},
                        Cas{0, true, 90, 1000, 100.0f, MIRE_SPIRALE_QUADRANTS_AUTRES, 7, 100, 400},
                        Cas{3, true, 90, 1000, 100.0f, MIRE_SPIRALE_QUADRANTS, 7, 100, 400},
                        Cas{4, false, 150, 2048, 158.0f, MIRE_SPIRALE_ENTIERE, 13, 129, 842},
                        Cas{1, true, 150, 2048, 158.0f, MIRE_SPIRALE_QUADRANTS_AUTRES, 12, 129, 823}}) {
        SCOPED_TRACE(c.code);
        CMire mire;
        ZoneMemorisee memoire;
        place_zone_comptage(mire, memoire, set(ENSEMENCEMENT_SPIRALE, c.diametre, c.code, c.grille), {c.h, c.mm}, c.h,
                            true, false);
        EXPECT_EQ(mire.m_type, c.type_mire);
        EXPECT_EQ(mire.m_rayons[0], c.premier);
        EXPECT_EQ(mire.m_rayons[c.anneaux - 1], c.dernier);
        // A 0 must follow the last ring. When the rings fill m_rayons there is no next entry, and
        // the condition keeps the test from reading past the array.
        EXPECT_EQ(c.anneaux == NOMBRE_RAYONS_MIRE ? 0 : mire.m_rayons[c.anneaux], 0);
        EXPECT_EQ(mire.m_rayon, c.dernier);
        EXPECT_EQ(mire.m_centre, (CPoint{c.h / 2, c.h / 2}));
    }
}

TEST(ZoneComptage, PlaterFiveKeepsTheTablesForItsOtherModes)
{
    reinitialise_anneaux_spirale();
    EXPECT_EQ(anneaux_spirale(5, 1, false).rayons[6], 0.0f);  // zeros at start
    // The order of calls matters: this mode 2 call is what puts 61.5 in the tables, where the call
    // before it found 0.
    EXPECT_EQ(anneaux_spirale(5, 2, true).nombre, 7);
    EXPECT_FLOAT_EQ(anneaux_spirale(5, 2, true).rayons[6], 61.5f);
    // Mode 1 has its own count of 12, yet its radius 6 is the 61.5 that mode 2 left behind.
    // Straight after a reset it would be 0.
    const AnneauxSpirale garde = anneaux_spirale(5, 1, true);
    EXPECT_EQ(garde.nombre, 12);
    EXPECT_FLOAT_EQ(garde.rayons[6], 61.5f);
    EXPECT_FLOAT_EQ(anneaux_spirale(5, 0, false).rayons[6], 40.0f);
}

// A zone placed with rings taken before (a batch's lanes place theirs so)
// reads and writes none of the program's tables, and is the zone the
// tables give.
TEST(ZoneComptage, RingsTakenBeforeGiveTheSameZoneAndLeaveTheTablesAlone)
{
    const Cparametre p = set(ENSEMENCEMENT_SPIRALE, 150, 2, true);
    reinitialise_anneaux_spirale();
    CMire par_tables;
    ZoneMemorisee memoire;
    place_zone_comptage(par_tables, memoire, p, {2048, 158.0f}, 2048, true, false);

    reinitialise_anneaux_spirale();
    const AnneauxSpirale pris = anneaux_spirale_parametre(p);
    // Clears whatever taking the rings left in the tables. Without this reset, the zero looked for
    // at the end would say nothing about the placement made with &pris.
    reinitialise_anneaux_spirale();
    CMire donnes;
    ZoneMemorisee memoire_donnes;
    place_zone_comptage(donnes, memoire_donnes, p, {2048, 158.0f}, 2048, true, false, &pris);
    EXPECT_EQ(std::vector<int>(std::begin(donnes.m_rayons), std::end(donnes.m_rayons)),
              std::vector<int>(std::begin(par_tables.m_rayons), std::end(par_tables.m_rayons)));
    EXPECT_EQ(donnes.m_rayon, par_tables.m_rayon);
    EXPECT_EQ(donnes.m_type, par_tables.m_type);
    // The tables were not written: plater 5's other modes still find zeros.
    EXPECT_EQ(anneaux_spirale(5, 1, true).rayons[6], 0.0f);
}

TEST(ZoneComptage, CirclesAndSquaresByInoculationType)
{
    // 1000 pixels for 100 mm: 10 pixels per mm.
    const ImageZone image{1000, 100.0f};
    struct Cas {
        int type;
        float diametre;
        int rayon;
        int taille;
    };
    // A manual 90 mm dish is counted over 81 mm, nine tenths of it: 810 pixels across, radius 405,
    // remembered as 8100. A membrane of diameter 0 gives an empty circle.
    for (const Cas c : {Cas{ENSEMENCEMENT_MANUEL, 90, 405, 8100}, Cas{ENSEMENCEMENT_MEMBRANES, 0, 0, 0},
                        Cas{ENSEMENCEMENT_PETRIFILM, 90, 250, 5000}, Cas{ENSEMENCEMENT_COMPACT_DRY, 90, 250, 5000},
                        Cas{ENSEMENCEMENT_SUPPORT_53, 90, 265, 5300}}) {
        SCOPED_TRACE(c.type);
        CMire mire;
        ZoneMemorisee memoire;
        place_zone_comptage(mire, memoire, set(c.type, c.diametre), image, 1000, true, false);
        EXPECT_EQ(mire.m_type, MIRE_CERCLE);
        EXPECT_EQ(mire.m_rayon, c.rayon);
        EXPECT_EQ(memoire.taille_x, c.taille);
        EXPECT_EQ(memoire.taille_y, c.taille);
        // Without resizing, the remembered size gives the radius back.
        CMire autre;
        place_zone_comptage(autre, memoire, set(c.type, c.diametre), image, 1000, false, false);
        EXPECT_EQ(autre.m_rayon, c.rayon);
    }

    CMire carre;
    ZoneMemorisee memoire;
    place_zone_comptage(carre, memoire, set(ENSEMENCEMENT_SANITA_KUN), image, 1000, true, false);
    EXPECT_EQ(carre.m_type, MIRE_RECTANGLE);
    // 45 mm is 450 pixels, so the sides stand 225 either side of the centre at 500.
    EXPECT_EQ(carre.m_rectangle, (CRect{275, 275, 725, 725}));
    EXPECT_EQ(memoire.taille_x, 4500);

    // Type 5: no zone, the outline is left as it was.
    CMire libre;
    libre.m_type = MIRE_CERCLE;
    libre.m_rayon = 7;
    // Even with both resizing and centring asked for, the radius of 7 must survive.
    place_zone_comptage(libre, memoire, set(ENSEMENCEMENT_INCORPORATION), image, 1000, true, true);
    EXPECT_EQ(libre.m_rayon, 7);
}

TEST(ZoneComptage, AZoneThatWouldLeaveThePictureReturnsToTheCentre)
{
    // A square support remembered off-centre.
    ZoneMemorisee memoire{400, 0, 4500, 4500};
    CMire carre;
    place_zone_comptage(carre, memoire, set(ENSEMENCEMENT_SANITA_KUN), {1000, 100.0f}, 1000, false, false);
    EXPECT_EQ(carre.m_rectangle, (CRect{275, 275, 725, 725}));
    EXPECT_EQ(memoire.centre_x, 0);
    // Larger than the picture: clipped, and the sizes follow.
    ZoneMemorisee grand{0, 0, 15000, 15000};
    place_zone_comptage(carre, grand, set(ENSEMENCEMENT_SANITA_KUN), {1000, 100.0f}, 1000, false, false);
    EXPECT_EQ(carre.m_rectangle, (CRect{0, 0, 1000, 1000}));
    EXPECT_EQ(grand.taille_x, 10000);

    // A circle near the edge of a 1000-pixel picture, then a 500-pixel one.
    CMire cercle;
    cercle.m_type = MIRE_CERCLE;
    cercle.m_centre = CPoint{900, 500};
    ZoneMemorisee rond{400, 0, 8100, 8100};
    place_zone_comptage(cercle, rond, set(ENSEMENCEMENT_MANUEL), {500, 100.0f}, 1000, false, false);
    EXPECT_EQ(cercle.m_centre, (CPoint{250, 250}));
    // At 5 pixels per mm, 81 mm is 405 pixels; half of that, 202.5, rounds up to 203.
    EXPECT_EQ(cercle.m_rayon, 203);
    EXPECT_EQ(rond.centre_x, 0);
    // Centring on request.
    cercle.m_centre = CPoint{300, 260};
    place_zone_comptage(cercle, rond, set(ENSEMENCEMENT_MANUEL), {500, 100.0f}, 500, false, true);
    EXPECT_EQ(cercle.m_centre, (CPoint{250, 250}));
    // A circle larger than the picture is limited to it.
    ZoneMemorisee enorme{0, 0, 30000, 30000};
    place_zone_comptage(cercle, enorme, set(ENSEMENCEMENT_MANUEL), {500, 100.0f}, 500, false, true);
    EXPECT_EQ(cercle.m_rayon, 250);
    EXPECT_EQ(enorme.taille_x, 10000);
}

TEST(ZoneComptage, ZoomRatioByModelSetAndMeasure)
{
    const InstrumentZone autre;
    EXPECT_FLOAT_EQ(determine_ratio_image(set(3), autre, false), 1.25f);
    EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 50), autre, false), 1.25f);
    EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 90), autre, false), 1.0f);
    EXPECT_FLOAT_EQ(determine_ratio_image(set(1), autre, false), 1.0f);
    InstrumentZone k40;
    k40.k40 = true;
    // The measure is asked for but none has been set, so the ratio stays at 1.
    EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 90), k40, true), 1.0f);
    // These ratios are 158 over a width: 158/95 here, then 158/65 and 158/75. The measured 70
    // below gives 158/68.
    EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 90), k40, false), 1.6631579f);
    EXPECT_FLOAT_EQ(determine_ratio_image(set(6), k40, false), 2.4307692f);
    EXPECT_FLOAT_EQ(determine_ratio_image(set(4), k40, false), 2.1066667f);
    for (const auto& [mesure, ratio] : {std::pair{70.0, 2.3235295f}, std::pair{90.0, 1.6631579f}, std::pair{120.0, 1.0f}}) {
        k40.diametre_mesure = mesure;
        EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 150), k40, true), ratio) << mesure;
    }
    // The measure is still 120 from the loop's last pass, which gave 1, so the new ratio comes
    // from the zoom values alone.
    k40.zoom_x = k40.zoom_y = 5;
    EXPECT_FLOAT_EQ(determine_ratio_image(set(2, 150), k40, true), 1.6631579f);
}

TEST(ZoneComptage, CameraZoneRadius)
{
    const ImageZone image{1000, 100.0f};
    const InstrumentZone autre;
    EXPECT_EQ(rayon_zone_camera(set(1, 90, 2), autre, image, 1280), 397);
    EXPECT_EQ(rayon_zone_camera(set(1, 150, 2), autre, image, 1280), 643);
    // On a picture of 88.9 mm the 150 mm dish gets the smaller dish's 39.7 mm radius: 39.7 x 1000
    // / 88.9 = 446.6, rounded to 447. Its own 64.3 mm would give 723.
    EXPECT_EQ(rayon_zone_camera(set(1, 150, 2), autre, {1000, 88.9f}, 1280), 447);
    EXPECT_EQ(rayon_zone_camera(set(2, 90), autre, image, 1280), 450);
    EXPECT_EQ(rayon_zone_camera(set(3), autre, image, 1280), 250);
    EXPECT_EQ(rayon_zone_camera(set(4), autre, image, 1280), 225);
    EXPECT_EQ(rayon_zone_camera(set(8), autre, image, 1280), 265);
    // With no zone for this type, the last argument comes back as the radius.
    EXPECT_EQ(rayon_zone_camera(set(5), autre, image, 1280), 1280);
    InstrumentZone k40;
    k40.k40 = true;
    // The measure outweighs the set's 120 mm dish, and is matched to a dish size instead of being
    // used as it is: 450 pixels is a 90 mm dish, where 95.4 mm would give 477.
    k40.diametre_mesure = 95.4;
    EXPECT_EQ(rayon_zone_camera(set(2, 120), k40, image, 1280), 450);
    // With neither a measure nor a dish diameter, the radius is that of a 150 mm dish.
    k40.diametre_mesure.reset();
    EXPECT_EQ(rayon_zone_camera(set(2, 0), k40, image, 1280), 750);
}

} // namespace
