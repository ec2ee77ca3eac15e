// A record's own set changed and applied: the spiral ring radii of its
// grid, the outline rebuilt for a new plate geometry, and the return to
// automatic counting.

#include "model/compteur/parametre_echantillon.h"

#include "model/compteur/zone_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Builds a set with just the fields the spiral rules are tested on. The grid flag defaults to
// true, which gives an outline in sectors; false gives the whole spiral outline.
Cparametre spirale(int code, int mode, float diametre, bool grille = true)
{
    Cparametre p;
    p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    p.m_ensemenceur = code;
    p.m_mode_depot = mode;
    p.m_diametre_boite = diametre;
    p.m_grille_standard = grille;
    return p;
}

// Copies only the first nombre radii, so a plater without radii gives an empty vector that
// compares equal to {}.
std::vector<float> rayons(const AnneauxSpirale& a) { return {a.rayons, a.rayons + a.nombre}; }

// Radii in millimetres, compared exactly. A small table is not simply the start of the large one:
// the first six rings agree, but the seventh is the small dish's outer ring, 40.0 here against
// 39.0 in the large table.
const std::vector<float> PETITES_01 = {10.0f, 16.5f, 21.0f, 25.5f, 30.0f, 34.5f, 40.0f};
const std::vector<float> GRANDES_01 = {10.0f, 16.5f, 21.0f, 25.5f, 30.0f, 34.5f,
                                       39.0f, 43.5f, 48.0f, 52.5f, 57.0f, 63.5f};
const std::vector<float> PETITES_2 = {11.0f, 18.7f, 22.5f, 26.3f, 30.1f, 33.9f, 39.7f};
const std::vector<float> GRANDES_2 = {11.0f, 18.7f, 22.5f, 26.3f, 30.1f, 33.9f, 37.7f,
                                      41.5f, 45.3f, 49.1f, 52.9f, 56.7f, 60.5f, 64.3f};
const std::vector<float> PETITES_34 = {10.0f, 16.4f, 20.8f, 25.3f, 29.7f, 34.1f, 40.0f};
const std::vector<float> GRANDES_34 = {10.0f, 16.4f, 20.8f, 25.3f, 29.7f, 34.1f, 38.5f,
                                       42.9f, 47.3f, 51.8f, 56.2f, 60.6f, 65.0f};

TEST(RayonsGrilleSpirale, TablesByPlaterModeAndDish)
{
    struct Cas {
        int code, mode;
        float diametre, champ;
        std::vector<float> attendus;
    };
    // The large table needs both a large dish and a wide field: 150 mm on 158 mm takes it, while
    // 150 on 99 or 129.9 on 158 falls back to the small one. The mode matters for plater 5: mode 0
    // shares the tables of platers 0 and 1, mode 2 has its own starting at radius 0, and mode 1
    // has none.
    const Cas cas[] = {
        {0, 0, 90, 90, PETITES_01},
        {1, 1, 150, 158, GRANDES_01},
        {1, 2, 90, 100, PETITES_01},
        {2, 0, 90, 90, PETITES_2},
        {2, 1, 150, 158, GRANDES_2},
        {3, 0, 90, 90, PETITES_34},
        {4, 1, 150, 158, GRANDES_34},
        {5, 0, 90, 90, PETITES_01},
        {5, 0, 150, 158, GRANDES_01},
        {5, 2, 90, 90, {0.0f, 21.5f, 32.0f, 40.0f}},
        {5, 2, 150, 158, {0.0f, 21.5f, 32.0f, 40.5f, 48.0f, 55.0f, 61.5f}},
        // A large dish imaged on a small field takes the small table.
        {3, 0, 150, 99, PETITES_34},
        {2, 0, 129.9f, 158, PETITES_2},
        // No radii for these.
        {5, 1, 90, 90, {}},
        {5, 1, 150, 158, {}},
        {6, 0, 90, 90, {}},
        {-1, 0, 90, 90, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "plater " << c.code << " mode " << c.mode << " dish " << c.diametre
                                        << " field " << c.champ);
        EXPECT_EQ(rayons(rayons_grille_spirale(spirale(c.code, c.mode, c.diametre), c.champ)), c.attendus);
    }
}

