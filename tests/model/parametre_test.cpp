/*
 * Checks that a parameter set survives its archive format and that its comparison, copy and
 * derived values keep their rules. Sets pass through Serialize in both directions: stocke turns
 * one into bytes, and lit feeds bytes to a reading and gives back how many were left unread.
 * Expected or older bytes are laid out by hand with Flux, so the stored format is pinned
 * independently of the code under test. Reading an older layout must fill absent fields with fixed
 * defaults, and the set read is then stored again in the current layout and compared.
 */
#include "model/parametre.h"

#include "archive_outils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Takes a non-const reference because the same Serialize both stores and loads, so it can't
// promise to leave the set alone.
Octets stocke(Cparametre& p)
{
    return ecrit([&](CArchive& ar) { p.Serialize(ar); });
}

TEST(Parametre, DefaultSetStoresTheDocumentedBytes)
{
    Cparametre p;
    // Field order and width are the contract here: inserting, dropping or reordering one stored
    // value breaks existing archives. The leading 12 is the layout version, and 5808.8047 is the
    // surface of the default 86 dish, 86 * 86 * pi / 4. The six floats after the diameter are the
    // area volumes a small dish stores.
    const Octets attendus = Flux()
                                .i(12)
                                .s(u"Default parameters")
                                .i(2)
                                .f(5808.8047f)
                                .f(86.0f)
                                .f(1.0f).f(2.58f).f(5.07f).f(9.0f).f(15.21f).f(25.0f)
                                .i(1).i(0).o(true)
                                .i(0).i(30).i(300).i(15).i(150)
                                .f(0.0f).i(50).i(0).i(1).i(1)
                                .f(1.0f).i(0).i(0).i(1).i(0)
                                .o(false).o(false).o(false).o(false).o(false).o(false).o(false).o(false)
                                .i(50).i(0).i(2)
                                .f(50.0f)
                                .octets();
    EXPECT_EQ(stocke(p), attendus);
}

TEST(Parametre, StoresAllAreaVolumesOnlyForALargeDish)
{
    Cparametre petite;
    Cparametre grande;
    grande.m_diametre_boite = 150.0f;
    grande.calcule_surface();
    // A dish of 150 stores 13 area volumes where the default one stores 6, hence seven more floats
    // of four bytes, 28 bytes in all. Nothing else in the layout may change length with the
    // diameter.
    EXPECT_EQ(stocke(grande).size(), stocke(petite).size() + 7 * 4);

    // Each area gets its own value (0.5, 1.0, 1.5 and so on), so a volume read into the wrong slot
    // shows up.
    for (int i = 0; i < NOMBRE_VOLUMES_SECTEURS; ++i)
        grande.m_volumes_secteurs[i] = 0.5f * static_cast<float>(i + 1);
    Cparametre relu;
    EXPECT_EQ(lit(stocke(grande), [&](CArchive& ar) { relu.Serialize(ar); }), 0u);
    for (int i = 0; i < NOMBRE_VOLUMES_SECTEURS; ++i)
        EXPECT_EQ(relu.m_volumes_secteurs[i], grande.m_volumes_secteurs[i]);
}

// Builds a set whose values mostly differ from the defaults, so that a field the reading skips
// makes the comparison fail. The classes used, 0, 3 and the excluded colour, leave gaps on purpose
// for the check of the packed index list.
Cparametre ensemble_modifie()
{
    Cparametre p;
    p.m_nom = u"Coliformes 37\u00b0C";
    p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    p.m_diametre_boite = 90.0f;
    p.m_ensemenceur = 2;
    p.m_mode_depot = 1;
    p.m_grille_standard = false;
    p.m_limites = 1;
    p.m_ufc_min = 25;
    p.m_ufc_max = 250;
    p.m_ufc_caracteristiques_min = 10;
    p.m_ufc_caracteristiques_max = 100;
    p.m_diametre_debris = 0.3f;
    p.m_sensibilite = 61;
    p.m_sensibilite_couleur = 44;
    p.m_type_milieu_personnalise = 2;
    p.m_fond = 1;
    p.m_eclairage_haut = 1;
    p.m_eclairage_bas = 0;
    p.m_reserve_2 = 3;
    p.m_couleur_marquage = 4;
    p.m_type_marquage = 2;
    p.m_classes[0] = {true, RGB(200, 10, 10), u"Rouge"};
    p.m_classes[3] = {true, RGB(10, 10, 200), u"Bleu"};
    p.m_classes[INDICE_COULEUR_EXCLUE] = {true, RGB(250, 250, 250), u"Reflet"};
    p.m_milieu = 4;
    p.m_volume_spirale = 49.2f;
    p.m_volume_inocule = 0.1f;
    // Must come after the type and the diameter are set, since the surface is derived from them
    // and is itself a stored field.
    p.calcule_surface();
    return p;
}

