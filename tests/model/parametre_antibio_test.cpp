/*
 * Fixes the stored form of an antibiotic parameter set, then its comparison and copy. Expected
 * bytes are built by hand and set against what Serialize writes, or fed to it in the layouts of
 * versions 1 to 6. Whatever version is read, the set becomes version 6, so saving it again uses
 * the current layout. The comparison ignores some fields that are stored, which is why copies are
 * also checked byte by byte.
 */
#include "model/parametre_antibio.h"

#include "archive_outils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ParametreAntibio, DefaultSetLayout)
{
    Cparametre_antibio p;
    Flux attendu;
    // The antibiotic count is 6 here, yet the maximum number of names is written, empty ones
    // included, so the fields after them keep a fixed place in the sequence.
    attendu.i(6).s(u"Default parameters").i(0).i(0).i(6).i(0).s(u"").i(0).i(1).i(1).i(0).i(0);
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
        attendu.s(u"");
    attendu.i(0).o(true).i(1).i(1).i(1);
    EXPECT_EQ(ecrit([&](CArchive& ar) { p.Serialize(ar); }), attendu.octets());
}

// A set stored in the layout of an older version.
Octets ecrit_version(int V)
{
    // Later versions add their fields at the end, so a file of version V holds the additions of
    // the versions up to V. For V = 4 that is the disc type, the by-name flag and the standard,
    // but neither the disc diameter nor the agar.
    Flux f;
    f.i(V).s(u"Ancien").i(0).i(0).i(12).i(3).s(u"E. coli").i(1).i(0).i(1).i(1).i(0);
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        if (V < 3)
            f.i(100 + i);
        else
            f.s(CString::Formatted(u"AB%d", i));
    }
    if (V >= 2)
        f.i(2);
    if (V >= 3)
        f.o(true);
    if (V >= 4)
        f.i(5);
    if (V >= 5)
        f.i(3);
    if (V >= 6)
        f.i(2);
    return f.octets();
}

TEST(ParametreAntibio, ReadsEveryOlderLayout)
{
    struct Attendu {
        int version;
        bool codes;
        int type_disque;
        bool par_nom;
        int norme, diametre, gelose;
    };
    // Fields missing from an old file get set values, which may differ from those of a new set:
    // before version 5 the disc diameter reads as 0, though a new set stores 1. Likewise the
    // by-name flag is false before version 3 and true in a new set.
    const Attendu table[] = {
        {1, true, 0, false, 1, 0, 1}, {2, true, 2, false, 1, 0, 1}, {3, false, 2, true, 1, 0, 1},
        {4, false, 2, true, 5, 0, 1}, {5, false, 2, true, 5, 3, 1}, {6, false, 2, true, 5, 3, 2},
    };
    for (const Attendu& e : table) {
        Cparametre_antibio p;
        // Planted before loading to show what a load leaves alone and what it resets: the name
        // outlives a file of codes, the rules label is emptied in each version.
        p.m_antibiotiques[4] = u"avant";
        p.m_version_regles = u"v2024";
        EXPECT_EQ(lit(ecrit_version(e.version), [&](CArchive& ar) { p.Serialize(ar); }), 0u) << e.version;
        EXPECT_EQ(p.m_version, 6);
        EXPECT_EQ(p.m_nom, CString(u"Ancien"));
        EXPECT_EQ(p.m_nombre_antibiotiques, 12);
        EXPECT_EQ(p.m_indice_bacterie, 3);
        EXPECT_EQ(p.m_bacterie, CString(u"E. coli"));
        EXPECT_EQ(p.m_eclairage_defini, 1);
        EXPECT_EQ(p.m_eclairage_haut, 0);
        // Codes before version 3, names from it; the other keeps its value.
        EXPECT_EQ(p.m_codes_antibiotiques[4], e.codes ? 104 : 0) << e.version;
        EXPECT_EQ(p.m_antibiotiques[4], e.codes ? CString(u"avant") : CString(u"AB4")) << e.version;
        EXPECT_EQ(p.m_type_disque, e.type_disque) << e.version;
        EXPECT_EQ(p.m_antibiotiques_par_nom, e.par_nom) << e.version;
        EXPECT_EQ(p.m_norme, e.norme) << e.version;
        EXPECT_EQ(p.m_diametre_disque, e.diametre) << e.version;
        EXPECT_EQ(p.m_gelose, e.gelose) << e.version;
        EXPECT_TRUE(p.m_version_regles.IsEmpty());

        // The current layout keeps names only: sets of codes do not come back.
        Cparametre_antibio relu;
        EXPECT_EQ(lit(ecrit([&](CArchive& ar) { p.Serialize(ar); }), [&](CArchive& ar) { relu.Serialize(ar); }), 0u);
        EXPECT_EQ(relu.est_egal(p), !e.codes) << e.version;
    }

    Cparametre_antibio tronque;
    Octets octets = ecrit_version(6);
    // Cuts the last int, the agar, to three bytes, so the load must throw instead of keeping a
    // partial value.
    octets.pop_back();
    EXPECT_THROW(lit(octets, [&](CArchive& ar) { tronque.Serialize(ar); }), CArchiveException);
}

