// The first administrator made through the account-management command on a
// machine where another user kept settings: the dialog asks whose settings
// go with the accounts; a user that exists gives them, a name nobody has is
// told and leaves the running user's own.

#include "tests/app/machine.h"

#include "tests/app/clic_formulaire.h"

#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"

#include "model/parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/ui/qt_convert.h"
#include "tests/support/photographies.h"

#include <QMainWindow>

namespace fs = std::filesystem;

namespace {

// The first administrator, with a password that follows the rules.
constexpr CompteTest k_premier{u"alex", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR};

class PremierAdministrateur : public ProgrammeDemarre {
protected:
    void SetUp() override
    {
        ProgrammeDemarre::SetUp();
        // Bob, another user of this machine, counted before the accounts.
        m.identite.homes[u"bob"] = from_fs_path(m.racine() / "bob");
        ecrit_parametres(bob() / "parameters_V6.dat", u"Bob's set");
        fs::copy_file(m.racine() / "home/.local/share/ZentK5/parameters_V4.dat", bob() / "parameters_V4.dat");
        write_file(bob() / "ZENT_VELMORANTICS.INI", "[General]\nDeviceName=Bob's bench\n");
        // The running user's own settings.
        app->WriteProfileString(u"General", u"DeviceName", u"Anna's bench");
    }

    CCompteurDoc* session() const { return dynamic_cast<CCompteurDoc*>(app->document_actif()); }

    // A plate imported, counted and recorded into the session on the screen
    // through the form's buttons.
    void enregistre_plaque(const char* plaque)
    {
        auto* formulaire = dynamic_cast<CReglagesCompteurView*>(session()->vue_reglages());
        ASSERT_NE(formulaire, nullptr);
        m.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + plaque)});
        ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_IMPORTER_IMAGE));
        ASSERT_TRUE(formulaire->GetDlgItem(IDC_COMPTER)->IsWindowEnabled());
        clique(*formulaire, IDC_COMPTER);
        ASSERT_TRUE(formulaire->GetDlgItem(IDC_ENREGISTRER_ECHANTILLON)->IsWindowEnabled());
        clique(*formulaire, IDC_ENREGISTRER_ECHANTILLON);
        ASSERT_TRUE(m.hote.done());
    }

    fs::path bob() const { return m.racine() / "bob/.local/share/ZentK5"; }
    fs::path propre() const { return m.racine() / "home/.local/share/ZentK5"; }

    // A counter parameter file holding one set of that name.
    static void ecrit_parametres(const fs::path& chemin, const CString& nom)
    {
        fs::create_directories(chemin.parent_path());
        Cliste_parametre liste;
        auto set = std::make_unique<Cparametre>();
        set->m_nom = nom;
        liste.ajoute(std::move(set));
        CFile fichier(from_fs_path(chemin), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&fichier, CArchive::store);
        liste.enregistre(ar);
        ar.Close();
        fichier.Close();
    }

    // Makes alex the first administrator through the menu command, naming
    // `utilisateur` in the system-user dialog; `message`, when not 0, is the
    // box that follows.
    void cree_administrateur(const CString& utilisateur, int message = 0)
    {
        m.hote.expect_dialog(IDD_GESTION_COMPTES, [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, k_premier.nom));
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, k_premier.mot_de_passe));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, k_premier.mot_de_passe));
            EXPECT_TRUE(press(d, IDOK));
        });
        m.hote.expect_dialog(IDD_SAISIE_UTILISATEUR_WINDOWS, [utilisateur](CDialog& d) {
            EXPECT_TRUE(d.widget()->isVisible());
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR_WINDOWS, utilisateur));
            EXPECT_TRUE(press(d, IDOK));
        });
        if (message != 0)
            m.hote.expect_box(message, IDOK);
        execute_command(*app->cadre_principal(), ID_COMPTES_UTILISATEURS);
    }

    // The counter sets the program reads at its next start, logged in as alex.
    std::vector<CString> sets_au_redemarrage()
    {
        redemarre(&k_premier);
        std::vector<CString> noms;
        for (const auto& set : liste_parametres_compteur())
            noms.push_back(set->m_nom);
        return noms;
    }
};

TEST_F(PremierAdministrateur, TheNamedUsersSettingsGoWithTheAccounts)
{
    cree_administrateur(u"bob");
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(app->nombre_comptes(), 2);
    for (const char* f : {"parameters_V6.dat", "parameters_V4.dat", "ZENT_VELMORANTICS.INI"})
        EXPECT_EQ(read_file(m.commun() / f), read_file(bob() / f)) << f;
    EXPECT_EQ(app->chemin_ini(), from_fs_path(m.commun() / "ZENT_VELMORANTICS.INI"));
    EXPECT_EQ(app->GetProfileString(u"General", u"DeviceName"), CString(u"Bob's bench"));
    EXPECT_EQ(sets_au_redemarrage(), std::vector<CString>{u"Bob's set"});
}

