#include "model/filtre_dilution.h"
#include "model/taux_dilution.h"

#include "archive_outils.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <limits>
#include <cmath>

namespace {

struct CasTexte {
    const char16_t* texte;
    int type;
    double valeur;  // numerator, number or mantissa
    int denominateur;  // denominator or exponent; -1: not looked at
    const char16_t* texte_rendu;
};

TEST(TauxDilution, ParsesTheThreeFormsAndWritesThemBack)
{
    const CasTexte cas[] = {
        {u"1/100", DILUTION_FRACTION, 1, 100, u"1e-2"},
        {u"1/50", DILUTION_FRACTION, 1, 50, u"1/50"},
        {u"2/1000", DILUTION_FRACTION, 2, 1000, u"2/1000"},
        {u"1/1000000000", DILUTION_FRACTION, 1, 1000000000, u"1e-9"},
        {u"1/2147483647", DILUTION_FRACTION, 1, 2147483647, u"1/2147483647"},
        {u" 1/10 ", DILUTION_FRACTION, 1, 10, u"1e-1"},
        {u"1e-3", DILUTION_PUISSANCE, 1, 3, u"1e-3"},
        {u"2.5e-3", DILUTION_PUISSANCE, 2.5, 3, u"2.5e-3"},
        {u"1e3", DILUTION_NOMBRE, 1000, -1, u"1000"},
        {u"1.5e2", DILUTION_NOMBRE, 150, -1, u"150"},
        {u"4e0", DILUTION_NOMBRE, 4, -1, u"4"},
        {u"0.5", DILUTION_NOMBRE, 0.5, -1, u"0.5"},
        {u"0.125", DILUTION_NOMBRE, 0.125, -1, u"0.125"},
        {u"2", DILUTION_FRACTION, 2, 1, u"2"},
        {u"2.0", DILUTION_FRACTION, 2, 1, u"2"},
        // An upper-case E makes no power of ten: the plain number.
        {u"1E-3", DILUTION_NOMBRE, 0.001, -1, u"0.001"},
        {u"1E3", DILUTION_FRACTION, 1000, 1, u"1000"},
        // Six decimals would lose these.
        {u"1E-7", DILUTION_NOMBRE, 1e-7, -1, u"0.0000001"},
        {u"0.00000025", DILUTION_NOMBRE, 2.5e-7, -1, u"0.00000025"},
        // Nothing after the '/' is the denominator 1.
        {u"3/", DILUTION_FRACTION, 3, 1, u"3"},
        {u"1/", DILUTION_FRACTION, 1, 1, u"1"},
        {u" 3/ ", DILUTION_FRACTION, 3, 1, u"3"},
        {u"-2", DILUTION_FRACTION, -2, 1, u"-2"},
    };
    for (const CasTexte& c : cas) {
        const std::string nom = CString(c.texte).ToUtf8();
        CTauxDilution taux;
        ASSERT_TRUE(CTauxDilution::analyse(c.texte, true, u'.', taux)) << nom;
        EXPECT_EQ(taux.m_type, c.type) << nom;
        const double valeur = taux.m_type == DILUTION_FRACTION ? taux.numerateur() : taux.nombre();
        EXPECT_FLOAT_EQ(static_cast<float>(valeur), static_cast<float>(c.valeur)) << nom;
        if (c.denominateur >= 0) {
            EXPECT_EQ(taux.m_denominateur, c.denominateur) << nom;
        }
        EXPECT_EQ(taux.texte(), CString(c.texte_rendu)) << nom;
        // The constructor gives the same rate.
        EXPECT_TRUE(CTauxDilution(CString(c.texte), true).est_egal(taux)) << nom;
    }
}

TEST(TauxDilution, RefusesTextThatIsNoUsableRate)
{
    const char16_t* invalides[] = {
        u"",                    // nothing at all
        u"abc",                 // no number
        u"/100",                // no numerator
        u"1/0",                 // a zero denominator
        u"1/abc",               // likewise
        u"1/99999999999",       // a denominator beyond the int range
        u"99999999999/10",      // likewise the numerator
        u"e-3",                 // no mantissa
        u"1e-2147483648",       // a huge exponent, never looped over
        u"1e-999999999999",     // an exponent beyond the int range
        u"1e99",                // too large for a float
        u"4e38",                // likewise once multiplied
        u"1e-50",               // lost to underflow
        u"1E50",                // a plain number too large
        u"3000000000",          // a whole number beyond the int range
        // Read whole: a text with more than one rate's form is no rate,
        // never its leading number.
        u"/", u"3 /", u"7e", u"12x", u"1 000", u"1:10", u"1.5.3", u"0,5", u"86,5", u"1/10abc", u"1/ 10", u"1 /10",
        u"1 e-2", u"1e -2", u"1e-2x", u"1/2/3", u"1e2e3", u"0x10", u"inf", u"nan", u".", u"-",
    };
    for (const char16_t* texte : invalides) {
        CTauxDilution taux(1, 7);
        EXPECT_FALSE(CTauxDilution::analyse(texte, true, u'.', taux)) << CString(texte).ToUtf8();
        EXPECT_TRUE(taux.est_egal(CTauxDilution(1, 7))) << "left untouched";
        // The constructor falls back to the neutral rate.
        EXPECT_TRUE(CTauxDilution(CString(texte), true).est_egal(CTauxDilution(1, 1)));
    }
}

// A peer's text (a LIMS row) is read as the rate always read it: each
// number from the start of its part, what follows it ignored; a text read
// whole is told apart from one that held more than the rate.
TEST(TauxDilution, APeersTextIsReadFromTheStartOfEachNumber)
{
    struct Cas {
        const char16_t* texte;
        const char16_t* rendu;  // the rate's text; nullptr: no rate
        bool entier;            // read whole, as a typed text
    };
    const Cas cas[] = {
        {u"1/100", u"1e-2", true},       {u" 1/100 ", u"1e-2", true},   {u"3/", u"3", true},
        {u"1E-3", u"0.001", true},       {u"1e3", u"1000", true},       {u"2.5e-3", u"2.5e-3", true},
        {u"1/100 CFU", u"1e-2", false},  {u"1 / 100", u"1e-2", false},  {u"1/100abc", u"1e-2", false},
        {u"1e-2 CFU", u"1e-2", false},   {u"0.5 ml", u"0.5", false},    {u"7e", u"7", false},
        {u"12x", u"12", false},          {u"1/ x", nullptr, false},      {u"abc", nullptr, false},
        {u"/100", nullptr, false},       {u"1/0", nullptr, false},      {u"", nullptr, false},
        {u"1/99999999999 x", nullptr, false}, {u"1e-999 x", nullptr, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.texte).ToUtf8());
        CTauxDilution taux(1, 7);
        bool entier = !c.entier;
        const bool lu = CTauxDilution::analyse_pair(c.texte, taux, &entier);
        ASSERT_EQ(lu, c.rendu != nullptr);
        EXPECT_EQ(entier, c.entier);
        if (lu)
            EXPECT_EQ(taux.texte(), CString(c.rendu));
        else
            EXPECT_TRUE(taux.est_egal(CTauxDilution(1, 7))) << "left untouched";
    }
}

