// The rights of a user, by access level with application accounts and by
// the machine's groups without them, and the codes of the account policies.

#include "security/comptes/droits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

TEST(Droits, ByLevelWithAccounts)
{
    const auto aucun_groupe = [](const CString&) { return false; };
    const struct {
        int niveau;
        Droits_utilisateur attendu;
    } cas[] = {
        {NIVEAU_MANAGER_ADMIN, {true, true, true, false}},
        {NIVEAU_ANALYSTE, {true, false, false, false}},
        {NIVEAU_LECTEUR, {false, false, false, false}},
        {NIVEAU_ADMINISTRATEUR, {false, false, false, false}},
        {NIVEAU_MANAGER, {true, true, true, false}},
        {NIVEAU_APPROBATEUR, {false, false, false, true}},
        {NIVEAU_AUCUN, {false, false, false, false}},
        {6, {false, false, false, false}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(calcule_droits(2, c.niveau, aucun_groupe), c.attendu) << c.niveau;
}

TEST(Droits, ByGroupsWithoutAccounts)
{
    const struct {
        std::set<std::u16string> groupes;
        Droits_utilisateur attendu;
    } cas[] = {
        {{}, {true, true, true, false}},
        {{k_groupe_utilisateur_limite}, {true, false, false, false}},
        {{k_groupe_lecteur_donnees}, {false, false, false, false}},
        {{k_groupe_approbateur}, {false, false, false, true}},
        {{k_groupe_utilisateur_limite, k_groupe_approbateur}, {false, false, false, true}},
    };
    for (const auto& c : cas) {
        const auto membre = [&](const CString& g) { return c.groupes.count(g.str()) > 0; };
        // One entry (the built-in account alone) counts as no accounts; the level is ignored.
        EXPECT_EQ(calcule_droits(1, NIVEAU_MANAGER_ADMIN, membre), c.attendu);
        EXPECT_EQ(calcule_droits(0, NIVEAU_AUCUN, membre), c.attendu);
    }
}

TEST(Politiques, CodesAndTheirMeaning)
{
    const PolitiquesComptes p;
    EXPECT_EQ(p.m_delai_expiration_mdp, 3);
    EXPECT_EQ(p.m_temps_inactivite, 3);
    EXPECT_EQ(p.m_nb_max_tentatives, 2);
    EXPECT_EQ(duree_inactivite_ms(0), 900000);
    EXPECT_EQ(duree_inactivite_ms(2), 3600000);
    EXPECT_EQ(duree_inactivite_ms(3), 0);
    // Codes 0 to 2 as the account list writes them; any other (a settings
    // file edited by hand) locks after 3.
    const std::pair<int, int> tentatives[] = {{0, 3}, {1, 5}, {2, 0}, {3, 3}, {-1, 3}, {7, 3}};
    for (const auto& [code, limite] : tentatives)
        EXPECT_EQ(tentatives_avant_verrouillage(code), limite) << code;
}

} // namespace
