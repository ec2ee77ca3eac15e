// The account dialogs of both modes as the window manager places them,
// opened as a user meets them: the login at the start with its password
// change and rules, the lock after too many wrong passwords with the unlock
// by an administrator, the forced change of the unlocked password, the
// login again after an idle session, the accounts list with its new-account
// and change dialogs, and on a machine without accounts the first
// administrator with the question whose settings go with the accounts.

#include "tests/app/ecran_reel/programme_a_l_ecran.h"

#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "model/echantillons/entree_historique.h"
#include "platform/ui/frame.h"
#include "resource_ids.h"
#include "tests/support/files.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// The passwords anna is given by the administrator, then chooses.
constexpr const char16_t* k_donne = u"Zeta-given-0002";
constexpr const char16_t* k_choisi = u"Zeta-chosen-0003";

// The rules, read and closed by OK.
void regles_lues(CDialog& d) { EXPECT_TRUE(press(d, IDOK)); }

void connecte(CDialog& d, const CompteTest& compte, const char16_t* mot_de_passe)
{
    EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, compte.nom));
    EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, mot_de_passe));
    EXPECT_TRUE(press(d, IDOK));
}

// The program on a machine with accounts (anna the analyst, alex the
// administrator), three wrong passwords locking an account, an idle
// session ending after 15 minutes.
class FenetresComptes : public ProgrammeALEcran {
protected:
    void SetUp() override
    {
        if (!ecran_virtuel().indisponible.empty())
            GTEST_SKIP() << "no virtual screen with a window manager: " << ecran_virtuel().indisponible;
        m.magasin_comptes_connexions({k_administrateur_alex});
        write_file(m.racine() / "common/ZentK5/ZENT_VELMORANTICS.INI",
                   "[ColonyCounter]\nTemps inactivite session=0\nNb max tentatives connexion=0\n");
    }
    // Started, logged in as alex.
    void demarre_connecte()
    {
        demarre(m.services(), [&] { m.hote.expect_dialog(IDD_CONNEXION, connexion(k_administrateur_alex)); });
    }
    // The session left idle: the login asked again, visited, alex logs in.
    void session_expiree(const QString& nom)
    {
        m.hote.expect_dialog(IDD_CONNEXION,
                             visiteur(nom, [](CDialog& d) { connecte(d, k_administrateur_alex, k_administrateur_alex.mot_de_passe); }));
        app->activite();
        m.minuteries.advance(900000);
        ASSERT_TRUE(m.hote.done());
    }
    // The accounts list from its menu command, anna's row chosen by a click;
    // its Create and Change buttons, the new account's rules.
    void liste_des_comptes(const QString& mode)
    {
        m.hote.expect_dialog(IDD_AFFICHAGE_COMPTES, visiteur(mode + "_comptes", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_CREER));
            auto* liste = qobject_cast<QTreeWidget*>(d.control(IDC_LISTE_COMPTES));
            ASSERT_NE(liste, nullptr);
            const QRect rangee = liste->visualRect(liste->model()->index(0, 3));
            ASSERT_FALSE(rangee.isEmpty());
            QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, rangee.center());
            EXPECT_TRUE(press(d, IDC_MODIFIER));
            close_window(d);
        }));
        m.hote.expect_dialog(IDD_GESTION_COMPTES, visiteur(mode + "_compte_nouveau", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_REGLES));
            EXPECT_TRUE(press(d, IDCANCEL));
        }));
        m.hote.expect_dialog(IDD_AIDE_COMPTES, visiteur(mode + "_regles_comptes", regles_lues));
        m.hote.expect_dialog(IDD_GESTION_COMPTES,
                             visiteur(mode + "_compte_modifie", [](CDialog& d) { EXPECT_TRUE(press(d, IDCANCEL)); }));
        execute_command(*app->cadre_principal(), ID_COMPTES_UTILISATEURS);
        ASSERT_TRUE(m.hote.done());
    }
};

} // namespace

