// The account editor's new accounts and changes, and the unlock dialog's
// checks of the administrator.

#include "platform/ui/controls.h"
#include "accounts/commandes_comptes.h"
#include "accounts/dialog_gestion_comptes.h"
#include "accounts/dialog_verrouillage.h"
#include "tests/accounts/machine_comptes.h"
#include "resource_ids.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using E = EntreeAudit;

// Gives 0 when nothing has the focus, so a comparison with a control's id fails normally instead
// of dereferencing null.
int focus(CDialog& d) { return d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0; }

// Puts admin, bob and mia in the store at indices 1 to 3, after the built-in account at 0. The
// machine is declared before the program built on it, so it is destroyed after it. The program is
// held by pointer because it has to be built once the accounts are installed.
struct GestionComptes : ::testing::Test {
    GestionComptes()
    {
        machine.installe_admin_bob_mia();
        p = std::make_unique<Programme>(machine);
        // This name is what the audit entries show as their author.
        p->reglages.definit_nom_utilisateur(u"admin");
    }
    MachineComptes machine;
    std::unique_ptr<Programme> p;
};

// One dialog goes through three refused tries and then an accepted one. A refusal leaves it open
// with the focus back on the user name, which is how the loop tells it from a success.
TEST_F(GestionComptes, ANewAccountNeedsAFreeNameAndIsMadeWithAForcedChange)
{
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [](CDialog& d) {
        // Taken names, the built-in one included, and an empty name are refused.
        for (const char16_t* nom : {u"bob", u"velmorantics", u""}) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, nom));
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, u"Good-pass-0001"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, u"Good-pass-0001"));
            // A true result says the button was pressed, not that the entry was accepted; the
            // focus check below tells that.
            EXPECT_TRUE(press(d, IDOK));
            EXPECT_EQ(focus(d), IDC_UTILISATEUR);
        }
        // The password and its confirmation are not typed again after the loop, so just the name
        // and the level are set for the accepted try. Names differ by case: "Bob" is free although
        // "bob" exists.
        EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"Bob")); // another name for the store
        EXPECT_TRUE(choisit(d, IDC_COMBO_TITRE, 5));       // Approver
        EXPECT_TRUE(press(d, IDOK));
    });
    // One help dialog for each of the three refused names. They open while the editor is still
    // running, so they have to be registered before its DoModal.
    for (int i = 0; i < 3; ++i)
        host.expect_dialog(IDD_AIDE_COMPTES, [](CDialog& d) { press(d, IDOK); });
    CDialogGestionComptesUtilisateurs dlg(p->ctx, MODE_NOUVEAU_COMPTE, u"");
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The checks use the accounts read through the machine rather than p->comptes, the program's
    // own copy.
    const CComptesUtilisateurs store = machine.relit_comptes();
    // Built-in, admin, bob and mia make four; the new account is appended as the fifth, at index
    // 4.
    ASSERT_EQ(store.m_nb_comptes, 5);
    EXPECT_EQ(store.m_comptes[4].m_nom_utilisateur, CString(u"Bob"));
    EXPECT_EQ(store.m_comptes[4].m_niveau_acces, NIVEAU_APPROBATEUR);
    // The forced-change date is stored where an ordinary account has the day its password was set.
    EXPECT_EQ(store.m_comptes[4].m_date_mot_de_passe, CString(k_date_changement_force));
    EXPECT_EQ(p->reglages.nb_comptes(), 5);
    // The text is compared exactly, including the two spaces before the level.
    EXPECT_EQ(machine.entrees_audit(), (std::vector<E>{{u"admin", u"Create user account  Approver \"Bob\""}}));
}

