// The counter form's rules without a window: the robot's result code, the
// camera's settling wait, the dilution list, the
// parameter bounds and the centring of the form.

#include "model/compteur/regles_reglages_compteur.h"

#include "model/compteur/estampille_echantillon.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/parametre.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(ReglesReglagesCompteur, RobotResultCodes)
{
    struct Cas {
        bool erreur_bdd, maj, source, garde;
        int total, code;
    };
    const Cas cas[] = {
        // Without a data source the keep list is not consulted.
        {false, true, false, false, 12, 1}, {false, true, false, false, 0, 2},
        {false, true, false, true, 12, 1},  {false, false, false, false, 3, 1},
        // With one, a plate to keep is 3 or 4, any other 1 or 2.
        {false, true, true, true, 12, 3},   {false, true, true, true, 0, 4},
        {false, true, true, false, 12, 1},  {false, true, true, false, 0, 2},
        // No LIMS data or no update: 5 whatever the list says.
        {false, false, true, true, 12, 5},  {false, false, true, false, 0, 5},
        {true, true, true, true, 12, 5},    {true, true, false, false, 0, 5},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(code_resultat_robot(c.erreur_bdd, c.maj, c.source, c.garde, c.total), c.code)
            << c.erreur_bdd << c.maj << c.source << c.garde << c.total;
}

TEST(ReglesReglagesCompteur, CameraWaitSharesTwentyWaitsBetweenItsTwoRounds)
{
    struct Cas {
        int premiers;   // polls "not ready" in the first round
        int seconds;    // polls "not ready" after the pause (then ready)
        int attentes_600;
        bool pause_500;
        bool ligne;
    };
    const Cas cas[] = {
        {0, 0, 0, true, false},    // ready at once: only the pause
        {3, 2, 5, true, false},
        {16, 10, 20, true, true},  // the 20th wait falls in the second round
        {30, 0, 20, false, false}, // every wait in the first round: the second neither waits nor writes
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.premiers);
        int sondages = 0;
        bool pause = false;
        int apres_pause = 0;
        std::map<int, int> attentes;
        int lignes = 0;
        const auto prete = [&] {
            if (!pause)
                return ++sondages > c.premiers;
            return ++apres_pause > c.seconds;
        };
        const auto attend = [&](int ms) {
            ++attentes[ms];
            pause = pause || ms == 500;
        };
        const int n = attend_camera(prete, attend, [&](const CString&) { ++lignes; });
        EXPECT_EQ(n, c.attentes_600);
        EXPECT_EQ(attentes[600], c.attentes_600);
        EXPECT_EQ(attentes[500], c.pause_500 ? 1 : 0);
        EXPECT_EQ(lignes, c.ligne ? 1 : 0);
    }
}

TEST(ReglesReglagesCompteur, DilutionListFromTheSettingsFile)
{
    const std::vector<CString> standard = dilutions_standard(u',');
    ASSERT_EQ(standard.size(), 16u);
    EXPECT_EQ(standard[0], CString(u"1"));
    EXPECT_EQ(standard[12], CString(u"1e-12"));
    EXPECT_EQ(standard[13], CString(u"0,5"));
    EXPECT_EQ(standard[15], CString(u"1/50"));

    std::map<CString, CString> ini{{u"Taux dilution 1", u"1/2"}, {u"Taux dilution 16", u"1/3"},
                                   {u"Taux dilution 17", u"1/7"}};
    const auto lit = [&](const CString& cle, const CString& defaut) {
        const auto it = ini.find(cle);
        return it == ini.end() ? defaut : it->second;
    };
    // Fewer than 16: 16.
    EXPECT_EQ(liste_dilutions(4, lit, u'.').size(), 16u);
    const auto dix_huit = liste_dilutions(18, lit, u'.');
    ASSERT_EQ(dix_huit.size(), 18u);
    EXPECT_EQ(dix_huit[1], CString(u"1/2"));
    EXPECT_EQ(dix_huit[2], CString(u"1e-2"));
    EXPECT_EQ(dix_huit[13], CString(u"0.5"));
    EXPECT_EQ(dix_huit[17], CString(u"1/7"));
    // Keys missing beyond the built-in table: left out.
    EXPECT_EQ(liste_dilutions(20, lit, u'.').size(), 18u);
}

TEST(ReglesReglagesCompteur, BoundsOfTheFormsParameters)
{
    int s = 150;
    EXPECT_TRUE(borne_sensibilite(s));
    EXPECT_EQ(s, 100);
    s = 100;
    EXPECT_FALSE(borne_sensibilite(s));
    // 1 to 100, in every window that takes a sensitivity.
    for (const auto& [tapee, bornee] : {std::pair{0, 1}, std::pair{-7, 1}, std::pair{1, 1}, std::pair{37, 37}}) {
        s = tapee;
        EXPECT_EQ(borne_sensibilite(s), tapee != bornee) << tapee;
        EXPECT_EQ(s, bornee) << tapee;
    }
    float d = 7;
    EXPECT_TRUE(borne_debris(d));
    EXPECT_EQ(d, 5.0f);
    d = -1;
    EXPECT_TRUE(borne_debris(d));
    EXPECT_EQ(d, 0.0f);
    d = 2.5f;
    EXPECT_FALSE(borne_debris(d));
    EXPECT_EQ(position_debris(1.5f), 30);
    EXPECT_EQ(position_debris(0.05f), 1);
    EXPECT_TRUE(limites_coherentes(30, 300));
    EXPECT_TRUE(limites_coherentes(400, 0));
    EXPECT_FALSE(limites_coherentes(400, 300));
}

// A recorded sample takes the current set's limit pairs as they apply: a
// pair the set keeps with its minimum above its maximum (typed, not yet
// corrected) is never the record's; it keeps the pair it was evaluated
// with, or has no maximum when that one does not apply either.
TEST(ReglesReglagesCompteur, ARecordNeverTakesALimitPairWithItsMinimumAboveItsMaximum)
{
    struct Cas {
        int travail_min, travail_max, set_min, set_max, min, max;
    };
    const Cas cas[] = {
        {30, 300, 50, 500, 50, 500},   // the set's pair applies
        {30, 300, 400, 0, 400, 0},     // no maximum
        {30, 300, 400, 300, 30, 300},  // the set's does not: the sample's own
        {400, 300, 500, 200, 500, 0},  // neither: the set's minimum, no maximum
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.set_min << "/" << c.set_max);
        CSession_compteur session;
        CEchantillon_compteur e;
        e.m_parametre.m_ufc_min = e.m_parametre.m_ufc_caracteristiques_min = c.travail_min;
        e.m_parametre.m_ufc_max = e.m_parametre.m_ufc_caracteristiques_max = c.travail_max;
        Cparametre courant;
        courant.m_ufc_min = courant.m_ufc_caracteristiques_min = c.set_min;
        courant.m_ufc_max = courant.m_ufc_caracteristiques_max = c.set_max;
        EstampilleEchantillon estampille;
        estampille.utilisateur = u"lab";
        estampille.courant = &courant;
        estampille_echantillon(e, session, estampille);
        EXPECT_EQ(e.m_parametre.m_ufc_min, c.min);
        EXPECT_EQ(e.m_parametre.m_ufc_max, c.max);
        EXPECT_EQ(e.m_parametre.m_ufc_caracteristiques_min, c.min);
        EXPECT_EQ(e.m_parametre.m_ufc_caracteristiques_max, c.max);
    }
}

} // namespace
