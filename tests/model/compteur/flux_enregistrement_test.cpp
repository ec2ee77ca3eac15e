// The steps SAVE and the forced count share: the recount decision, the
// comment, the audit lines, the cleared results, the robot's answer and the
// session's roll-over.

#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"

#include "model/echantillons/echantillon_compteur.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <optional>
#include <vector>

namespace {

// With the first flag true, the outcome depends on whether the other two agree: true/false and
// false/true ask for a new count, while true/true and false/false keep the present one. With the
// first flag false a count is due even though the other two agree.
TEST(FluxEnregistrement, CountsAgainUnlessThePreviewShowsACountWithTheSameOption)
{
    EXPECT_TRUE(recompte_avant_enregistrement(false, true, true));
    EXPECT_TRUE(recompte_avant_enregistrement(true, false, true));
    EXPECT_TRUE(recompte_avant_enregistrement(true, true, false));
    EXPECT_FALSE(recompte_avant_enregistrement(true, true, true));
    EXPECT_FALSE(recompte_avant_enregistrement(true, false, false));
}

// Sample S7 of set PCA: 42 colonies at 1/100, 4200 CFU/mL.
CEchantillon_compteur compte_s7()
{
    // The concentration is written by hand and fits the other values, 42 x 100 = 4200, so the
    // audit tests below depend on no calculation.
    CEchantillon_compteur e;
    e.m_numero = u"S7";
    e.m_parametre.m_nom = u"PCA";
    e.m_nombre_ufc = 42;
    e.m_taux_dilution = CTauxDilution(1, 100);
    e.m_concentration = 4200.0f;
    return e;
}

TEST(FluxEnregistrement, CommentAndAuditLines)
{
    CEchantillon_compteur e = compte_s7();

    prepare_commentaire(e, u"");
    // The comma passed here does not reach the concentration, which is still expected with a
    // point, as 4.200E+03.
    const std::vector<CString> sans = lignes_audit_enregistrement(e, u"", u',', 2);
    // An ASSERT, since the indexing below needs the three lines: sample and set, count,
    // concentration.
    ASSERT_EQ(sans.size(), 3u);
    EXPECT_NE(sans[0].Find(u"S7"), -1);
    EXPECT_NE(sans[0].Find(u"PCA"), -1);
    EXPECT_NE(sans[1].Find(u"42"), -1);
    EXPECT_NE(sans[2].Find(u"4.200E+03"), -1);

    prepare_commentaire(e, u"halo");
    // The typed text comes first, then a separator. Eight characters cover "halo .. ", and what
    // follows them is left unchecked.
    EXPECT_EQ(e.m_commentaire.Left(8), CString(u"halo .. "));
    const std::vector<CString> avec = lignes_audit_enregistrement(e, u"halo", u',', 2);
    // A comment adds one line at the end, so the indices of the first three lines stay the same.
    ASSERT_EQ(avec.size(), 4u);
    EXPECT_NE(avec[3].Find(u"halo"), -1);
}

// A forced count is traced as SAVE traces a count, but for its first line,
// which says it was forced.
TEST(FluxEnregistrement, ForcedCountAuditDiffersOnlyInItsFirstLine)
{
    const CEchantillon_compteur e = compte_s7();
    // Both shapes of the audit are compared: without a comment (three lines) and with one (four
    // lines).
    for (const CString& commentaire : {CString(), CString(u"smear")}) {
        const std::vector<CString> sauvegarde = lignes_audit_enregistrement(e, commentaire, u'.', 1);
        const std::vector<CString> force = lignes_audit_enregistrement(e, commentaire, u'.', 1, true);
        // Equal sizes must be asserted first: std::equal below gets no end for the second range
        // and would read past it if the forced audit were longer.
        ASSERT_EQ(force.size(), sauvegarde.size());
        EXPECT_NE(force[0], sauvegarde[0]);
        EXPECT_NE(force[0].Find(u"S7"), -1);
        EXPECT_NE(force[0].Find(load_string(IDS_COMPTE_FORCE_AUDIT)), -1);
        EXPECT_TRUE(std::equal(force.begin() + 1, force.end(), sauvegarde.begin() + 1));
    }
}

TEST(FluxEnregistrement, UnreadLimsRowClearsTheResultClassesOnly)
{
    CEchantillon_compteur e;
    e.m_nombre_ufc = 9;
    e.m_concentration = 90.0f;
    e.m_nombre_classes = 2;
    // Every slot is filled, beyond the two classes declared, so that the test can see where the
    // clearing stops.
    for (int c = 0; c < NOMBRE_CATEGORIES_MAX; ++c) {
        e.m_ufc_classe[c] = c + 1;
        e.m_concentration_classe[c] = 10.0f * (c + 1);
    }
    efface_resultats(e);
    EXPECT_EQ(e.m_nombre_ufc, 0);
    EXPECT_EQ(e.m_concentration, 0.0f);
    // The bound is inclusive: slot 0 is cleared along with classes 1 and 2.
    for (int c = 0; c <= 2; ++c) {
        EXPECT_EQ(e.m_ufc_classe[c], 0) << c;
        EXPECT_EQ(e.m_concentration_classe[c], 0.0f) << c;
    }
    // Class 3 lies above m_nombre_classes = 2 and keeps its 3 + 1 = 4.
    EXPECT_EQ(e.m_ufc_classe[3], 4);
}

// Stands in for the connection: the start-up calls succeed at once, and each code sent is recorded
// instead of going out.
class RobotEnregistreur final : public CConnectionTCPIP {
public:
    bool initialise(const CString&, int) override { return true; }
    bool demarre_reception() override { return true; }
    bool envoie_compte(int code) override
    {
        // The result code is read during the send because repond_robot resets it afterwards; read
        // later, it would show CODE_ROBOT_AUCUN.
        envoyes.push_back({code, code_resultat()});
        return true;
    }
    std::vector<std::pair<int, int>> envoyes;  // code sent, result code at that time
};

TEST(FluxEnregistrement, TheRobotGetsTheCodeWhileItIsSetAndThenNone)
{
    RobotEnregistreur robot;
    repond_robot(robot, CODE_ROBOT_ECHEC);
    ASSERT_EQ(robot.envoyes.size(), 1u);
    EXPECT_EQ(robot.envoyes[0], std::make_pair(5, 5));
    EXPECT_EQ(robot.code_resultat(), CODE_ROBOT_AUCUN);
}

TEST(FluxEnregistrement, SessionRollOver)
{
    // The session size is fixed at 10 pictures, so the cases vary the path, the robot mode, the
    // operating mode and the picture count.
    const auto reglages = [](const CString& chemin, int robot, int mode) {
        ReglagesEnregistrement r;
        r.chemin_sca = chemin;
        r.mode_robot = robot;
        r.mode_fonctionnement = mode;
        r.nombre_images_session = 10;
        return r;
    };
    for (BasculeChaine chaine : {BasculeChaine::comprise, BasculeChaine::exclue}) {
        const int c = static_cast<int>(chaine);
        // The count must equal the session size: 10 rolls over, while 9 and 11 do not. A count
        // that jumps past 10 therefore does not end the session.
        EXPECT_TRUE(session_complete(reglages(u"/sca/", -99, 3), 10, chaine)) << c;
        EXPECT_FALSE(session_complete(reglages(u"/sca/", -99, 3), 9, chaine)) << c;
        EXPECT_FALSE(session_complete(reglages(u"/sca/", -99, 3), 11, chaine)) << c;
        EXPECT_FALSE(session_complete(reglages(u"", -99, 3), 10, chaine)) << c;
        // A robot configured: outside its automatic chain nothing rolls over.
        EXPECT_FALSE(session_complete(reglages(u"/sca/", 0, 3), 10, chaine)) << c;
    }
    // In the automatic chain only the recordings that include it do.
    EXPECT_TRUE(session_complete(reglages(u"/sca/", 0, 1), 10, BasculeChaine::comprise));
    // Same settings and count as the line above; the chain argument alone turns the answer.
    EXPECT_FALSE(session_complete(reglages(u"/sca/", 0, 1), 10, BasculeChaine::exclue));
}

} // namespace