// Each case edits bob in a fresh program and then checks the trail, the password, the failed
// attempts and the password date together, so a level change that touched the password would show
// up.
TEST_F(GestionComptes, AChangeTracesWhatChanged)
{
    // Two empty password fields mean that the password stays as it is. The audit member lists just
    // the entries the case itself adds; when both things change, the password entry comes before
    // the level entry.
    const struct Cas {
        const char* quoi;
        const char16_t *mdp, *confirmation;
        int item; // combo item chosen; -1: none
        bool refuse;
        std::vector<E> audit;
    } cas[] = {
        {"level only", u"", u"", 0, false,
         {{u"admin", u"Change access level of user account \"bob\". Was before: Analyst. Now is: Manager-Admin"}}},
        {"password only", u"Bob-reset-0002", u"Bob-reset-0002", -1, false,
         {{u"admin", u"Change password of user account \"bob\""}}},
        {"both", u"Bob-reset-0002", u"Bob-reset-0002", 4, false,
         {{u"admin", u"Change password of user account \"bob\""},
          {u"admin", u"Change access level of user account \"bob\". Was before: Analyst. Now is: Reader"}}},
        {"empty password, confirmation typed", u"", u"x", -1, true, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Reinstalling the accounts undoes what the previous case did to bob, since the machine is
        // shared by all the cases.
        machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                                  {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE}});
        Programme q(machine);
        q.reglages.definit_nom_utilisateur(u"admin");
        // Two failed attempts are planted so that the effect shows: a new password brings them
        // back to 0, a level change alone leaves 2. They are saved because the final check reads
        // the store.
        q.comptes.m_comptes[2].m_nb_tentatives = 2;
        q.comptes.enregistre_comptes_utilisateurs();
        // Taken after the set-up and before the dialog, so entries already in the trail can be
        // skipped by count below.
        const size_t avant = machine.entrees_audit().size();
        ScriptedHost host(signale_echec);
        host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [&](CDialog& d) {
            EXPECT_TRUE(d.control(IDC_TITRE_MODIFICATION)->isVisibleTo(d.widget()));
            EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR), CString(u"bob"));
            // The name is fixed when changing an account. It also goes into the password's digest,
            // as the calls to empreinte_mot_de_passe show.
            EXPECT_FALSE(d.GetDlgItem(IDC_UTILISATEUR)->IsWindowEnabled());
            EXPECT_EQ(d.GetDlgItemText(IDC_COMBO_TITRE), CString(u"Analyst"));
            EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, c.mdp));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, c.confirmation));
            if (c.item >= 0) {
                EXPECT_TRUE(choisit(d, IDC_COMBO_TITRE, c.item));
            }
            EXPECT_TRUE(press(d, IDOK));
            // An accepted change ends the dialog by itself with IDOK. A refused one leaves it
            // open, so the script has to close it, and DoModal then gives IDCANCEL.
            if (c.refuse) {
                EXPECT_EQ(focus(d), IDC_CONFIRMATION);
                close_window(d);
            }
        });
        if (c.refuse)
            host.expect_box(IDS_ERREUR_CONFIRMATION, IDOK);
        CDialogGestionComptesUtilisateurs dlg(q.ctx, MODE_MODIFICATION, u"bob");
        EXPECT_EQ(dlg.DoModal(), c.refuse ? IDCANCEL : IDOK);
        const std::vector<E> toutes = machine.entrees_audit();
        EXPECT_EQ(std::vector<E>(toutes.begin() + static_cast<long>(avant), toutes.end()), c.audit);
        const CCompte_utilisateur bob = machine.relit_comptes().m_comptes[2];
        // True when the password really changes: for "password only" and "both", but not for
        // "level only" or the refused case, where the field is empty.
        const bool mdp = !CString(c.mdp).IsEmpty() && !c.refuse;
        EXPECT_EQ(bob.m_mot_de_passe, empreinte_mot_de_passe(u"bob", mdp ? c.mdp : u"Bob-pass-00001"));
        EXPECT_EQ(bob.m_nb_tentatives, mdp ? 0 : 2);
        // A password set by the administrator gets the forced-change date. Otherwise the date
        // stays the one from installation, which is the machine clock's UTC day.
        EXPECT_EQ(bob.m_date_mot_de_passe, mdp ? CString(k_date_changement_force) : date_utc_texte(machine.horloge.now()));
    }
}

// The combo still shows the title Administrator but is disabled, so the level of admin, the first
// account after the built-in one, cannot be changed here.
TEST_F(GestionComptes, TheFirstAccountKeepsItsLevel)
{
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_COMBO_TITRE), CString(u"Administrator"));
        EXPECT_FALSE(d.GetDlgItem(IDC_COMBO_TITRE)->IsWindowEnabled());
        close_window(d);
    });
    CDialogGestionComptesUtilisateurs dlg(p->ctx, MODE_MODIFICATION, u"admin");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The names and passwords of mia and "locked" are correct, so they are refused for their level and
