#include "model/numero_echantillon.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// The deletion marks go on whole and come off only when both are there: a
// number never loses a character it did not get from a deletion.
TEST(NumeroEchantillon, DeletionMarksComeOffOnlyWhenBothAreThere)
{
    EXPECT_EQ(numero_marque_supprime(u"12"), CString(u"X12X"));
    EXPECT_EQ(numero_marque_supprime(u""), CString(u"XX"));
    struct Cas {
        const char16_t* numero;
        const char16_t* sans_marques;
    };
    const Cas cas[] = {
        {u"X12X", u"12"},   {u"XX12XX", u"X12X"}, {u"XX", u""},   {u"X12", u"X12"},
        {u"12X", u"12X"},   {u"12", u"12"},       {u"X", u"X"},   {u"", u""},
        {u"x12x", u"x12x"},  // the mark is a capital
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(numero_sans_marques(c.numero), CString(c.sans_marques)) << CString(c.numero).ToUtf8();
        EXPECT_EQ(numero_sans_marques(numero_marque_supprime(c.numero)), CString(c.numero));
    }
}

// Opening a session proposes the number after its last sample's, deleted or
// not.
TEST(NumeroEchantillon, FollowsTheLastNumberWithoutItsMarks)
{
    struct Cas {
        const char16_t* dernier;
        const char16_t* propose;
    };
    const Cas cas[] = {{u"A-0041", u"A-0042"}, {u"XA-0041X", u"A-0042"}, {u"X9X", u"10"}, {u"XX", u"1"}, {u"X41", u"X42"}};
    for (const Cas& c : cas) {
        CNumero_echantillon numero(u"old-5");
        EXPECT_EQ(numero.suit(c.dernier), CString(c.propose)) << CString(c.dernier).ToUtf8();
        EXPECT_EQ(numero.m_numero_complet, CString(c.propose));
    }
}

// A number a sample holds, deleted or not, gives the first following
// number none holds.
TEST(NumeroEchantillon, AHeldNumberGivesTheFirstFollowingFreeOne)
{
    struct Session {
        struct E {
            CString m_numero;
        };
        std::vector<std::unique_ptr<E>> echantillons;
    } session;
    for (const char16_t* n : {u"box-8", u"box-9", u"plate", u"XA7X", u"9"})
        session.echantillons.push_back(std::make_unique<Session::E>(Session::E{n}));
    const auto pris = [&](const CString& n) { return numero_tenu(session.echantillons, n); };
    const Cas cas[] = {{u"box-8", u"box-10"}, {u"box-7", u"box-7"}, {u"plate", u"plate1"},
                       {u"A7", u"A8"},        {u"9", u"10"},        {u"", u""}};
    for (const Cas& c : cas)
        EXPECT_EQ(numero_libre(c.numero, pris), CString(c.suivant)) << CString(c.numero).ToUtf8();
}

}  // namespace