TEST(Parametre, ReadsBackWhatItStored)
{
    Cparametre p = ensemble_modifie();
    Cparametre relu;
    EXPECT_EQ(lit(stocke(p), [&](CArchive& ar) { relu.Serialize(ar); }), 0u);
    EXPECT_TRUE(relu.est_egal(p));
    // ensemble_modifie never sets this count, so the 3 is worked out while reading: classes 0 and
    // 3 plus the excluded colour. The index list packs them in slot order, and nombre_classes
    // leaves the excluded one out, giving 2.
    EXPECT_EQ(relu.m_nombre_classes_definies, 3);
    EXPECT_TRUE(relu.m_couleur_exclue);
    EXPECT_EQ(relu.m_indices_classes[0], 0);
    EXPECT_EQ(relu.m_indices_classes[1], 3);
    EXPECT_EQ(relu.m_indices_classes[2], INDICE_COULEUR_EXCLUE);
    EXPECT_EQ(relu.m_ufc_caracteristiques_max, 100);
    EXPECT_EQ(relu.m_volume_inocule, 0.1f);
    EXPECT_EQ(relu.m_version, Cparametre::VERSION);
    EXPECT_EQ(relu.nombre_categories(), 4);
    EXPECT_EQ(relu.nombre_classes(), 2);
}

// ---------------------------------------------------------------- older layouts

// What a set of an older layout holds; the writer below lays it out as the
// version's readers expect, field by field.
struct Ancien {
    // A negative version stands for the layout read through lit_format_ancien instead of
    // Serialize.
    int version = 0;
    float diametre = 90.0f;
    int dilution = 0;  // which of the dilution record forms precedes the limits
};

// Writes a leading tag whose value decides how many values follow: two after -2, one after -1, two
// after -3. A reader that takes the wrong number shifts every later field, which the checks on the
// limits and beyond would show.
void ecrit_dilution(Flux& f, int forme)
{
    switch (forme % 5) {
    case 0: f.i(-2).i(1).i(100); break;
    case 1: f.i(-1).f(0.01f); break;
    case 2: f.i(-3).f(2.5f).i(3); break;
    case 3: f.i(1000); break;  // the oldest form: a bare denominator
    default: f.i(7); break;    // unknown tag: nothing follows
    }
}

