// The life of a machine's accounts from the first administrator on: each
// step checks the store, the settings file and the ordered audit entries.

#include "platform/core/profile.h"
#include "platform/ui/controls.h"
#include "accounts/connexion_demarrage.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_affichage_comptes.h"
#include "accounts/dialog_gestion_comptes.h"
#include "tests/accounts/machine_comptes.h"
#include "resource_ids.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using E = EntreeAudit;

// The user fills the account editor and presses OK.
void remplit_editeur(CDialog& d, const CString& nom, const CString& mdp, const CString& confirmation)
{
    // An empty name leaves the name field untouched, so a second or third try in the same dialog
    // goes on with the name typed at first.
    if (!nom.IsEmpty()) {
        EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, nom));
    }
    EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, mdp));
    EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, confirmation));
    EXPECT_TRUE(press(d, IDOK));
}

// Script for the password rules dialog, which opens on top of the dialog whose new password was
// refused; it has to be closed before that one can go on.
void ferme_regles(CDialog& d) { EXPECT_TRUE(press(d, IDOK)); }

// Can be called several times on one dialog, because a refused login leaves it open for the next
// try.
void connecte(CDialog& d, const CString& nom, const CString& mdp)
{
    EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, nom));
    EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, mdp));
    EXPECT_TRUE(press(d, IDOK));
}

// Gives 0 when no control has the focus, so a comparison with a control's id fails cleanly instead
// of following a null pointer.
int focus(CDialog& d) { return d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0; }

