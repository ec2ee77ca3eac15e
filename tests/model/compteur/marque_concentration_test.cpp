// What the user and the LIMS receive of a concentration: a figure as it
// is, anything else (the "not computable" mark, a negative or infinite
// value) as the words "not computable" and as no LIMS value.

#include "model/compteur/marque_concentration.h"

#include "analysis/comptage/etapes_comptage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MarqueConcentration, OnlyAFigureOfZeroOrMoreIsShownAndSentAsOne)
{
    constexpr float infini = std::numeric_limits<float>::infinity();
    struct Cas {
        float concentration;
        const char16_t* texte;
        bool envoyee;
    };
    const Cas cas[] = {
        {5800.0f, u"5.800E+03", true},
        {0.0f, u"0.000E+00", true},
        {concentration_non_calculable, u"not computable", false},
        {-25.0f, u"not computable", false},
        {infini, u"not computable", false},
        {-infini, u"not computable", false},
        {std::numeric_limits<float>::quiet_NaN(), u"not computable", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.concentration);
        EXPECT_EQ(texte_concentration(c.concentration), CString(c.texte));
        const float lims = concentration_lims(c.concentration);
        EXPECT_EQ(std::isfinite(lims), c.envoyee);
        if (c.envoyee) {
            EXPECT_EQ(lims, c.concentration);
        }
    }
}

// The figure of a record and of a list's averages: three decimals and a
// signed exponent of at least two digits, whatever its size.
TEST(MarqueConcentration, OneFigureTextForRecordsAndAverages)
{
    struct Cas {
        double valeur;
        const char16_t* texte;
    };
    const Cas cas[] = {
        {123456.0, u"1.235E+05"}, {0.001, u"1.000E-03"}, {2.5e120, u"2.500E+120"}, {7.0, u"7.000E+00"}};
    for (const Cas& c : cas) {
        EXPECT_EQ(chiffre_concentration(c.valeur), CString(c.texte)) << c.valeur;
    }
    EXPECT_EQ(texte_concentration(123456.0f), chiffre_concentration(123456.0f));
}