Octets ecrit_ancien(const Ancien& a)
{
    const int V = a.version;
    Flux f;
    // The negative layout carries 99 in this slot, so its reading can't depend on finding -1
    // there.
    f.i(V < 0 ? 99 : V).s(u"Ancien");
    // The surface of 1234.5 is deliberately wrong for the dish. The test expects about 6361.7 for
    // a diameter of 90, so the reading has to recompute it rather than keep the stored one.
    if (V >= 2)
        f.i(ENSEMENCEMENT_MEMBRANES).f(1234.5f);
    else
        f.i(1).i(77);  // not spiral, then a dropped int
    f.f(a.diametre);
    // The number of volumes depends on both version and dish: always 6 before version 6, then 6
    // below a diameter of 130, and from 130 up 11 until version 10 and 13 from version 11. Version
    // 10 with a 150 dish thus gives 11, with a 90 dish 6.
    const int n = V < 6 ? 6 : (a.diametre >= 130.0f ? (V < 11 ? 11 : 13) : 6);
    for (int i = 0; i < n; ++i)
        f.f(static_cast<float>(i + 2));
    // Plater and deposit mode. Layouts before version 6 lack them and must read as plater 4, mode
    // 0.
    if (V >= 6)
        f.i(2).i(1);
    if (V >= 9)
        f.o(false);
    if (V < 10)
        ecrit_dilution(f, a.dilution);
    if (V >= 1) {
        if (V < 7)
            f.i(1);  // debris diameter in force
        f.i(1);      // limits applied
    }
    f.i(10).i(200);
    // Limits for characteristic colonies exist from version 12 only; older sets must read 0 for
    // both.
    if (V >= 12)
        f.i(5).i(50);
    f.f(0.5f);
    // 999 and the 998 below are values to be dropped. No checked field expects either, so one that
    // lands in a field gives itself away.
    if (V < 7)
        f.i(999);
    if (V <= 5)
        f.i(998);
    // Versions below 1 must turn this stored 60 into 48, while later ones keep it as it is.
    f.i(60);
    f.i(2).i(7).i(3);
    if (V <= -1)
        f.i(1).i(2).i(3);
    // The meaning of this one volume changes with the version. Up to version 1 it is expected as
    // the inoculated volume, with the spiral volume at 50; for versions 2 to 10 it is the spiral
    // volume, with 1 inoculated; from version 11 it is the inoculated volume again, as the spiral
    // volume has its own float at the end.
    f.f(40.0f);
    // The lighting and background values are the opposite of the defaults (upper 0, lower 1,
    // background 0), so the test can tell a value read from one left alone.
    if (V >= 3)
        f.i(9).i(1).i(0).i(1);
    // An absent class takes only its flag, with no colour or name after it. Seven ordinary slots
    // are written here, the first one present.
    if (V >= 4) {
        f.o(true).i(static_cast<int>(RGB(10, 20, 30))).s(u"Rouge");
        for (int i = 1; i < 7; ++i)
            f.o(false);
        // The excluded colour has a slot in version 4 and again from version 12, but not in 5 to
        // 11. This is why the table expects two classes for 4 and 12 and one in between.
        if (V == 4 || V >= 12)
            f.o(true).i(static_cast<int>(RGB(1, 2, 3))).s(u"Exclue");
        f.i(70).i(2);
    }
    // Version 9 has no growth medium although version 8 does, so this can't be reduced to a simple
    // lower bound.
    if (V == 8 || V >= 10)
        f.i(5);
    if (V >= 11)
        f.f(33.0f);
    return f.octets();
}

// Holds only what varies with the version; values that come out alike for every layout are written
// as constants in the loop.
struct Attendu {
    int version;
    int type;
    int ensemenceur, mode;
    bool grille;
    int limites, car_min;
    float debris;
    int sensibilite;
    bool eclairages;  // the stored lighting states were read
    int classes;
    bool exclue;
    int milieu;
    float spirale, inocule;
};