TEST(TauxDilution, DoesNotDependOnTheProcessLocale)
{
    // A process locale with a comma changes nothing: the separator is told.
    const char* ancien = std::setlocale(LC_NUMERIC, nullptr);
    const std::string sauve = ancien ? ancien : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    CTauxDilution point(CString(u"0.25"), true);
    EXPECT_EQ(point.m_type, DILUTION_NOMBRE);
    EXPECT_FLOAT_EQ(point.nombre(), 0.25f);
    EXPECT_EQ(point.texte(), CString(u"0.25"));

    // The user's locale writes a comma: read and written with it.
    CTauxDilution virgule(CString(u"0,25"), false, u',');
    EXPECT_FLOAT_EQ(virgule.nombre(), 0.25f);
    EXPECT_EQ(virgule.texte(u','), CString(u"0,25"));
    EXPECT_EQ(CTauxDilution(CString(u"2,5e-3"), false, u',').texte(u','), CString(u"2,5e-3"));
    // ... and a point typed or written on any desktop reads the same.
    EXPECT_FLOAT_EQ(CTauxDilution(CString(u"0.25"), false, u',').nombre(), 0.25f);
    EXPECT_EQ(CTauxDilution(CString(u"2.5e-3"), false, u',').texte(u','), CString(u"2,5e-3"));
    // In the "C" locale a comma is no part of a rate.
    CTauxDilution garde(1, 7);
    EXPECT_FALSE(CTauxDilution::analyse(u"0,25", true, u',', garde));
    EXPECT_FALSE(CTauxDilution::analyse(u"0,25", false, u'.', garde));
    EXPECT_TRUE(garde.est_egal(CTauxDilution(1, 7)));

    std::setlocale(LC_NUMERIC, sauve.c_str());
}

