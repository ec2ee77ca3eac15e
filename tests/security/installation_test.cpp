// The machine's installation step leaves the empty account store where the
// program reads it, and never replaces one that holds accounts.
#include "security/comptes/compte_utilisateur.h"

#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int installe(const fs::path& commun)
{
    const std::string commande =
        "'" + (fs::path(ZENT_SOURCE_DIR) / "scripts/install-machine").string() + "' '" + commun.string() + "'";
    const int r = std::system(commande.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

TEST(InstallationMachine, EmptyAccountStoreInstalledOnceAndKept)
{
    TempFolder racine("zent_installation");
    RecordingUi ui;
    const fs::path commun = racine / "var/lib/zent";
    const fs::path magasin = commun / "Zent_Velmorantics/zent_user_account.lock";
    ASSERT_EQ(installe(commun), 0);

    // The shipped store: no accounts, and a digest that holds.
    CComptesUtilisateurs comptes(CString::FromUtf8(magasin.string()));
    EXPECT_TRUE(comptes.charge_comptes_utilisateurs());
    EXPECT_EQ(comptes.m_nb_comptes, 0);
    EXPECT_EQ(read_file(magasin), read_file(fs::path(ZENT_SOURCE_DIR) / "resources/factory/zent_user_account.lock"));

    // Shared with the program's group only.
    struct stat etat {};
    ASSERT_EQ(stat(magasin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0660u);
    ASSERT_EQ(stat((commun / "Zent_Velmorantics").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 02770u);

    // Accounts made since survive a second installation.
    comptes.m_comptes = {compte_integre(k_empreinte_integre_usine, std::chrono::system_clock::now())};
    comptes.m_comptes.push_back(comptes.m_comptes[0]);
    comptes.m_comptes[1].m_nom_utilisateur = u"alice";
    comptes.m_nb_comptes = 2;
    ASSERT_TRUE(comptes.enregistre_comptes_utilisateurs());
    const std::string avec_comptes = read_file(magasin);
    ASSERT_EQ(installe(commun), 0);
    EXPECT_EQ(read_file(magasin), avec_comptes);
    CComptesUtilisateurs relu(CString::FromUtf8(magasin.string()));
    EXPECT_TRUE(relu.charge_comptes_utilisateurs());
    EXPECT_EQ(relu.m_nb_comptes, 2);
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