TEST(Parametre, ReadsEveryOlderLayoutWithTheStatedDefaults)
{
    // Rows are filled by position, so a field moved in Attendu needs its column moved here too.
    const Attendu table[] = {
        // V  type ens mode grid lim cmin debris sens light cls excl med spiral inoc
        {-1, 2, 4, 0, true, 0, 0, 0.0f, 48, false, 0, false, 1, 50.0f, 40.0f},
        {0, 2, 4, 0, true, 0, 0, 0.0f, 48, false, 0, false, 1, 50.0f, 40.0f},
        {1, 2, 4, 0, true, 1, 0, 0.5f, 60, false, 0, false, 1, 50.0f, 40.0f},
        {2, 7, 4, 0, true, 1, 0, 0.5f, 60, false, 0, false, 1, 40.0f, 1.0f},
        {3, 7, 4, 0, true, 1, 0, 0.5f, 60, true, 0, false, 1, 40.0f, 1.0f},
        {4, 7, 4, 0, true, 1, 0, 0.5f, 60, true, 2, true, 1, 40.0f, 1.0f},
        {5, 7, 4, 0, true, 1, 0, 0.5f, 60, true, 1, false, 1, 40.0f, 1.0f},
        {6, 7, 2, 1, true, 1, 0, 0.5f, 60, true, 1, false, 1, 40.0f, 1.0f},
        {7, 7, 2, 1, true, 1, 0, 0.5f, 60, true, 1, false, 1, 40.0f, 1.0f},
        {8, 7, 2, 1, true, 1, 0, 0.5f, 60, true, 1, false, 5, 40.0f, 1.0f},
        {9, 7, 2, 1, false, 1, 0, 0.5f, 60, true, 1, false, 1, 40.0f, 1.0f},
        {10, 7, 2, 1, false, 1, 0, 0.5f, 60, true, 1, false, 5, 40.0f, 1.0f},
        {11, 7, 2, 1, false, 1, 0, 0.5f, 60, true, 1, false, 5, 33.0f, 40.0f},
        {12, 7, 2, 1, false, 1, 5, 0.5f, 60, true, 2, true, 5, 33.0f, 40.0f},
    };
    for (const Attendu& e : table) {
        // The dilution record disappears at version 10, so from there on the five forms would all
        // produce the same bytes and one run is enough.
        for (int forme = 0; forme < (e.version < 10 ? 5 : 1); ++forme) {
            SCOPED_TRACE(testing::Message() << "version " << e.version << ", dilution form " << forme);
            const Octets octets = ecrit_ancien({e.version, 90.0f, forme});
            Cparametre p;
            const auto reste = lit(octets, [&](CArchive& ar) {
                // The negative layout needs its own entry point, as its leading 99 doesn't tell
                // which layout follows.
                if (e.version < 0)
                    p.lit_format_ancien(ar);
                else
                    p.Serialize(ar);
            });
            EXPECT_EQ(reste, 0u) << "layout misread";
            // Whatever version was read, the set in memory is brought to the current one, so
            // storing it again writes the current layout.
            EXPECT_EQ(p.m_version, 12);
            EXPECT_EQ(p.m_nom, CString(u"Ancien"));
            EXPECT_EQ(p.m_type_ensemencement, e.type);
            EXPECT_EQ(p.m_diametre_boite, 90.0f);
            EXPECT_FLOAT_EQ(p.m_surface, e.type == 2 || e.type == 7 ? 90.0f * 3.1415927f * 90.0f * 0.25f : 0.0f);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(p.m_volumes_secteurs[i], static_cast<float>(i + 2));
            EXPECT_EQ(p.m_ensemenceur, e.ensemenceur);
            EXPECT_EQ(p.m_mode_depot, e.mode);
            EXPECT_EQ(p.m_grille_standard, e.grille);
            EXPECT_EQ(p.m_limites, e.limites);
            EXPECT_EQ(p.m_ufc_min, 10);
            EXPECT_EQ(p.m_ufc_max, 200);
            EXPECT_EQ(p.m_ufc_caracteristiques_min, e.car_min);
            // Works for both cases: version 12 stores 5 and 50, and older layouts give 0 and 0.
            EXPECT_EQ(p.m_ufc_caracteristiques_max, e.car_min * 10);
            EXPECT_EQ(p.m_diametre_debris, e.debris);
            EXPECT_EQ(p.m_sensibilite, e.sensibilite);
            EXPECT_EQ(p.m_type_milieu_personnalise, 2);
            EXPECT_EQ(p.m_reserve_2, 7);
            EXPECT_EQ(p.m_couleur_marquage, 3);
            EXPECT_EQ(p.m_eclairage_haut, e.eclairages ? 1 : 0);
            EXPECT_EQ(p.m_eclairage_bas, e.eclairages ? 0 : 1);
            EXPECT_EQ(p.m_fond, e.eclairages ? 1 : 0);
            EXPECT_EQ(p.m_nombre_classes_definies, e.classes);
            EXPECT_EQ(p.m_couleur_exclue, e.exclue);
            EXPECT_EQ(p.m_classes[0].m_presente, e.classes > 0);
            EXPECT_EQ(p.m_classes[INDICE_COULEUR_EXCLUE].m_presente, e.exclue);
            EXPECT_EQ(p.m_sensibilite_couleur, e.classes > 0 ? 70 : 50);
            EXPECT_EQ(p.m_type_marquage, e.classes > 0 ? 2 : 0);
            EXPECT_EQ(p.m_milieu, e.milieu);
            EXPECT_EQ(p.m_volume_spirale, e.spirale);
            EXPECT_EQ(p.m_volume_inocule, e.inocule);
            EXPECT_TRUE(p.m_persistant);

            // Read back from the current layout it stores, nothing is lost.
            Cparametre relu;
            EXPECT_EQ(lit(stocke(p), [&](CArchive& ar) { relu.Serialize(ar); }), 0u);
            EXPECT_TRUE(relu.est_egal(p));
        }
    }
}