TEST(TauxDilution, AppliesToACount)
{
    EXPECT_FLOAT_EQ(static_cast<float>(CTauxDilution(1, 10).applique(250.0f)), 25.0f);
    CTauxDilution puissance(CString(u"2.5e-3"), true);
    EXPECT_FLOAT_EQ(static_cast<float>(puissance.applique(250.0f)), 0.625f);
    EXPECT_FLOAT_EQ(static_cast<float>(CTauxDilution(0.5f).applique(3.0f)), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(CTauxDilution(1, 1000000).applique(2e6f)), 2.0f);

    // An exponent read from a damaged file is applied without a long loop.
    CTauxDilution abime;
    abime.m_type = DILUTION_PUISSANCE;
    abime.m_valeur = std::bit_cast<std::uint32_t>(1.0f);
    abime.m_denominateur = 2147483647;
    EXPECT_EQ(abime.applique(1.0f), 0.0L);
}

TEST(TauxDilution, ComparesKindAndValue)
{
    const CTauxDilution centieme(1, 100);
    EXPECT_TRUE(centieme.est_egal(CTauxDilution(1, 100)));
    EXPECT_FALSE(centieme.est_egal(CTauxDilution(2, 200)));
    EXPECT_FALSE(centieme.est_egal(CTauxDilution(0.01f)));
    EXPECT_FALSE(CTauxDilution(CString(u"1e-2"), true).est_egal(centieme));
    CTauxDilution nombre(0.5f);
    CTauxDilution autre(0.5f);
    autre.m_denominateur = 9;  // not compared for a number
    EXPECT_TRUE(nombre.est_egal(autre));
    CTauxDilution copie;
    copie.copie(CTauxDilution(CString(u"2.5e-3"), true));
    EXPECT_TRUE(copie.est_egal(CTauxDilution(CString(u"2.5e-3"), true)));
}

TEST(TauxDilution, ArchiveFormAndLegacyTags)
{
    // Each kind stores its tag and value and reads back equal.
    const CTauxDilution taux[] = {CTauxDilution(1, 50), CTauxDilution(0.25f), CTauxDilution(CString(u"2.5e-3"), true)};
    const Octets attendus[] = {Flux().i(-2).i(1).i(50).octets(), Flux().i(-1).f(0.25f).octets(),
                               Flux().i(-3).f(2.5f).i(3).octets()};
    for (int k = 0; k < 3; ++k) {
        CTauxDilution t = taux[k];
        const Octets octets = ecrit([&](CArchive& ar) { t.Serialize(ar); });
        EXPECT_EQ(octets, attendus[k]);
        CTauxDilution relu;
        EXPECT_EQ(lit(octets, [&](CArchive& ar) { relu.Serialize(ar); }), 0u);
        EXPECT_TRUE(relu.est_egal(taux[k]));
    }

    // Older files held the denominator alone; any other tag means 1/1 and
    // nothing more is read.
    struct Cas {
        int tag;
        int denominateur;
    };
    const Cas cas[] = {{10, 10}, {100, 100}, {1000, 1000}, {10000, 10000}, {100000, 100000},
                       {1, 1},   {7, 1},     {0, 1},       {-4, 1},        {1000000, 1}};
    for (const Cas& c : cas) {
        CTauxDilution relu(0.5f);
        const Octets octets = Flux().i(c.tag).i(12345).octets();
        EXPECT_EQ(lit(octets, [&](CArchive& ar) { relu.Serialize(ar); }), 4u) << c.tag;
        EXPECT_TRUE(relu.est_egal(CTauxDilution(1, c.denominateur))) << c.tag;
    }

    CTauxDilution tronque;
    EXPECT_THROW(lit(Flux().i(-2).i(1).octets(), [&](CArchive& ar) { tronque.Serialize(ar); }), CArchiveException);
}

