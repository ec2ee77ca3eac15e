#include "model/numero_echantillon.h"

#include <gtest/gtest.h>

namespace {

struct Cas {
    const char16_t* numero;
    const char16_t* suivant;
};

TEST(NumeroEchantillon, IncrementsTheTrailingDigitsWithCarry)
{
    const Cas cas[] = {
        {u"A-0041", u"A-0042"},
        {u"A-0099", u"A-0100"},
        {u"999", u"1000"},
        {u"B", u"B1"},
        {u"", u"1"},
        {u"S12  ", u"S13"},
        {u"S12\t\u3000", u"S13"},   // every kind of trailing blank
        {u"12A", u"12A1"},          // only trailing digits count
        {u"X 9", u"X 10"},
        {u"A\u0663", u"A\u06631"},  // an Arabic-Indic digit is text
        {u"0", u"1"},
        {u"-1", u"-2"},             // a sign is text too
    };
    for (const Cas& c : cas) {
        CNumero_echantillon numero(c.numero);
        EXPECT_EQ(numero.incremente(), CString(c.suivant)) << CString(c.numero).ToUtf8();
        EXPECT_EQ(numero.m_numero_complet, CString(c.suivant));
    }
}

TEST(NumeroEchantillon, SplitsIntoPrefixAndDigitsAndCountsOnFromTheLastNumber)
{
    CNumero_echantillon numero(u"LOT-7-0998 ");
    EXPECT_EQ(numero.m_prefixe, CString(u"LOT-7-"));
    EXPECT_EQ(numero.m_chiffres, CString(u"0998"));
    EXPECT_EQ(numero.m_numero_complet, CString(u"LOT-7-0998"));
    EXPECT_EQ(numero.incremente(), CString(u"LOT-7-0999"));
    EXPECT_EQ(numero.incremente(), CString(u"LOT-7-1000"));

    numero.vide();
    EXPECT_TRUE(numero.m_prefixe.IsEmpty() && numero.m_chiffres.IsEmpty() && numero.m_numero_complet.IsEmpty());
}

}  // namespace