TEST(Parametre, OlderLayoutsOfALargeDish)
{
    struct Cas {
        int version;
        float diametre_lu;
        int volumes;
    };
    // Before version 6 a dish of 150 comes with six volumes only, so its diameter is brought down
    // to 129.9, just under the 130 from which more volumes are expected. Its surface is then about
    // 13252.8 instead of 17671.5.
    const Cas cas[] = {{3, 129.9f, 6}, {5, 129.9f, 6}, {6, 150.0f, 11}, {10, 150.0f, 11}, {11, 150.0f, 13},
                       {12, 150.0f, 13}};
    for (const Cas& c : cas) {
        Cparametre p;
        EXPECT_EQ(lit(ecrit_ancien({c.version, 150.0f, 0}), [&](CArchive& ar) { p.Serialize(ar); }), 0u)
            << c.version;
        EXPECT_EQ(p.m_diametre_boite, c.diametre_lu) << c.version;
        // The surface follows the dish that was kept.
        EXPECT_FLOAT_EQ(p.m_surface, c.diametre_lu * 3.1415927f * c.diametre_lu * 0.25f) << c.version;
        for (int i = 0; i < c.volumes; ++i)
            EXPECT_EQ(p.m_volumes_secteurs[i], static_cast<float>(i + 2)) << c.version;
        if (c.version < 6) {
            EXPECT_EQ(p.m_ensemenceur, 4);
        }
    }
}

