#include "model/compteur/saisie_reglage.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace {

Cparametre jeu()
{
    Cparametre p;
    p.m_nom = u"PCA";
    p.m_sensibilite = 40;
    p.m_diametre_debris = 0.5f;
    p.m_ufc_min = 30;
    p.m_ufc_max = 300;
    p.m_ufc_caracteristiques_min = 0;
    p.m_ufc_caracteristiques_max = 0;
    return p;
}

TEST(SaisieReglage, SensitivityAndDebrisAreBoundedAuditedAndRecounted)
{
    Cparametre p = jeu();
    EffetSaisie e = applique_saisie(p, ReglageSaisi::sensibilite, 250, false);
    EXPECT_EQ(p.m_sensibilite, 100);
    ASSERT_EQ(e.audit.size(), 2u);
    EXPECT_NE(e.audit[0].texte.Find(u"PCA"), -1);
    EXPECT_NE(e.audit[1].texte.Find(u"100"), -1);
    EXPECT_NE(e.audit[1].texte.Find(u"40"), -1);
    EXPECT_TRUE(e.recompte);
    EXPECT_TRUE(e.enregistre);
    EXPECT_FALSE(e.limites);
    // In the automatic chain the new sensitivity waits for the next count.
    EXPECT_FALSE(applique_saisie(p, ReglageSaisi::sensibilite, 20, true).recompte);
    EXPECT_EQ(p.m_sensibilite, 20);

    e = applique_saisie(p, ReglageSaisi::debris, 9.5, true);
    EXPECT_EQ(p.m_diametre_debris, 5.0f);
    EXPECT_NE(e.audit[1].texte.Find(u"5.000000"), -1);
    EXPECT_NE(e.audit[1].texte.Find(u"0.500000"), -1);
    EXPECT_TRUE(e.recompte);  // the debris size recounts even in the chain
    EXPECT_EQ(p.m_sensibilite, 20);
}

// A typed limit is stored (a negative one as 0, and the line says the value
// stored) and the file written with its line; the pair applies to the
// sample only when coherent.
TEST(SaisieReglage, EachLimitGoesToItsFieldAndAppliesOnlyWhenCoherent)
{
    struct Cas {
        ReglageSaisi champ;
        int Cparametre::*cible;
        double valeur;
        int attendu;
        bool remis_a_zero, coherent;
    };
    const Cas cas[] = {
        {ReglageSaisi::ufc_min, &Cparametre::m_ufc_min, 50, 50, false, true},
        {ReglageSaisi::ufc_min, &Cparametre::m_ufc_min, 400, 400, false, false},
        {ReglageSaisi::ufc_max, &Cparametre::m_ufc_max, -3, 0, true, true},  // 0: no maximum
        {ReglageSaisi::ufc_max, &Cparametre::m_ufc_max, 10, 10, false, false},
        {ReglageSaisi::ufc_caracteristiques_min, &Cparametre::m_ufc_caracteristiques_min, 5, 5, false, true},
        {ReglageSaisi::ufc_caracteristiques_max, &Cparametre::m_ufc_caracteristiques_max, 8, 8, false, false},
    };
    for (const Cas& c : cas) {
        Cparametre p = jeu();
        if (c.champ == ReglageSaisi::ufc_caracteristiques_max)
            p.m_ufc_caracteristiques_min = 9;
        const Cparametre avant = p;
        const EffetSaisie e = applique_saisie(p, c.champ, c.valeur, false);
        EXPECT_EQ(p.*c.cible, c.attendu) << c.valeur;
        EXPECT_EQ(e.remis_a_zero, c.remis_a_zero) << c.valeur;
        EXPECT_EQ(e.limites, c.coherent) << c.valeur;
        EXPECT_TRUE(e.enregistre) << c.valeur;
        EXPECT_FALSE(e.recompte);
        ASSERT_EQ(e.audit.size(), 2u);
        // The audit line shows the value stored.
        EXPECT_EQ(e.audit[1].texte.Find(CString::Formatted(u"%d (was", c.attendu)) >= 0, true) << e.audit[1].texte.ToUtf8();
        EXPECT_EQ(e.audit[1].texte.Find(u"-"), -1);
        EXPECT_NE(e.audit[1].texte.Find(CString::Formatted(u"%d", avant.*c.cible)), -1);
        // No other field moves.
        p.*c.cible = avant.*c.cible;
        EXPECT_EQ(p.m_ufc_min, avant.m_ufc_min);
        EXPECT_EQ(p.m_ufc_max, avant.m_ufc_max);
        EXPECT_EQ(p.m_ufc_caracteristiques_min, avant.m_ufc_caracteristiques_min);
        EXPECT_EQ(p.m_ufc_caracteristiques_max, avant.m_ufc_caracteristiques_max);
    }
}