TEST(ParametreAntibio, ComparisonAndCopy)
{
    struct Cas {
        const char* nom;
        std::function<void(Cparametre_antibio&)> change;
        bool egal;
    };
    // Lighting values count only once lighting is defined, as the check after the loop shows.
    // Names are compared in the slots beyond the count too: slot 15 matters although a new set
    // counts 6.
    const Cas cas[] = {
        {"lighting while not defined", [](Cparametre_antibio& p) { p.m_eclairage_haut = 0; p.m_fond = 1; }, true},
        {"reserved ints and persist flag", [](Cparametre_antibio& p) { p.m_reserve_3 = 4; p.m_persistant = false; }, true},
        {"rules label", [](Cparametre_antibio& p) { p.m_version_regles = u"x"; }, true},
        {"antibiotic name", [](Cparametre_antibio& p) { p.m_antibiotiques[15] = u"CTX"; }, false},
        {"antibiotic code", [](Cparametre_antibio& p) { p.m_codes_antibiotiques[0] = 3; }, false},
        {"bacterium", [](Cparametre_antibio& p) { p.m_bacterie = u"S. aureus"; }, false},
        {"standard", [](Cparametre_antibio& p) { p.m_norme = 2; }, false},
        {"agar", [](Cparametre_antibio& p) { p.m_gelose = 3; }, false},
        {"name case", [](Cparametre_antibio& p) { p.m_nom = u"default parameters"; }, false},
    };
    for (const Cas& c : cas) {
        const Cparametre_antibio reference;
        Cparametre_antibio autre;
        c.change(autre);
        EXPECT_EQ(reference.est_egal(autre), c.egal) << c.nom;
    }
    Cparametre_antibio defini;
    defini.m_eclairage_defini = 1;
    Cparametre_antibio autre(defini);
    autre.m_eclairage_bas = 0;
    EXPECT_FALSE(defini.est_egal(autre));

    Cparametre_antibio source;
    source.m_version_regles = u"CASFM 2024";
    source.m_persistant = false;
    source.m_antibiotiques[2] = u"AMX";
    source.m_reserve_3 = 4;
    Cparametre_antibio copie;
    copie.m_version_regles = u"ancien";
    // Three fields do not follow the source: the rules label is emptied, the persist flag is true
    // even from a false source, and the reserved int returns to 0. The comparison ignores these,
    // so the copy still equals its source.
    copie.copie(source);
    EXPECT_TRUE(copie.est_egal(source));
    EXPECT_TRUE(copie.m_version_regles.IsEmpty());
    EXPECT_TRUE(copie.m_persistant);
    EXPECT_EQ(copie.m_reserve_3, 0);

    // Every stored field but the reserved ints travels, also those the
    // comparison ignores.
    source.m_reserve_3 = 0;
    // Lighting is not defined in this set, so est_egal would miss the loss of these two values;
    // the stored bytes show it.
    source.m_eclairage_haut = 0;
    source.m_fond = 2;
    Cparametre_antibio construite(source);
    const auto octets = [](Cparametre_antibio& p) { return ecrit([&](CArchive& ar) { p.Serialize(ar); }); };
    EXPECT_EQ(octets(construite), octets(source));
}

}  // namespace