TEST(Parametre, SpecialValuesOnReading)
{
    // A stored type 5 reads as manual; a non-finite debris diameter as 0.
    Cparametre p;
    p.m_type_ensemencement = ENSEMENCEMENT_INCORPORATION;
    // A NaN is unequal even to itself, so the check for exactly 0 can pass only if the value was
    // replaced on the way.
    p.m_diametre_debris = std::numeric_limits<float>::quiet_NaN();
    Cparametre relu;
    lit(stocke(p), [&](CArchive& ar) { relu.Serialize(ar); });
    EXPECT_EQ(relu.m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    EXPECT_EQ(relu.m_diametre_debris, 0.0f);
}

TEST(Parametre, ATruncatedSetRaisesAnArchiveError)
{
    Cparametre p = ensemble_modifie();
    Octets octets = stocke(p);
    // The cuts cover an empty archive, a first int lacking its last byte, two points further on
    // and a set short of a single byte. Each must end in the end-of-file cause, not in a set
    // quietly filled with defaults.
    for (size_t taille : {size_t{0}, size_t{3}, size_t{20}, octets.size() / 2, octets.size() - 1}) {
        Octets tronque(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(taille));
        Cparametre relu;
        try {
            lit(tronque, [&](CArchive& ar) { relu.Serialize(ar); });
            ADD_FAILURE() << "no error at " << taille;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << taille;
        }
    }
}

TEST(Parametre, ComparesWhatChangesACount)
{
    struct Cas {
        const char* nom;
        std::function<void(Cparametre&)> change;
        bool egal;
    };
    // Each case changes a default set and states whether est_egal should still hold. Some fields
    // count only in context: the colony limits once they are applied, a class's colour once it is
    // present, the spiral volume not in a manual set. The name case differs only in its capital
    // letter, so names compare case-sensitively.
    const Cas cas[] = {
        {"name", [](Cparametre& p) { p.m_nom = u"default parameters"; }, false},
        {"persist flag", [](Cparametre& p) { p.m_persistant = false; }, true},
        {"twelfth area volume", [](Cparametre& p) { p.m_volumes_secteurs[11] = 9.0f; }, true},
        {"version", [](Cparametre& p) { p.m_version = 3; }, true},
        {"surface", [](Cparametre& p) { p.m_surface = 1.0f; }, true},
        {"reserved ints", [](Cparametre& p) { p.m_reserve_1 = 5; p.m_reserve_2 = 6; }, true},
        {"colour sensitivity", [](Cparametre& p) { p.m_sensibilite_couleur = 51; }, false},
        {"sensitivity", [](Cparametre& p) { p.m_sensibilite = 51; }, false},
        {"limits while not applied", [](Cparametre& p) { p.m_ufc_max = 400; }, true},
        {"limits while applied", [](Cparametre& p) { p.m_ufc_max = 400; p.m_limites = 1; }, false},
        {"dish of a manual set", [](Cparametre& p) { p.m_diametre_boite = 90.0f; }, false},
        {"inoculated volume", [](Cparametre& p) { p.m_volume_inocule = 0.1f; }, false},
        {"spiral volume of a manual set", [](Cparametre& p) { p.m_volume_spirale = 10.0f; }, true},
        {"lower light", [](Cparametre& p) { p.m_eclairage_bas = 0; }, false},
        {"colour of an absent class", [](Cparametre& p) { p.m_classes[2].m_couleur = RGB(1, 1, 1); }, true},
        {"presence of a class", [](Cparametre& p) { p.m_classes[2].m_presente = true; }, false},
        {"growth medium", [](Cparametre& p) { p.m_milieu = 3; }, false},
    };
    for (const Cas& c : cas) {
        // A fresh pair for each case keeps one change from leaking into the next.
        const Cparametre reference;
        Cparametre autre;
        c.change(autre);
        EXPECT_EQ(reference.est_egal(autre), c.egal) << c.nom;
    }

    // Spiral sets: typed volumes for plater 4, else the dispensed volume and mode.
    Cparametre a;
    a.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    a.m_ensemenceur = 4;
    Cparametre b(a);
    b.m_volumes_secteurs[6] = 42.0f;  // beyond the six areas of a small dish
    b.m_volume_spirale = 12.0f;
    EXPECT_TRUE(a.est_egal(b));
    // Index 5 is the last of the six areas a small dish uses, so here the difference counts,
    // unlike index 6 above.
    b.m_volumes_secteurs[5] = 42.0f;
    EXPECT_FALSE(a.est_egal(b));
    a.m_ensemenceur = b.m_ensemenceur = 1;
    // Wipes out the volume differences made above, so the deposit mode is the only thing left to
    // tell the two sets apart.
    b = a;
    b.m_mode_depot = 2;
    EXPECT_FALSE(a.est_egal(b));
}

TEST(Parametre, CopyLeavesPersistFlagAndFirstReservedInt)
{
    Cparametre source = ensemble_modifie();
    source.m_persistant = false;
    source.m_reserve_1 = 77;
    Cparametre copie;
    copie.copie(source);
    EXPECT_TRUE(copie.est_egal(source));
    // The source holds false and 77; the target must keep its own true and 0. Since est_egal
    // ignores both fields, they need these separate checks.
    EXPECT_TRUE(copie.m_persistant);
    EXPECT_EQ(copie.m_reserve_1, 0);
    EXPECT_EQ(copie.m_reserve_2, source.m_reserve_2);
}

// Every stored field travels, also those the comparison ignores.
TEST(Parametre, ACopyStoresTheSameBytesAsItsSource)
{
    Cparametre source = ensemble_modifie();
    // This surface doesn't fit the dish, so a copy that recomputed it instead of carrying it over
    // would store other bytes.
    source.m_surface = 12.5f;
    source.m_volumes_secteurs[12] = 3.5f;
    source.m_reserve_2 = 9;
    Cparametre construite(source);
    Cparametre affectee;
    affectee = source;
    EXPECT_EQ(stocke(construite), stocke(source));
    EXPECT_EQ(stocke(affectee), stocke(source));
}

TEST(Parametre, SurfaceCategories)
{
    Cparametre p;
    // Flags and count are set by hand because no reading takes place here to derive the count; the
    // two have to agree.
    p.m_classes[0].m_presente = p.m_classes[1].m_presente = true;
    p.m_nombre_classes_definies = 2;
    p.m_milieu = MILIEU_PETRIFILM_EC_CC;
    EXPECT_EQ(p.nombre_categories(), 4);
    for (int milieu : {MILIEU_PETRIFILM_ENTERO, MILIEU_PETRIFILM_CC, MILIEU_BAIRD_PARKER}) {
        p.m_milieu = milieu;
        EXPECT_EQ(p.nombre_categories(), 3) << milieu;
    }
    p.m_milieu = MILIEU_PCA_TSA;
    // The count stays at 2 but one of them is now the excluded colour: nombre_classes gives 2 - 1
    // = 1, while nombre_categories still gives 3.
    p.m_couleur_exclue = true;  // one colour class and the colour to exclude
    EXPECT_EQ(p.nombre_categories(), 3);
    EXPECT_EQ(p.nombre_classes(), 1);

    struct Cas {
        int type;
        float surface;
    };
    const Cas cas[] = {{1, 0.0f}, {2, 5808.8047f}, {3, 1963.4955f}, {4, 2025.0f}, {5, 123.0f},
                       {6, 1963.4955f}, {7, 5808.8047f}, {8, 2206.1833f}, {9, 123.0f}};
    for (const Cas& c : cas) {
        Cparametre s;
        s.m_type_ensemencement = c.type;
        // A start value that no formula yields here: types 5 and 9 must leave it untouched, while
        // type 1 must reset it to 0.
        s.m_surface = 123.0f;
        s.calcule_surface();
        EXPECT_EQ(s.m_surface, c.surface) << c.type;
    }
}

}  // namespace