TEST(RayonsGrilleSpirale, KeepsNoStateBetweenCalls)
{
    // A plater without radii right after one with them still has none.
    EXPECT_EQ(rayons_grille_spirale(spirale(3, 0, 150), 158).nombre, 13);
    EXPECT_EQ(rayons_grille_spirale(spirale(5, 1, 150), 158).nombre, 0);
}

// Computes the expected conversion independently of the tested code. The radius is first rounded
// to tenths of a millimetre, because a float such as 16.4 is stored slightly low and could miss a
// half pixel; then halves round up. For example 40.0 mm on 320 px over 90 mm is 400 * 320 / 900 =
// 142.2, so 142.
int pixels(float mm, int h, float champ)
{
    return static_cast<int>(std::floor(std::round(mm * 10.0) * h / (champ * 10.0) + 0.5));
}

TEST(ReconstruitMire, SpiralGridsTakeTheirRingsInPixels)
{
    constexpr int H = 320;
    struct Cas {
        int code, mode;
        bool grille;
        float diametre, champ;
        int type;
        std::vector<float> mm;  // the rings converted, in order
    };
    // With the grid on, platers 3 and 4 get one kind of sector outline and platers 1, 2 and 5 the
    // other; with it off the outline is the whole spiral.
    const Cas cas[] = {
        // 90 mm dish: six sectors, rings 0..6.
        {3, 0, true, 90, 90, MIRE_SPIRALE_QUADRANTS, PETITES_34},
        {4, 1, true, 90, 90, MIRE_SPIRALE_QUADRANTS, PETITES_34},
        {1, 0, true, 90, 90, MIRE_SPIRALE_QUADRANTS_AUTRES, PETITES_01},
        {2, 0, true, 90, 90, MIRE_SPIRALE_QUADRANTS_AUTRES, PETITES_2},
        {0, 0, false, 90, 90, MIRE_SPIRALE_ENTIERE, PETITES_01},
        {5, 2, true, 90, 90, MIRE_SPIRALE_QUADRANTS_AUTRES, {0.0f, 21.5f, 32.0f, 40.0f}},
        // 150 mm dish on a wide field: 12 sectors of plater 3, 13 rings.
        {3, 0, true, 150, 158, MIRE_SPIRALE_QUADRANTS, GRANDES_34},
        {2, 0, true, 150, 158, MIRE_SPIRALE_QUADRANTS_AUTRES, GRANDES_2},
        // The same dish on a field below 100 mm: 12 rings asked, 7 listed.
        {1, 0, true, 150, 95, MIRE_SPIRALE_QUADRANTS_AUTRES, PETITES_01},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "plater " << c.code << " mode " << c.mode << " dish " << c.diametre
                                        << " field " << c.champ);
        CMire mire;
        mire.m_type = MIRE_CERCLE;
        // Stale radii in every slot: those beyond the last ring must come back as 0, not keep the
        // 99.
        std::fill(std::begin(mire.m_rayons), std::end(mire.m_rayons), 99);
        reconstruit_mire(mire, spirale(c.code, c.mode, c.diametre, c.grille), H, c.champ);
        EXPECT_EQ(mire.m_type, c.type);
        EXPECT_EQ(mire.m_centre, CPoint(H / 2, H / 2));
        std::vector<int> attendus(NOMBRE_RAYONS_MIRE, 0);
        // A ring list here must be neither empty nor longer than NOMBRE_RAYONS_MIRE: the loop
        // writes into a vector of that size, and the last ring is read at size() - 1 below.
        for (size_t i = 0; i < c.mm.size(); ++i)
            attendus[i] = pixels(c.mm[i], H, c.champ);
        EXPECT_EQ(std::vector<int>(mire.m_rayons, mire.m_rayons + NOMBRE_RAYONS_MIRE), attendus);
        // The outer radius follows the last ring really listed, not the number asked for. On the
        // 95 mm field that is the seventh ring, 400 * 320 / 950 = 134.7, so 135 px.
        EXPECT_EQ(mire.m_rayon, attendus[c.mm.size() - 1]);
    }
}