// A value that ends as the field's own (after its bounds) changes nothing
// and writes no line, not even the set's name.
TEST(SaisieReglage, AnUnchangedValueWritesNoLine)
{
    struct Cas {
        ReglageSaisi champ;
        double valeur;
    };
    Cparametre p = jeu();
    p.m_sensibilite = 100;
    p.m_diametre_debris = 5.0f;
    p.m_ufc_min = 30;
    const Cas cas[] = {
        {ReglageSaisi::sensibilite, 100}, {ReglageSaisi::sensibilite, 250},  // held to 100
        {ReglageSaisi::debris, 5.0},      {ReglageSaisi::debris, 9.5},       // held to 5 mm
        {ReglageSaisi::ufc_min, 30},
        {ReglageSaisi::ufc_caracteristiques_max, -5},  // stored 0: it already is
    };
    for (const Cas& c : cas) {
        const Cparametre avant = p;
        const EffetSaisie e = applique_saisie(p, c.champ, c.valeur, false);
        EXPECT_TRUE(e.audit.empty()) << c.valeur;
        EXPECT_FALSE(e.recompte || e.enregistre || e.limites) << c.valeur;
        EXPECT_EQ(e.remis_a_zero, c.valeur < 0) << c.valeur;
        EXPECT_TRUE(p.est_egal(avant)) << c.valeur;
    }
}

// The limits box ticked reads the four fields: negative is 0, a maximum
// below its minimum is cleared (0: no maximum), so both pairs apply; each
// value the set takes has its line, and the file is written in every case.
// Unticked, nothing is read. Never a line without the change, nor a change
// without its line.
TEST(SaisieReglage, TheLimitsBoxKeepsOnlyAPairThatAppliesAndTracesIt)
{
    struct Cas {
        bool actives;
        std::array<int, 4> tapees;
        std::array<int, 4> gardees;
        std::array<bool, 4> remis_a_zero;
        std::vector<const char16_t*> lignes;  // after the heading and the switch
    };
    const Cas cas[] = {
        {true, {30, 300, 0, 0}, {30, 300, 0, 0}, {}, {}},
        {true, {30, 300, 5, 50}, {30, 300, 5, 50}, {},
         {u"Change min number of characteristic colonies: 5 (was before: 0)",
          u"Change max number of characteristic colonies: 50 (was before: 0)"}},
        {true, {400, 100, 0, 0}, {400, 0, 0, 0}, {false, true, false, false},
         {u"Change min number of colonie: 400 (was before: 30)", u"Change max number of colonies: 0 (was before: 300)"}},
        {true, {30, 0, 9, 3}, {30, 0, 9, 0}, {false, false, false, true},
         {u"Change max number of colonies: 0 (was before: 300)",
          u"Change min number of characteristic colonies: 9 (was before: 0)"}},
        {true, {-4, 300, 0, -1}, {0, 300, 0, 0}, {true, false, false, true},
         {u"Change min number of colonie: 0 (was before: 30)"}},
        {false, {400, 100, 0, 0}, {30, 300, 0, 0}, {}, {}},  // unticked: the set's limits stay
    };
    for (const Cas& c : cas) {
        Cparametre p = jeu();
        p.m_limites = c.actives ? 0 : 1;
        const EffetCaseLimites e = applique_case_limites(p, c.actives, c.tapees);
        EXPECT_EQ(p.m_limites, c.actives ? 1 : 0);
        EXPECT_EQ((std::array<int, 4>{p.m_ufc_min, p.m_ufc_max, p.m_ufc_caracteristiques_min,
                                      p.m_ufc_caracteristiques_max}),
                  c.gardees);
        EXPECT_EQ(e.remis_a_zero, c.remis_a_zero);
        EXPECT_EQ(e.limites, c.actives);
        EXPECT_TRUE(e.enregistre);
        ASSERT_EQ(e.audit.size(), 2u + c.lignes.size());
        EXPECT_NE(e.audit[0].texte.Find(u"PCA"), -1);
        EXPECT_EQ(e.audit[1].texte, CString(c.actives ? u"Limits for number of colonies: On (was before: Off)"
                                                : u"Limits for number of colonies: Off (was before: On)"));
        for (size_t i = 0; i < c.lignes.size(); ++i)
            EXPECT_EQ(e.audit[2 + i].texte, CString(c.lignes[i]));
    }
}

} // namespace