// Records not yet saved when the first administrator is made: the user is
// asked to save them first (Cancel makes no account and leaves the session
// as it is). Saved, the creator works on under the application's user name
// (the trail's lines and the title keep it, nobody logged in as the new
// account) with an Administrator's rights: none of the four rights flags,
// so nothing is recorded or saved any more; the file holds the records.
TEST_F(PremierAdministrateur, TheOpenSessionIsSavedFirstAndTheRightsFlagsAreCleared)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    enregistre_plaque("plate-H.tif");
    enregistre_plaque("plate-E.tif");
    ASSERT_EQ(session()->nombre_echantillons(), 2);
    ASSERT_TRUE(session()->IsModified());
    ASSERT_TRUE(app->droit_edition() && app->droit_reglages() && app->droit_usine());

    // Cancel: no account is made and nothing is saved.
    const int comptes_avant = app->nombre_comptes();
    m.hote.expect_box(IDS_ENREGISTRER_AVANT_COMPTES, IDCANCEL);
    execute_command(*app->cadre_principal(), ID_COMPTES_UTILISATEURS);
    ASSERT_TRUE(m.hote.done());
    EXPECT_GE(m.hote.boxes.back().text.Find(session()->GetTitle()), 0) << m.hote.boxes.back().text.ToUtf8();
    EXPECT_EQ(app->nombre_comptes(), comptes_avant);
    EXPECT_TRUE(session()->IsModified());
    EXPECT_TRUE(app->droit_edition());

    const CString systeme = app->nom_utilisateur();
    ASSERT_FALSE(systeme.IsEmpty());
    ASSERT_NE(systeme, CString(k_premier.nom));
    const fs::path fichier = m.racine() / "avant-comptes.sca";
    m.hote.expect_box(IDS_ENREGISTRER_AVANT_COMPTES, IDOK).expect_file({from_fs_path(fichier)});
    const size_t lignes_avant = m.entrees().size();
    cree_administrateur(u"bob");
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(app->nombre_comptes(), 2);
    EXPECT_FALSE(session()->IsModified());
    EXPECT_EQ(app->niveau_acces(), NIVEAU_ADMINISTRATEUR);
    EXPECT_FALSE(app->droit_edition());
    EXPECT_FALSE(app->droit_reglages());
    EXPECT_FALSE(app->droit_usine());
    EXPECT_FALSE(app->droit_approbation());
    EXPECT_EQ(app->nom_utilisateur(), systeme);
    EXPECT_TRUE(app->cadre_principal()->main_window()->windowTitle().contains(to_qt(u" - " + systeme + u" - ")))
        << app->cadre_principal()->main_window()->windowTitle().toStdString();
    // Every trail line of the save and the creation under the application's
    // user name.
    const std::vector<std::string> entrees = m.entrees();
    ASSERT_GT(entrees.size(), lignes_avant + 1);
    for (size_t i = lignes_avant; i < entrees.size(); ++i) {
        const std::string& l = entrees[i];
        // "date - time - user - message"
        const size_t apres_date = l.find(" - ");
        const size_t debut_utilisateur = l.find(" - ", apres_date + 3);
        const size_t fin_utilisateur = l.find(" - ", debut_utilisateur + 3);
        ASSERT_NE(fin_utilisateur, std::string::npos) << l;
        EXPECT_EQ(l.substr(debut_utilisateur + 3, fin_utilisateur - debut_utilisateur - 3), systeme.ToUtf8()) << l;
    }

    // The file holds the two records.
    session()->OnCloseDocument();
    m.hote.expect_file({from_fs_path(fichier)});
    ASSERT_TRUE(execute_command(*app->cadre_principal(), ID_OUVRIR_SESSION));
    ASSERT_TRUE(m.hote.done());
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(session()->nombre_echantillons(), 2);
}

TEST_F(PremierAdministrateur, ANameNobodyHasIsToldAndTheOwnSettingsAreKept)
{
    const std::string propres_v6 = read_file(propre() / "parameters_V6.dat");
    cree_administrateur(u"carol", IDS_UTILISATEUR_SYSTEME_INCONNU);
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(app->nombre_comptes(), 2);
    const CString message = m.hote.boxes.back().text;
    EXPECT_GE(message.Find(u"\"carol\""), 0) << message.ToUtf8();
    for (const char* f : {"parameters_V6.dat", "parameters_V4.dat", "ZENT_VELMORANTICS.INI"})
        EXPECT_EQ(read_file(m.commun() / f), read_file(propre() / f)) << f;
    EXPECT_EQ(app->GetProfileString(u"General", u"DeviceName"), CString(u"Anna's bench"));
    const auto sets = sets_au_redemarrage();
    EXPECT_EQ(read_file(m.commun() / "parameters_V6.dat"), propres_v6);
    EXPECT_EQ(std::count(sets.begin(), sets.end(), CString(u"Bob's set")), 0);
    EXPECT_FALSE(sets.empty());
}

} // namespace