TEST(ReconstruitMire, HalfPixelsRoundUp)
{
    // 10.0 mm on 100 px over 80 mm is 12.5 px: 13; 16.4 mm is 20.5 px: 21.
    CMire mire;
    reconstruit_mire(mire, spirale(3, 0, 90), 100, 80.0f);
    EXPECT_EQ(mire.m_rayons[0], 13);
    EXPECT_EQ(mire.m_rayons[1], 21);
}

TEST(ReconstruitMire, GridsWithoutRadiiAndOtherTypes)
{
    // An odd height shows the integer divisions: the centre is 321 / 2 = 160 and the fallback
    // radius 321 * 7 / 16 = 140.
    constexpr int H = 321;
    struct Cas {
        Cparametre p;
        float champ;
        int type;
    };
    Cparametre sanita;
    sanita.m_type_ensemencement = ENSEMENCEMENT_SANITA_KUN;
    const Cas cas[] = {
        {spirale(5, 1, 90), 90, MIRE_SPIRALE_QUADRANTS_AUTRES},
        {spirale(7, 0, 90), 90, MIRE_AUCUNE},  // an unknown plater keeps the kind
        {spirale(3, 0, 90), 0, MIRE_SPIRALE_QUADRANTS},  // no field to convert with
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << "plater " << c.p.m_ensemenceur << " field " << c.champ);
        CMire mire;
        // An old ring that must be cleared even when there are no new radii to put in its place.
        mire.m_rayons[3] = 42;
        reconstruit_mire(mire, c.p, H, c.champ);
        EXPECT_EQ(mire.m_type, c.type);
        EXPECT_EQ(mire.m_centre, CPoint(160, 160));
        EXPECT_EQ(mire.m_rayon, H * 7 / 16);
        for (int r : mire.m_rayons)
            EXPECT_EQ(r, 0);
    }

    // Sanita-kun: a centred square of side H/2.
    CMire carre;
    // On 320 px the side is 160, half of it on each side of the centre 160, hence the corners at
    // 80 and 240.
    reconstruit_mire(carre, sanita, 320, 90.0f);
    EXPECT_EQ(carre.m_type, MIRE_RECTANGLE);
    EXPECT_EQ(carre.m_rectangle, CRect(80, 80, 240, 240));

    // Manual, Petrifilm, Compact Dry, membranes: a centred circle.
    for (int type : {ENSEMENCEMENT_MANUEL, ENSEMENCEMENT_PETRIFILM, ENSEMENCEMENT_COMPACT_DRY, ENSEMENCEMENT_MEMBRANES}) {
        Cparametre p;
        p.m_type_ensemencement = type;
        CMire mire;
        // Starts as a rectangle so that the change to a circle is visible.
        mire.m_type = MIRE_RECTANGLE;
        reconstruit_mire(mire, p, 320, 90.0f);
        EXPECT_EQ(mire.m_type, MIRE_CERCLE) << type;
        EXPECT_EQ(mire.m_centre, CPoint(160, 160)) << type;
        EXPECT_EQ(mire.m_rayon, 140) << type;
    }

    // Incorporation and types without an outline rule keep theirs.
    for (int type : {int(ENSEMENCEMENT_INCORPORATION), int(ENSEMENCEMENT_SUPPORT_53), 0, 12}) {
        Cparametre p;
        p.m_type_ensemencement = type;
        CMire mire;
        mire.m_type = MIRE_CERCLE;
        mire.m_centre = CPoint(17, 19);
        mire.m_rayon = 11;
        reconstruit_mire(mire, p, 320, 90.0f);
        EXPECT_EQ(mire.m_type, MIRE_CERCLE) << type;
        EXPECT_EQ(mire.m_centre, CPoint(17, 19)) << type;
        EXPECT_EQ(mire.m_rayon, 11) << type;
    }
}