// Each run is a block of its own, so its Programme is destroyed before the next is built and the
// accounts pass from run to run through the files alone. Store indexes stay the same until the
// last run: 0 is the built-in entry, 1 is admin and 2 is bob. The steps build on each other, so
// changing an early password, attempt or audit entry also changes what later runs must expect.
TEST(ScenarioComptes, FromTheFirstAdministratorToALockedAccountAndAForcedChange)
{
    MachineComptes machine;
    machine.installe_store_integre();
    // The manual clock is never moved in this test, so this one text also matches the date of a
    // password changed in the second run.
    const CString maintenant = date_utc_texte(machine.horloge.now());

    // --- First run: no accounts yet; the first administrator is created.
    {
        Programme p(machine);
        ASSERT_TRUE(p.store_valide);
        // The host answers modal dialogs and boxes from a script, so each expectation must be
        // queued before the call that opens the window.
        ScriptedHost host(signale_echec);
        connexion_demarrage(p.ctx);
        EXPECT_TRUE(host.dialogs.empty()); // no login without accounts
        EXPECT_TRUE(p.etat.m_connexion_faite);
        // The policy is the index of a choice, not a number of attempts: the fourth run shows
        // index 0 as "3 attempts" and names index 1 "5 attempts".
        EXPECT_EQ(p.etat.m_politiques.m_nb_max_tentatives, 2);
        EXPECT_TRUE(p.etat.m_droits.droit_reglages); // from the user's groups
        // Kept so that the check after the creation can show these rights were not empty already;
        // otherwise finding empty rights there would prove nothing.
        const Droits_utilisateur droits_avant = p.etat.m_droits;
        ASSERT_EQ(p.hote.titres.size(), 1u);
        EXPECT_EQ(p.hote.titres[0], CString(u"ZENT No instrument - ZK5-0042 - anna"));

        // This script runs inside DoModal below and presses OK three times: the first is refused
        // by the password rules, the second by the confirmation, and the third creates the account
        // and ends the dialog.
        host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [](CDialog& d) {
            EXPECT_TRUE(d.control(IDC_TITRE_PREMIER)->isVisibleTo(d.widget()));
            EXPECT_FALSE(d.control(IDC_TITRE_NOUVEAU)->isVisibleTo(d.widget()));
            EXPECT_FALSE(d.control(IDC_TITRE_MODIFICATION)->isVisibleTo(d.widget()));
            EXPECT_EQ(couleur_texte(d, IDC_TITRE_PREMIER), k_vert_titre);
            // The level is fixed for the first account: the box shows Administrator and is
            // disabled, so the machine cannot start with accounts but nobody to manage them.
            EXPECT_EQ(d.GetDlgItemText(IDC_COMBO_TITRE), CString(u"Administrator"));
            EXPECT_FALSE(d.GetDlgItem(IDC_COMBO_TITRE)->IsWindowEnabled());
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(IDC_MOT_DE_PASSE))->echoMode(), QLineEdit::Password);
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(IDC_CONFIRMATION))->echoMode(), QLineEdit::Password);
            EXPECT_EQ(focus(d), IDC_UTILISATEUR);
            remplit_editeur(d, u"admin", u"short1", u"short1"); // breaks the rules
            EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
            // This password meets the rules, so the check gets as far as the confirmation, which
            // differs in its last digit (2024 against 2025). The focus then moves to the
            // confirmation rather than the password.
            remplit_editeur(d, u"", u"Admin-pass-2024", u"Admin-pass-2025");
            EXPECT_EQ(focus(d), IDC_CONFIRMATION);
            remplit_editeur(d, u"", u"Admin-pass-2024", u"Admin-pass-2024");
        });
        // Answers the first refusal, which opens the rules dialog; the box queued next answers the
        // second. The third press needs no answer.
        host.expect_dialog(IDD_AIDE_COMPTES, ferme_regles);
        host.expect_box(IDS_ERREUR_CONFIRMATION, IDOK);
        CDialogGestionComptesUtilisateurs editeur(p.ctx, MODE_PREMIER_ADMINISTRATEUR, u"");
        EXPECT_EQ(editeur.DoModal(), IDOK);
        EXPECT_EQ(host.boxes.at(0).icon(), MB_ICONERROR);

        // The built-in entry counts too, so one created account makes 2.
        EXPECT_EQ(p.reglages.nb_comptes(), 2);
        EXPECT_EQ(p.etat.m_niveau_acces, NIVEAU_ADMINISTRATEUR);
        // The creator works on under the application's user name, with an
        // Administrator's rights: no rights flag (it manages accounts and
        // neither records, signs nor approves); the title still names that
        // user.
        EXPECT_NE(droits_avant, Droits_utilisateur{});
        EXPECT_EQ(p.etat.m_droits, Droits_utilisateur{});
        EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"anna"));
        EXPECT_EQ(p.hote.titres.back(), CString(u"ZENT No instrument - ZK5-0042 - anna"));
        // Read again from the file, because the Programme's own copy would look right even if
        // nothing had been saved.
        const CComptesUtilisateurs store = machine.relit_comptes();
        ASSERT_EQ(store.m_nb_comptes, 2);
        // The whole entry is compared, its date included, so adding an account must leave the
        // built-in one as it was installed.
        EXPECT_EQ(store.m_comptes[0], compte_integre(k_empreinte_integre_usine, machine.horloge.now()));
        EXPECT_EQ(store.m_comptes[1].m_nom_utilisateur, CString(u"admin"));
        EXPECT_EQ(store.m_comptes[1].m_mot_de_passe, empreinte_mot_de_passe(u"admin", u"Admin-pass-2024"));
        EXPECT_EQ(store.m_comptes[1].m_niveau_acces, NIVEAU_ADMINISTRATEUR);
        EXPECT_EQ(store.m_comptes[1].m_date_mot_de_passe, maintenant); // logs in without a forced change

        // A further account, made by the creator in the same run: it must
        // choose its own password at its first login.
        host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [](CDialog& d) {
            EXPECT_TRUE(d.control(IDC_TITRE_NOUVEAU)->isVisibleTo(d.widget()));
            EXPECT_EQ(d.GetDlgItemText(IDC_COMBO_TITRE), CString(u"Analyst"));
            remplit_editeur(d, u"bob", u"Bob-first-0001", u"Bob-first-0001");
        });
        CDialogGestionComptesUtilisateurs nouveau(p.ctx, MODE_NOUVEAU_COMPTE, u"");
        EXPECT_EQ(nouveau.DoModal(), IDOK);
        // Unlike the first administrator, whose date is the present, this account gets the special
        // date that makes its first login demand a new password.
        EXPECT_EQ(machine.relit_comptes().m_comptes.at(2).m_date_mot_de_passe, CString(k_date_changement_force));
        // Both entries carry anna because nobody has logged in yet. The two refused tries for
        // admin left no entry: three presses of OK gave one line.
        EXPECT_EQ(machine.entrees_audit(), (std::vector<E>{{u"anna", u"Create user account  Administrator \"admin\""},
                                                           {u"anna", u"Create user account  Analyst \"bob\""}}));
    }

    // --- Second run: the 3-attempt policy; bob locks himself out, the
    // administrator unlocks him, and bob must choose a new password.
    {
        Programme p(machine);
        ASSERT_TRUE(p.store_valide);
        ASSERT_EQ(p.comptes.m_nb_comptes, 3);
        // Written to the settings file before the start-up login reads the policies; index 0
        // allows three attempts, and the state is checked for it after the login.
        ASSERT_TRUE(ecrit_politique(k_cle_nb_max_tentatives, 0, p.reglages.chemin_ini()));
        ScriptedHost host(signale_echec);
        // Reads the file at each call, which shows that a failed attempt is saved while the dialog
        // is still open and so would survive a restart.
        const auto essais_de_bob = [&] { return machine.relit_comptes().m_comptes.at(2).m_nb_tentatives; };

        // Nothing in these scripts runs until connexion_demarrage is called further down. They
        // capture by reference, so what they use must still be in scope at that call.
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            EXPECT_TRUE(d.control(IDC_TITRE)->isVisibleTo(d.widget()));
            EXPECT_FALSE(d.control(IDC_AVIS_INACTIVITE)->isVisibleTo(d.widget()));
            EXPECT_FALSE(d.control(IDC_AVIS_SIGNATURE)->isVisibleTo(d.widget()));
            EXPECT_EQ(couleur_texte(d, IDC_TITRE), k_vert_titre);
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(IDC_MOT_DE_PASSE))->echoMode(), QLineEdit::Password);
            EXPECT_EQ(focus(d), IDC_UTILISATEUR);
            EXPECT_EQ(d.GetWindowText(), CString(u"Connection"));

            connecte(d, u"bob", u"wrong-1");
            EXPECT_EQ(essais_de_bob(), 1);
            EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
            connecte(d, u"bob", u"wrong-2");
            EXPECT_EQ(essais_de_bob(), 2);
            // This call comes back only after the lock notice and the unlock dialog have been
            // dealt with, so the checks below see the account already unlocked. The locked state
            // itself can only be seen from within the notice's script.
            connecte(d, u"bob", u"wrong-3"); // locks, then the administrator unlocks
            const CComptesUtilisateurs store = machine.relit_comptes();
            EXPECT_EQ(store.m_comptes.at(2).m_verrouille, 0);
            EXPECT_EQ(store.m_comptes.at(2).m_nb_tentatives, 0);
            // Unlocking gives bob a password the administrator knows, so the forced-change date is
            // set again along with the cleared lock and count.
            EXPECT_EQ(store.m_comptes.at(2).m_date_mot_de_passe, CString(k_date_changement_force));
            // A wrong password in the unlock dialog counts against the administrator who typed it,
            // not against the locked account.
            EXPECT_EQ(store.m_comptes.at(1).m_nb_tentatives, 1); // the administrator's wrong password
            EXPECT_EQ(d.GetDlgItemText(IDC_MOT_DE_PASSE), CString());

            connecte(d, u"bob", u"Bob-given-0002"); // the password the administrator gave
        });
        // Only the first two failures show a box with the attempts left; the third opens the lock
        // notice in its place.
        host.expect_box(IDS_TENTATIVES_RESTANTES, IDOK).expect_box(IDS_TENTATIVES_RESTANTES, IDOK);
        host.expect_dialog(IDD_VERROUILLAGE, [&](CDialog& d) {
            // Locked for good in the store before the notice shows.
            EXPECT_EQ(machine.relit_comptes().m_comptes.at(2).m_verrouille, 1);
            EXPECT_EQ(d.GetDlgItemText(IDC_TEXTE_VERROUILLE),
                      CString(u"Your user account \"bob\" is locked!\n\nPlease contact an administrator to unlock it."));
            EXPECT_EQ(couleur_texte(d, IDC_TITRE_VERROUILLE), k_rouge_alerte);
            // This button leads from the notice to the unlock dialog scripted next, without going
            // back to the login first.
            EXPECT_TRUE(press(d, IDC_DEVERROUILLER_AVIS));
        });
        host.expect_dialog(IDD_DEVERROUILLAGE, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR_DEVERROUILLAGE), CString(u"bob"));
            EXPECT_TRUE(qobject_cast<QLineEdit*>(d.control(IDC_UTILISATEUR_DEVERROUILLAGE))->isReadOnly());
            for (int id : {IDC_MDP_ADMINISTRATEUR, IDC_NOUVEAU_DEVERROUILLAGE, IDC_CONFIRMATION_DEVERROUILLAGE})
                EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(id))->echoMode(), QLineEdit::Password) << id;
            EXPECT_EQ(d.GetDlgItemText(IDC_CONSIGNE),
                      CString(u"Please enter an ID and password of an administrator to unlock the user account \"bob\"."));
            EXPECT_EQ(focus(d), IDC_ADMINISTRATEUR);
            EXPECT_TRUE(type_into(d, IDC_ADMINISTRATEUR, u"admin"));
            // Two things are wrong in this try, the administrator's password and the new password
            // "bob". Only the first is reported, so the administrator is checked before the new
            // password is looked at.
            EXPECT_TRUE(type_into(d, IDC_MDP_ADMINISTRATEUR, u"not-the-password"));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU_DEVERROUILLAGE, u"bob"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_DEVERROUILLAGE, u"bob"));
            EXPECT_TRUE(press(d, IDOK));
            EXPECT_EQ(focus(d), IDC_MDP_ADMINISTRATEUR);
            // With the administrator accepted, the check now reaches the new password and refuses
            // it under the rules.
            EXPECT_TRUE(type_into(d, IDC_MDP_ADMINISTRATEUR, u"Admin-pass-2024"));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU_DEVERROUILLAGE, u"bob"));
            EXPECT_TRUE(press(d, IDOK)); // the new password breaks the rules
            EXPECT_EQ(focus(d), IDC_NOUVEAU_DEVERROUILLAGE);
            EXPECT_TRUE(type_into(d, IDC_MDP_ADMINISTRATEUR, u"Admin-pass-2024"));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU_DEVERROUILLAGE, u"Bob-given-0002"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_DEVERROUILLAGE, u"Bob-given-0002"));
            EXPECT_TRUE(press(d, IDOK));
        });
        // Answers the first press of OK in the unlock dialog. The second press needs the next two
        // answers, a box and then the rules dialog; the third press succeeds and needs none.
        host.expect_box(IDS_MDP_ADMINISTRATEUR_FAUX, IDOK);
        host.expect_box(IDS_REGLES_NON_RESPECTEES, IDOK);
        host.expect_dialog(IDD_AIDE_COMPTES, ferme_regles);

        // The forced change refuses, in order: a wrong current password, the
        // same password, a password breaking the rules, a wrong confirmation.
        host.expect_dialog(IDD_EXPIRATION_MOT_DE_PASSE, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR), CString(u"bob"));
            EXPECT_TRUE(qobject_cast<QLineEdit*>(d.control(IDC_UTILISATEUR))->isReadOnly());
            EXPECT_EQ(focus(d), IDC_ACTUEL);
            EXPECT_EQ(couleur_texte(d, IDC_AVIS_EXPIRATION), k_rouge_alerte);
            for (int id : {IDC_ACTUEL, IDC_NOUVEAU, IDC_CONFIRMATION_NOUVEAU})
                EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(id))->echoMode(), QLineEdit::Password) << id;
            // Each row names the values typed and the control that must have the focus after the
            // refusal, which is the field to correct. A row gets past the checks of the rows
            // before it and fails at its own, so the order of the rows matters.
            const struct {
                const char16_t *actuel, *nouveau, *confirmation;
                int focus;
            } refus[] = {
                {u"Bob-wrong-0000", u"Bob-chosen-0003", u"Bob-chosen-0003", IDC_ACTUEL},
                {u"Bob-given-0002", u"Bob-given-0002", u"Bob-given-0002", IDC_NOUVEAU},
                {u"Bob-given-0002", u"Bob-short-3", u"Bob-short-3", IDC_NOUVEAU},
                {u"Bob-given-0002", u"Bob-chosen-0003", u"Bob-chosen-0004", IDC_CONFIRMATION_NOUVEAU},
            };
            for (const auto& r : refus) {
                EXPECT_TRUE(type_into(d, IDC_ACTUEL, r.actuel));
                EXPECT_TRUE(type_into(d, IDC_NOUVEAU, r.nouveau));
                EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, r.confirmation));
                EXPECT_TRUE(press(d, IDOK));
                // A refusal must leave the dialog open, or the next row would have nothing to type
                // into.
                EXPECT_FALSE(d.ended());
                EXPECT_EQ(focus(d), r.focus);
            }
            // None of the four refusals may touch the password date, so bob would still be asked
            // for a change if the program stopped here.
            EXPECT_EQ(machine.relit_comptes().m_comptes.at(2).m_date_mot_de_passe, CString(k_date_changement_force));
            // The current password is not typed again: the last row's "Bob-given-0002" must still
            // be in its field after a refused confirmation.
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, u"Bob-chosen-0003"));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU, u"Bob-chosen-0003"));
            EXPECT_TRUE(press(d, IDOK));
        });
        // Rows one and two of the refusals, in order. The rules dialog answers row three, the
        // confirmation box row four, and the last box reports the successful change.
        host.expect_box(IDS_MAUVAIS_MOT_DE_PASSE_ACTUEL, IDOK).expect_box(IDS_MOT_DE_PASSE_IDENTIQUE, IDOK);
        host.expect_dialog(IDD_AIDE_COMPTES, ferme_regles);
        host.expect_box(IDS_ERREUR_CONFIRMATION, IDOK).expect_box(IDS_MOT_DE_PASSE_CHANGE, IDOK);

        // All the scripts above run inside this one call, from bob's first wrong password to his
        // accepted new one.
        connexion_demarrage(p.ctx);
        EXPECT_TRUE(host.done());
        // Three attempts allowed less one used leaves 2; the next box must say 1.
        EXPECT_EQ(host.boxes.at(0).text,
                  CString(u"The entered password is incorrect!\n\n Be careful, you have 2 attempt(s) left before your user "
                          u"account is locked!"));
        EXPECT_EQ(host.boxes.at(0).icon(), MB_ICONWARNING);
        EXPECT_NE(host.boxes.at(1).text.Find(u"you have 1 attempt(s) left"), -1);
        // Neither the lock nor the refused changes may end the program, since bob gets in during
        // the same start-up.
        EXPECT_EQ(p.hote.quitte, 0);
        EXPECT_FALSE(p.etat.m_echec_init);
        EXPECT_EQ(p.hote.ecrans_fermes, 1);
        EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"bob"));
        // bob is an Analyst, and of the four flags that level sets only the first.
        EXPECT_EQ(p.etat.m_droits, (Droits_utilisateur{true, false, false, false}));
        EXPECT_EQ(p.hote.titres.back(), CString(u"ZENT No instrument - ZK5-0042 - bob"));
        EXPECT_EQ(p.etat.m_politiques.m_nb_max_tentatives, 0);
        // No delay has been written to the settings, so this is the default; the fourth run's
        // audit entry names it "Never".
        EXPECT_EQ(p.etat.m_politiques.m_delai_expiration_mdp, 3);

        const CComptesUtilisateurs store = machine.relit_comptes();
        EXPECT_EQ(store.m_comptes.at(2).m_mot_de_passe, empreinte_mot_de_passe(u"bob", u"Bob-chosen-0003"));
        EXPECT_EQ(store.m_comptes.at(2).m_date_mot_de_passe, maintenant);
        // Unlocking set the count to 0, and the wrong current password in the change dialog raised
        // it to 1. Changing the password does not clear it; the next login does.
        EXPECT_EQ(store.m_comptes.at(2).m_nb_tentatives, 1); // the wrong current password
        EXPECT_EQ(store.m_comptes.at(2).m_verrouille, 0);
        // The default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, -1, p.reglages.chemin_ini()), 0);

        const std::vector<E> entrees = machine.entrees_audit();
        // The third wrong password gives the lock entry and no "Login failed" of its own. The
        // refused unlock is recorded under admin. Of the four refused changes only the wrong
        // current password leaves an entry, the "Login failed" after the successful login.
        const std::vector<E> attendues = {
            {u"bob", u"Login failed"},
            {u"bob", u"Login failed"},
            {u"bob", u"The user account \"bob\" has been locked due to excessive attempts of entering an invalid password."},
            {u"admin", u"Login failed"},
            {u"admin", u"The user account \"bob\" has been unlocked by the administrator \"admin\"."},
            {u"bob", u"Login successful"},
            {u"bob", u"Login failed"},
            {u"bob", u"Change current user’s password"},
        };
        // Stops the test before begin() + 2 could pass the end; the two entries skipped are the
        // account creations of the first run.
        ASSERT_GE(entrees.size(), 2u);
        EXPECT_EQ(std::vector<E>(entrees.begin() + 2, entrees.end()), attendues);
    }

    // --- Third run: bob's chosen password opens without a change and clears his count.
    {
        Programme p(machine);
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { connecte(d, u"bob", u"Bob-chosen-0003"); });
        connexion_demarrage(p.ctx);
        // The login must be the only dialog opened, which shows that the forced-change date is
        // gone.
        EXPECT_EQ(host.dialogs, std::vector<UINT>{IDD_CONNEXION});
        EXPECT_EQ(machine.relit_comptes().m_comptes.at(2).m_nb_tentatives, 0);
        EXPECT_EQ(machine.entrees_audit().back(), (E{u"bob", u"Login successful"}));
    }

    // --- Fourth run: the administrator's console changes the policies and deletes bob.
    {
        Programme p(machine);
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { connecte(d, u"admin", u"Admin-pass-2024"); });
        connexion_demarrage(p.ctx);
        ASSERT_EQ(p.reglages.nom_utilisateur(), CString(u"admin"));
        EXPECT_EQ(p.etat.m_politiques.m_nb_max_tentatives, 0);
        // Taken after the login so that its entry is left out and the comparison below covers only
        // what the console writes.
        const size_t avant = machine.entrees_audit().size();
        host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
            EXPECT_EQ(d.GetDlgItemText(IDC_TENTATIVES), CString(u"3 attempts"));
            // Index 1 is "5 attempts" and, in the next list, index 0 is "3 months", as the audit
            // entries checked below spell out.
            EXPECT_TRUE(choisit(d, IDC_TENTATIVES, 1));
            EXPECT_TRUE(choisit(d, IDC_DELAI_EXPIRATION, 0));
            // Read while the console is still open: a choice is saved as soon as it is made, with
            // no OK to confirm it.
            EXPECT_EQ(
                GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, -1, p.reglages.chemin_ini()), 1);
            // bob is in row 1 of the list but at index 2 in the store, so a row cannot be used as
            // a store index.
            EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 1, 0)); // bob's delete mark
            close_window(d);
        });
        // The question comes up during the click on the delete mark, so its answer must be queued
        // before the console opens.
        host.expect_box(IDS_SUPPRIMER_COMPTE, IDYES);
        CDialogAffichageComptesUtilisateurs console(p.ctx);
        console.DoModal();
        EXPECT_EQ(host.boxes.back().text, CString(u"You are about to delete bob's account.\n\nAre you sure ?"));

        const CComptesUtilisateurs store = machine.relit_comptes();
        // The built-in entry and admin are left, with admin still at index 1.
        ASSERT_EQ(store.m_nb_comptes, 2);
        EXPECT_EQ(store.m_comptes[1].m_nom_utilisateur, CString(u"admin"));
        EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, -1, p.reglages.chemin_ini()), 1);
        EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_delai_expiration, -1, p.reglages.chemin_ini()), 0);
        const std::vector<E> entrees = machine.entrees_audit();
        EXPECT_EQ(std::vector<E>(entrees.begin() + static_cast<long>(avant), entrees.end()),
                  (std::vector<E>{{u"admin", u"Max. login attempts: 5 attempts (before: 3 attempts)"},
                                  {u"admin", u"Password valid time: 3 months (before: Never)"},
                                  {u"admin", u"Delete user account \"bob\""}}));
        // Every entry of the machine's life is intact.
        EXPECT_FALSE(p.trail.verifie_audit_trail(p.trail.chemin_audit_trail()));
    }
}

} // namespace