// their lock respectively. All three refusals give the same box, which does not tell the user
// which check failed.
TEST_F(GestionComptes, OnlyAnUnlockedAdministratorUnlocks)
{
    const struct Cas {
        const char* quoi;
        const char16_t *admin, *mdp;
        int boite; // 0: unlocked
    } cas[] = {
        {"a manager", u"mia", u"Mia-pass-00001", IDS_ADMINISTRATEUR_INCONNU},
        {"an unknown name", u"zoe", u"whatever", IDS_ADMINISTRATEUR_INCONNU},
        {"a locked administrator", u"locked", u"Locked-pass-01", IDS_ADMINISTRATEUR_INCONNU},
        {"the built-in account", u"velmorantics", u"quorbadi72816", 0},
        {"the administrator", u"admin", u"Admin-pass-2024", 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // With the built-in account at 0, bob is at 2, mia at 3 and "locked" at 4; the two locks
        // below rely on this order.
        machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                                  {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE},
                                  {u"mia", u"Mia-pass-00001", NIVEAU_MANAGER},
                                  {u"locked", u"Locked-pass-01", NIVEAU_MANAGER_ADMIN}});
        Programme q(machine);
        q.comptes.m_comptes[2].m_verrouille = 1;
        q.comptes.m_comptes[4].m_verrouille = 1;
        // Both locks must be in the store, because bob's state is read back from there after the
        // dialog.
        q.comptes.enregistre_comptes_utilisateurs();
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_DEVERROUILLAGE, [&](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_ADMINISTRATEUR, c.admin));
            EXPECT_TRUE(type_into(d, IDC_MDP_ADMINISTRATEUR, c.mdp));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU_DEVERROUILLAGE, u"Bob-given-0002"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_DEVERROUILLAGE, u"Bob-given-0002"));
            EXPECT_TRUE(press(d, IDOK));
            // A refusal puts the focus back on the administrator's name and keeps the dialog open
            // until the script closes it.
            if (c.boite) {
                EXPECT_EQ(focus(d), IDC_ADMINISTRATEUR);
                close_window(d);
            }
        });
        if (c.boite)
            host.expect_box(c.boite, IDOK);
        CDialogDeverrouillageCompteUtilisateur dlg(q.ctx);
        // The account to unlock is given by the caller before DoModal; the dialog's fields take
        // the administrator and bob's new password.
        dlg.m_utilisateur = u"bob";
        EXPECT_EQ(dlg.DoModal(), c.boite ? IDCANCEL : IDOK);
        const CCompte_utilisateur bob = machine.relit_comptes().m_comptes[2];
        EXPECT_EQ(bob.m_verrouille, c.boite ? 1 : 0);
        if (!c.boite) {
            // Unlocking also replaces bob's password with the one typed in the dialog.
            EXPECT_EQ(bob.m_mot_de_passe, empreinte_mot_de_passe(u"bob", u"Bob-given-0002"));
            // Looks at the last entry because the machine's trail is shared by the cases. The
            // author is the administrator who typed his name in the dialog; no user name is set in
            // q's settings.
            EXPECT_EQ(machine.entrees_audit().back(),
                      (E{c.admin, CString(u"The user account \"bob\" has been unlocked by the administrator \"") + c.admin +
                                      u"\"."}));
        }
    }
}

} // namespace

namespace {

// The command itself chooses what to open. With accounts, the logged-in level decides:
// administrator and manager-admin get the console, a manager is refused. Without accounts, the
// system groups decide: a user in neither group gets the account editor, a limited user or an
// approver is refused.
TEST(CommandeComptes, OpensTheDialogTheUserMayUse)
{
    const struct Cas {
        const char* quoi;
        bool comptes;              // accounts exist besides the built-in one
        int niveau;                // logged-in level
        std::vector<std::string> groupes;
        UINT dialogue;             // 0: the refusal box
    } cas[] = {
        {"administrator", true, NIVEAU_ADMINISTRATEUR, {}, IDD_AFFICHAGE_COMPTES},
        {"manager-admin", true, NIVEAU_MANAGER_ADMIN, {}, IDD_AFFICHAGE_COMPTES},
        {"manager", true, NIVEAU_MANAGER, {}, 0},
        {"no accounts, no group", false, NIVEAU_AUCUN, {}, IDD_GESTION_COMPTES},
        {"no accounts, a limited user", false, NIVEAU_AUCUN, {"velmorantics-zent-limited-user"}, 0},
        {"no accounts, an approver", false, NIVEAU_AUCUN, {"velmorantics-zent-approver"}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // A new machine for each case, so that groups and accounts do not carry over to the next.
        MachineComptes machine;
        machine.identite.groups = c.groupes;
        // Both the membership and a group id are set; with an empty list neither is.
        for (const auto& g : c.groupes)
            machine.identite.ids[g] = 1000;
        if (c.comptes)
            machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR}});
        else
            machine.installe_store_integre();
        Programme p(machine);
        // The level is put straight into the state, so no login dialog has to be scripted.
        p.etat.m_niveau_acces = c.niveau;
        ScriptedHost host(signale_echec);
        // Exactly one of the two is expected: the dialog of the case, or the refusal box when
        // dialogue is 0.
        if (c.dialogue)
            host.expect_dialog(c.dialogue, [](CDialog& d) { close_window(d); });
        else
            host.expect_box(IDS_ADMINISTRATEUR_REQUIS, IDOK);
        gestion_comptes_utilisateurs(p.ctx);
        EXPECT_TRUE(host.done());
        EXPECT_EQ(p.hote.vues, 0); // nothing was created
    }
}

} // namespace