// A record with forced counts and an outline moved by hand. Its centre (150, 170) and radius 120
// differ from the (160, 160) and 140 a rebuild gives for a manual plate, so the tests can tell a
// kept outline from a rebuilt one. Automatic counting starts off so that its return can be seen.
CEchantillon_compteur enregistrement_force()
{
    CEchantillon_compteur e;
    e.m_hauteur_image = e.m_largeur_image = 320;
    e.m_champ_mm = 90.0f;
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    for (int i = 0; i < 2; ++i) {
        e.m_parametre.m_classes[i].m_presente = true;
        e.m_parametre.m_classes[i].m_couleur = RGB(200, 40 * i, 40);
    }
    e.m_parametre.m_nombre_classes_definies = 2;
    e.m_nombre_classes = 2;
    e.m_compte_automatique = false;
    e.m_mire.m_type = MIRE_CERCLE;
    e.m_mire.m_centre = CPoint(150, 170);
    e.m_mire.m_rayon = 120;
    return e;
}

TEST(AppliqueParametreEchantillon, AnEqualSetTouchesNothing)
{
    CEchantillon_compteur e = enregistrement_force();
    // Taken before the call, so that the whole record can be compared and not just its outline.
    const CEchantillon_compteur avant(e);
    EXPECT_FALSE(applique_parametre_echantillon(e, e.m_parametre));
    EXPECT_TRUE(e.est_egal(avant));
    EXPECT_FALSE(e.m_compte_automatique);
}

TEST(AppliqueParametreEchantillon, SensitivityKeepsTheOutlineAndCountsEveryClassAgain)
{
    CEchantillon_compteur e = enregistrement_force();
    // The new values are written into the record's own set first; the function compares that set
    // with this copy of the former one to find what changed.
    const Cparametre reference = e.m_parametre;
    e.m_parametre.m_sensibilite_couleur = 80;
    e.m_parametre.m_classes[2].m_presente = true;  // a class more: the count follows the set
    e.m_parametre.m_nombre_classes_definies = 3;
    EXPECT_TRUE(applique_parametre_echantillon(e, reference));
    EXPECT_EQ(e.m_mire.m_type, MIRE_CERCLE);
    EXPECT_EQ(e.m_mire.m_centre, CPoint(150, 170));
    EXPECT_EQ(e.m_mire.m_rayon, 120);
    EXPECT_TRUE(e.m_compte_automatique);
    // The record still held 2 classes before the call, so this fails if its count is not brought
    // in line with the set.
    EXPECT_EQ(e.m_nombre_classes, e.m_parametre.nombre_classes());
    for (bool a : e.m_automatique_classe)
        EXPECT_TRUE(a);
}

TEST(AppliqueParametreEchantillon, ANewGeometryRebuildsTheOutline)
{
    CEchantillon_compteur e = enregistrement_force();
    const Cparametre reference = e.m_parametre;
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SANITA_KUN;
    EXPECT_TRUE(applique_parametre_echantillon(e, reference));
    EXPECT_EQ(e.m_mire.m_type, MIRE_RECTANGLE);
    EXPECT_EQ(e.m_mire.m_rectangle, CRect(80, 80, 240, 240));

    // Only the grid flag: still a new geometry.
    CEchantillon_compteur s = enregistrement_force();
    // The spiral set is in place before the reference is copied, so the two sets differ by the
    // grid flag alone. The outline is still the manual circle at this point.
    s.m_parametre = spirale(3, 0, 90, true);
    const Cparametre grille = s.m_parametre;
    s.m_parametre.m_grille_standard = false;
    EXPECT_TRUE(applique_parametre_echantillon(s, grille));
    EXPECT_EQ(s.m_mire.m_type, MIRE_SPIRALE_ENTIERE);
    // The seventh ring of the small table, 40.0 mm, which is 142 px here.
    EXPECT_EQ(s.m_mire.m_rayons[6], pixels(40.0f, 320, 90.0f));
}

} // namespace
