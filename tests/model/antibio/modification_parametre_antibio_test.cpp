/*
 * Checks the edits that keep a set, its rules and a sample in step. The rule found for a position
 * is written into the sample's entries at that position, or those entries are cleared when there
 * is no rule. The fixture holds a set, a rule list and a sample that share position numbers. The
 * later tests cover the bacterium, the comparison of plates and the copying of the standard.
 */
#include "model/antibio/modification_parametre_antibio.h"

#include "model/antibio/interpretation_antibio.h"

#include <gtest/gtest.h>

namespace {

// A set of three positions: the first two name rules 2 and 1, the third a
// row beyond the two rules loaded.
struct Jeu {
    Cparametre_antibio p;
    std::vector<CRegle_antibiotique> regles;
    CEchantillon_antibio e;

    Jeu()
    {
        p.m_nombre_antibiotiques = 3;
        p.m_codes_antibiotiques[0] = 2;
        p.m_codes_antibiotiques[1] = 1;
        p.m_codes_antibiotiques[2] = 3;
        for (int i = 0; i < 3; ++i)
            p.m_antibiotiques[i] = u"X";
        regles.push_back({u"AMX", u"Amoxicillin", 14, 19, u"*", 15, 16, u""});
        regles.push_back({u"GEN", u"Gentamicin", 17, 17, u"", 0, 0, u"noi"});
    }
};

TEST(ModificationParametreAntibio, EachPositionTakesItsRuleOrLosesEverything)
{
    Jeu t;
    // Codes count rows from 1, so code 2 gives regles[1], GEN. Pointers are compared: the result
    // points into the vector, and growing the vector could leave it dangling.
    EXPECT_EQ(regle_position(t.p, 0, t.regles), &t.regles[1]);
    EXPECT_EQ(regle_position(t.p, 2, t.regles), nullptr);
    // Code 0 lies below the first row, and position 3 is also past the set's count of three.
    t.p.m_codes_antibiotiques[3] = 0;
    EXPECT_EQ(regle_position(t.p, 3, t.regles), nullptr);

    efface_antibiotiques_sans_regle(t.p, t.regles);
    EXPECT_EQ(t.p.m_antibiotiques[0], CString(u"X"));
    EXPECT_TRUE(t.p.m_antibiotiques[2].IsEmpty());

    CEchantillon_antibio& e = t.e;
    // The return value tells whether a rule was applied: true here, false for the null rule
    // further down.
    EXPECT_TRUE(applique_regle_position(e, 0, regle_position(t.p, 0, t.regles)));
    EXPECT_EQ(e.m_codes_antibiotiques[0], CString(u"GEN"));
    EXPECT_EQ(e.m_noms_antibiotiques[0], CString(u"GEN Gentamicin"));
    EXPECT_EQ(e.m_notes_regles[0], CString(u"noi"));
    EXPECT_EQ(e.m_disques[0].drapeaux[0], 1);

    // A position that had a rule and an interpretation loses them all.
    e.m_interpretations[0] = u"S";
    EXPECT_FALSE(applique_regle_position(e, 0, nullptr));
    EXPECT_TRUE(e.m_codes_antibiotiques[0].IsEmpty());
    EXPECT_TRUE(e.m_noms_antibiotiques[0].IsEmpty());
    EXPECT_TRUE(e.m_notes_regles[0].IsEmpty());
    EXPECT_TRUE(e.m_interpretations[0].IsEmpty());
    EXPECT_EQ(e.m_seuils_bas[0], 0);
    EXPECT_EQ(e.m_seuils_haut[0], 0);
    EXPECT_EQ(e.m_disques[0].drapeaux[0], 0);
}

TEST(ModificationParametreAntibio, BacteriumChangesOnlyWhenItsPlaceDoes)
{
    const std::vector<CString> bacteries{u"E. coli", u"S. aureus"};
    CEchantillon_antibio e;
    // Places count from 1, so 2 picks the second name of the list.
    EXPECT_TRUE(change_bacterie(e, 2, bacteries));
    EXPECT_EQ(e.m_parametre.m_indice_bacterie, 2);
    EXPECT_EQ(e.m_parametre.m_bacterie, CString(u"S. aureus"));
    // This marker would be overwritten with "S. aureus" if an unchanged place still caused the
    // name to be looked up.
    e.m_parametre.m_bacterie = u"kept";
    EXPECT_FALSE(change_bacterie(e, 2, bacteries));
    EXPECT_EQ(e.m_parametre.m_bacterie, CString(u"kept"));
    // A place outside the list leaves the name empty.
    EXPECT_TRUE(change_bacterie(e, 3, bacteries));
    EXPECT_TRUE(e.m_parametre.m_bacterie.IsEmpty());
}

TEST(ModificationParametreAntibio, SamePlateMeansSameCountDiscTypeAndDiameter)
{
    Cparametre_antibio p;
    p.m_nombre_antibiotiques = 6;
    p.m_type_disque = DISQUE_PUITS;
    p.m_diametre_disque = DIAMETRE_DISQUE_6_MM;
    CEchantillon_antibio e;
    e.m_parametre.copie(p);
    EXPECT_TRUE(meme_plaque(e, p));
    struct Cas {
        void (*change)(Cparametre_antibio&);
    };
    for (const Cas c : {Cas{[](Cparametre_antibio& q) { q.m_nombre_antibiotiques = 12; }},
                        Cas{[](Cparametre_antibio& q) { q.m_type_disque = DISQUE_PAPIER; }},
                        Cas{[](Cparametre_antibio& q) { q.m_diametre_disque = DIAMETRE_DISQUE_9_MM; }}}) {
        // A fresh copy for each case leaves one field different, so no case can pass because of an
        // earlier change.
        Cparametre_antibio q = p;
        c.change(q);
        EXPECT_FALSE(meme_plaque(e, q));
    }
}

TEST(ModificationParametreAntibio, StandardAndRulesLabelFollowTheSet)
{
    Cparametre_antibio p;
    p.m_norme = NORME_EUCAST;
    p.m_version_regles = u"v14";
    CEchantillon_antibio e;
    applique_norme(e, p);
    // The standard is held twice, as a word in the sample and as a code in its copy of the set;
    // both must follow.
    EXPECT_EQ(e.m_norme, mot_norme_echantillon(NORME_EUCAST));
    EXPECT_EQ(e.m_libelle_regles, CString(u"v14"));
    EXPECT_EQ(e.m_parametre.m_norme, NORME_EUCAST);
}

} // namespace