// The start: the login, its password change and the rules; anna's three
// wrong passwords lock her account, alex unlocks it with a new password
// that anna must change at once. Then the counter mode's own: the login
// that signs a review, the idle login and the accounts list.
TEST_F(FenetresComptes, TheStartsLoginLockUnlockAndForcedChangeThenTheCounterModesOwn)
{
    demarre(m.services(), [&] {
        m.hote.expect_dialog(IDD_CONNEXION, visiteur("connexion", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_CHANGER));
            for (const char16_t* faux : {u"wrong-1", u"wrong-2", u"wrong-3"})
                connecte(d, k_analyste_anna, faux);
            connecte(d, k_analyste_anna, k_donne);
        }));
        m.hote.expect_dialog(IDD_CHANGEMENT_MOT_DE_PASSE, visiteur("changement_mot_de_passe", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_REGLES));
            EXPECT_TRUE(press(d, IDCANCEL));
        }));
        m.hote.expect_dialog(IDD_AIDE_COMPTES, visiteur("regles_comptes", regles_lues));
        m.hote.expect_box(IDS_TENTATIVES_RESTANTES, IDOK).expect_box(IDS_TENTATIVES_RESTANTES, IDOK);
        m.hote.expect_dialog(IDD_VERROUILLAGE, visiteur("verrouillage", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_DEVERROUILLER_AVIS));
        }));
        m.hote.expect_dialog(IDD_DEVERROUILLAGE, visiteur("deverrouillage", [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_ADMINISTRATEUR, k_administrateur_alex.nom));
            EXPECT_TRUE(type_into(d, IDC_MDP_ADMINISTRATEUR, k_administrateur_alex.mot_de_passe));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU_DEVERROUILLAGE, k_donne));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_DEVERROUILLAGE, k_donne));
            EXPECT_TRUE(press(d, IDOK));
        }));
        m.hote.expect_dialog(IDD_EXPIRATION_MOT_DE_PASSE, visiteur("expiration_mot_de_passe", [](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_REGLES));
            EXPECT_TRUE(type_into(d, IDC_ACTUEL, k_donne));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU, k_choisi));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, k_choisi));
            EXPECT_TRUE(press(d, IDOK));
        }));
        m.hote.expect_dialog(IDD_AIDE_COMPTES, regles_lues);
        m.hote.expect_box(IDS_MOT_DE_PASSE_CHANGE, IDOK);
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(app->nom_utilisateur(), CString(k_analyste_anna.nom));

    // anna signs the review of a counted sample: her password asked again.
    importe_plaque();
    if (HasFatalFailure())
        return;
    CWnd& formulaire = *cadre()->interne().GetPane(0, 1);
    ASSERT_TRUE(press(formulaire, IDC_COMPTER));
    ASSERT_TRUE(press(formulaire, IDC_ENREGISTRER_ECHANTILLON));
    auto* doc = dynamic_cast<CCompteurDoc*>(app->document_actif());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->nombre_echantillons(), 1);
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc);
    QTreeWidget* liste = rapport->resultats().arbre();
    const int ligne = rapport->resultats().table().ligne_echantillon(0);
    liste->doItemsLayout();
    const QRect rangee = liste->visualRect(liste->model()->index(ligne, 0));
    ASSERT_FALSE(rangee.isEmpty());
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, rangee.center());
    m.hote.expect_dialog(IDD_CONNEXION, visiteur("compteur_connexion_signature", [](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, k_choisi));
        EXPECT_TRUE(press(d, IDOK));
    }));
    ASSERT_TRUE(press(*rapport, IDC_SIGNER_REVISION));
    ASSERT_TRUE(m.hote.done());
    EXPECT_EQ(doc->echantillons().front()->m_statut_revision, STATUT_REVISION_SIGNEE);

    session_expiree("compteur_connexion_inactivite");
    liste_des_comptes("compteur");
}

TEST_F(FenetresComptes, TheZoneModesIdleLoginAndAccountsList)
{
    demarre_connecte();
    if (HasFatalFailure())
        return;
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    ASSERT_TRUE(m.hote.done());
    session_expiree("zones_connexion_inactivite");
    liste_des_comptes("zones");
}

namespace {

// A machine without accounts: the account command makes the first
// administrator, then asks whose settings go with the accounts (none named:
// the running user's own stay).
class FenetresPremierAdministrateur : public ProgrammeALEcran {
protected:
    void premier_administrateur(const QString& mode)
    {
        m.hote.expect_dialog(IDD_GESTION_COMPTES, visiteur(mode + "_premier_administrateur", [](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"alex"));
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, k_choisi));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, k_choisi));
            EXPECT_TRUE(press(d, IDOK));
        }));
        m.hote.expect_dialog(IDD_SAISIE_UTILISATEUR_WINDOWS,
                             visiteur(mode + "_utilisateur_systeme", [](CDialog& d) { EXPECT_TRUE(press(d, IDOK)); }));
        execute_command(*app->cadre_principal(), ID_COMPTES_UTILISATEURS);
        ASSERT_TRUE(m.hote.done());
    }
};

} // namespace

TEST_F(FenetresPremierAdministrateur, InTheCounterMode) { premier_administrateur("compteur"); }

TEST_F(FenetresPremierAdministrateur, InTheZoneMode)
{
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    premier_administrateur("zones");
}
