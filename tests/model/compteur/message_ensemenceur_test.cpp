/*
 * Checks how a plater message fills the special parameter set: where that set is found in a list,
 * how it takes over the set the message names, and that a message naming an unknown set leaves its
 * values alone. Each test builds its own list with remplit; prepare_parametre_special then
 * changes, in place, the entry whose index it receives.
 */
#include "model/compteur/message_ensemenceur.h"

#include "model/compteur/enregistrement.h"
#include "model/reglages/liste_parametre.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Appends without clearing, so a second call continues the list: after TSA and PCA the special set
// lands at index 2.
void remplit(Cliste_parametre& liste, std::initializer_list<const char16_t*> noms)
{
    for (const char16_t* nom : noms) {
        auto p = std::make_unique<Cparametre>();
        p->m_nom = nom;
        // Differs from the 150 mm the message brings, so a diameter left untouched can be told
        // from one taken from the message.
        p->m_diametre_boite = 90.0f;
        liste.ajoute(std::move(p));
    }
}

TEST(MessageEnsemenceur, TheSpecialSetIsFoundWhereItStands)
{
    Cliste_parametre liste;
    remplit(liste, {u"TSA", u"PCA"});
    EXPECT_EQ(indice_parametre_special(liste), -1);
    remplit(liste, {NOM_PARAMETRE_GYRELLO});
    EXPECT_EQ(indice_parametre_special(liste), 2);
}

TEST(MessageEnsemenceur, TheSpecialSetCopiesTheNamedSetUnderItsOwnName)
{
    Cliste_parametre liste;
    remplit(liste, {NOM_PARAMETRE_GYRELLO, u"TSA", u"PCA"});
    // Set on PCA alone, so a 77 in the special set can only have been copied from there.
    liste.element(2)->m_sensibilite = 77;
    const auto effet =
        prepare_parametre_special(liste, 0, champs_ensemenceur(u"S1;PCA;1/10;250;2;3;1"), CTauxDilution(1, 10));
    ASSERT_TRUE(effet);
    const Cparametre& s = *liste.element(0);
    EXPECT_EQ(s.m_nom, CString(NOM_PARAMETRE_GYRELLO));
    EXPECT_EQ(s.m_sensibilite, 77);               // from the named set
    EXPECT_EQ(s.m_diametre_boite, 150.0f);        // from the message
    EXPECT_EQ(effet->type_mire, MIRE_CERCLE);
    EXPECT_EQ(liste.element(2)->m_nom, CString(u"PCA"));
    EXPECT_EQ(liste.element(2)->m_diametre_boite, 90.0f);

    // The special set named by the message keeps its own values.
    liste.element(0)->m_sensibilite = 12;
    ASSERT_TRUE(prepare_parametre_special(liste, 0, champs_ensemenceur(u"S1;" + CString(NOM_PARAMETRE_GYRELLO) + u";1"),
                                          CTauxDilution()));
    EXPECT_EQ(liste.element(0)->m_sensibilite, 12);
}

TEST(MessageEnsemenceur, AnUnknownSetLeavesTheSpecialSet)
{
    Cliste_parametre liste;
    remplit(liste, {NOM_PARAMETRE_GYRELLO, u"TSA"});
    liste.element(0)->m_sensibilite = 12;
    EXPECT_FALSE(
        prepare_parametre_special(liste, 0, champs_ensemenceur(u"S1;XYZ;1/10;250;2;3;1"), CTauxDilution(1, 10)));
    EXPECT_EQ(liste.element(0)->m_sensibilite, 12);
    EXPECT_EQ(liste.element(0)->m_diametre_boite, 90.0f);
}

} // namespace
