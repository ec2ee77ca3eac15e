// The machine's installation step leaves the empty account store and the
// first, empty audit trail where the program reads them, and never replaces
// a store that holds accounts or a trail that holds entries.
#include "security/audit/audit_trail.h"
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
    // The data folder and the shared documents: each user's own is theirs
    // alone to rename or remove (sticky).
    for (const char* dossier : {"ZentK5", "Documents"}) {
        ASSERT_EQ(stat((commun / dossier).c_str(), &etat), 0) << dossier;
        EXPECT_EQ(etat.st_mode & 07777, 03770u) << dossier;
    }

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

class HoteMuet final : public AuditTrailHost {
public:
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

// A fresh machine starts with a trail the program takes for its own: the
// very file it would write, whose digest holds. A trail written since stays.
TEST(InstallationMachine, FirstAuditTrailIsTheProgramsOwnAndKept)
{
    TempFolder racine("zent_installation");
    RecordingUi ui;
    const fs::path commun = racine / "var/lib/zent";
    const fs::path trail = commun / "Zent_Velmorantics/zent_audit_trail.log";
    ASSERT_EQ(installe(commun), 0);

    HoteMuet hote;
    CAuditTrail installe_par_script(CString::FromUtf8(trail.parent_path().string()), u"", hote);
    EXPECT_FALSE(installe_par_script.verifie_audit_trail(CString::FromUtf8(trail.string())));
    FileTime date;
    ASSERT_TRUE(installe_par_script.trouve_audit_trail(date));

    const fs::path autre = racine / "autre";
    CAuditTrail neuf(CString::FromUtf8(autre.string()), u"", hote);
    neuf.trouve_audit_trail(date);
    ASSERT_TRUE(neuf.cree_audit_trail());
    EXPECT_EQ(read_file(trail), read_file(autre / "zent_audit_trail.log"));

    struct stat etat {};
    ASSERT_EQ(stat(trail.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0660u);

    installe_par_script.ajoute_audit_trail(u"anna", u"entry");
    const std::string avec_entree = read_file(trail);
    ASSERT_EQ(installe(commun), 0);
    EXPECT_EQ(read_file(trail), avec_entree);
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