// A power of ten read from a file may hold any finite mantissa and any
// exponent: applying it must end at once with the value the steps give (a NaN
// mantissa once made the stepping loop run 2^31 times, hanging the opening of
// the file). A NaN or infinite mantissa or number, which the text parser
// refuses, makes the file a damaged one (it was shown as "nane-2147483647").
TEST(TauxDilution, PowerOfTenFromAFileAppliesWhateverItHolds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Cas {
        float mantisse;
        int exposant;
        double attendu;
    };
    const Cas cas[] = {
        {1.0f, INT_MAX, 0.0}, {3e38f, INT_MAX, 0.0}, {1.0f, INT_MIN, 1.0},
        {2.5f, -7, 2.5},      {2.5f, 3, 0.0025},     {0.0f, INT_MAX, 0.0},
    };
    for (const Cas& c : cas) {
        CTauxDilution taux;
        const Octets octets = Flux().i(-3).f(c.mantisse).i(c.exposant).octets();
        ASSERT_EQ(lit(octets, [&](CArchive& ar) { taux.Serialize(ar); }), 0u);
        const long double v = taux.applique(1.0f);
        EXPECT_NEAR(static_cast<double>(v), c.attendu, std::fabs(c.attendu) * 1e-6) << c.mantisse << " e-" << c.exposant;
        (void)taux.texte(u'.');
    }

    for (const float non_fini : {nan, -nan, inf, -inf}) {
        for (const Octets& octets : {Flux().i(-3).f(non_fini).i(INT_MAX).octets(), Flux().i(-3).f(non_fini).i(5).octets(),
                                     Flux().i(-1).f(non_fini).octets()}) {
            CTauxDilution taux(0.5f);
            EXPECT_THROW(lit(octets, [&](CArchive& ar) { taux.Serialize(ar); }), CArchiveException) << non_fini;
            EXPECT_TRUE(taux.est_egal(CTauxDilution(0.5f)));
            CTauxDilution tape;
            EXPECT_FALSE(CTauxDilution::analyse(CString::Formatted(u"%ge-5", non_fini), true, u'.', tape)) << non_fini;
        }
    }
}

TEST(FiltreDilution, NormalisesTypedTextOrLeavesItAlone)
{
    const CFiltre_dilution filtre;
    EXPECT_EQ(filtre.normalise(u"1/100"), CString(u"1e-2"));
    EXPECT_EQ(filtre.normalise(u"0.500"), CString(u"0.5"));
    EXPECT_EQ(filtre.normalise(u"1e3"), CString(u"1000"));
    EXPECT_FALSE(filtre.normalise(u"").has_value());
    EXPECT_FALSE(filtre.normalise(u"1/0").has_value());
    EXPECT_FALSE(filtre.normalise(u"1e-99999").has_value());
    EXPECT_FALSE(filtre.normalise(u"12x").has_value());
    EXPECT_FALSE(filtre.normalise(u"1 000").has_value());
    // A rate the field refuses, or takes without a concentration, is never
    // offered in a list.
    for (const char16_t* refuse : {u"-2", u"-1/100", u"-1e-2", u"-0.5", u"0", u"0/5", u"1e-60"})
        EXPECT_FALSE(filtre.normalise(refuse).has_value()) << CString(refuse).ToUtf8();
    EXPECT_EQ(CFiltre_dilution(u',').normalise(u"0,50"), CString(u"0,5"));
    EXPECT_EQ(CFiltre_dilution(u',').normalise(u"0.50"), CString(u"0,5"));
}

}  // namespace
