// The login dialog's answers to each kind of attempt, the re-login after the
// idle time, the signature of records and the start-up decisions.

#include "accounts/connexion_demarrage.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_connexion.h"
#include "tests/accounts/machine_comptes.h"
#include "tests/support/held_lock.h"
#include "tests/support/manual_timers.h"
#include "platform/core/file_lock.h"
#include "platform/core/paths.h"
#include "resource_ids.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using E = EntreeAudit;
using namespace std::chrono_literals;

// Fills in both fields and presses OK. It checks only that the controls took the input, not that
// the login succeeded, and since a failed login leaves the dialog open it can be called several
// times on the same one.
void connecte(CDialog& d, const CString& nom, const CString& mdp)
{
    EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, nom));
    EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, mdp));
    EXPECT_TRUE(press(d, IDOK));
}

// Gives 0 when no control has the focus, so a comparison with a control id fails instead of
// reading through null.
int focus(CDialog& d) { return d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0; }

// gtest builds a fresh fixture for each test, but the cases looped over inside one test share its
// machine. They therefore reinstall the accounts or measure the trail from a starting size. The
// tests find bob at entry 2 of the store.
struct Connexion : ::testing::Test {
    Connexion()
    {
        machine.installe_admin_bob_mia();
    }
    // The audit lines added since the trail held `depuis` lines. A trail shorter than that gives
    // an empty list rather than an invalid iterator range.
    std::vector<E> entrees(size_t depuis) const
    {
        const auto e = machine.entrees_audit();
        return depuis <= e.size() ? std::vector<E>(e.begin() + static_cast<long>(depuis), e.end()) : std::vector<E>{};
    }
    MachineComptes machine;
};

TEST_F(Connexion, EachWrongAttemptIsAnsweredAndCountedByThePolicy)
{
    // Each row types the same wrong password and varies only the name and the policy code. The
    // count stays at 0 for the built-in account and under the unlimited policy, and names are
    // matched with their capitals, so "Bob" is unknown.
    const struct Cas {
        const char* quoi;
        int politique;
        const char16_t* nom;
        int boite;       // the box of the attempt
        int essais;      // the entry's count afterwards (-1: no such entry)
        std::vector<E> audit;
    } cas[] = {
        {"other capitals", 0, u"Bob", IDS_MAUVAIS_UTILISATEUR, -1, {{u"Bob", u"Login failed"}}},
        {"unknown name", 0, u"zoe", IDS_MAUVAIS_UTILISATEUR, -1, {{u"zoe", u"Login failed"}}},
        {"unlimited policy", 2, u"bob", IDS_MAUVAIS_MOT_DE_PASSE, 0, {{u"bob", u"Login failed"}}},
        {"built-in account", 0, u"velmorantics", IDS_MAUVAIS_MOT_DE_PASSE, 0, {{u"velmorantics", u"Login failed"}}},
        {"5-attempt policy", 1, u"bob", IDS_TENTATIVES_RESTANTES, 1, {{u"bob", u"Login failed"}}},
        {"a policy written by hand", 7, u"bob", IDS_TENTATIVES_RESTANTES, 1, {{u"bob", u"Login failed"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Programme p(machine);
        // The policy as the settings file holds it at the attempt.
        ASSERT_TRUE(ecrit_politique(k_cle_nb_max_tentatives, c.politique, p.reglages.chemin_ini()));
        const size_t avant = machine.entrees_audit().size();
        // The script must be queued before DoModal, which returns only once the dialog has closed.
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            connecte(d, c.nom, u"not-the-password");
            EXPECT_FALSE(d.ended());
            // The focus goes to the field at fault: the name when no account has it, else the
            // password.
            EXPECT_EQ(focus(d), c.boite == IDS_MAUVAIS_UTILISATEUR ? IDC_UTILISATEUR : IDC_MOT_DE_PASSE);
            close_window(d);
        });
        // The attempt's line is in the trail when its box comes.
        host.expect_box(c.boite, IDOK, [&] { EXPECT_EQ(entrees(avant), c.audit); });
        CDialogConnexion dlg(p.ctx);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].icon(), c.boite == IDS_TENTATIVES_RESTANTES ? MB_ICONWARNING : MB_ICONERROR);
        if (c.boite == IDS_TENTATIVES_RESTANTES) {
            // Code 1 allows 5 attempts, so 4 are left after one. The hand-written 7 falls back to
            // 3, so 2 are left.
            EXPECT_NE(host.boxes[0].text.Find(c.politique == 1 ? u"you have 4 attempt(s)" : u"you have 2 attempt(s)"), -1);
        }
        const CComptesUtilisateurs store = machine.relit_comptes();
        const int index = p.ctx.index_compte(c.nom);
        // For a name without an entry there is no count to read, so the index is not used.
        if (c.essais >= 0) {
            EXPECT_EQ(store.m_comptes.at(static_cast<size_t>(index)).m_nb_tentatives, c.essais);
        }
        EXPECT_EQ(entrees(avant), c.audit);
        EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"anna")); // nobody logged in
        // Reset the count for the next case.
        machine.installe_admin_bob_mia();
    }
}

// The start-up login reads the attempts code from the settings file and
// locks after the failures it allows; a code written by hand outside the
// three the account list writes locks after 3.
TEST_F(Connexion, TheStartUpLoginLocksAfterTheAttemptsOfTheCodeInTheSettingsFile)
{
    // The codes -1, 3 and 7 take the default branch of tentatives_avant_verrouillage and lock
    // after 3. An absent key is expected to act like code 2, the default of PolitiquesComptes,
    // which never locks.
    const struct Cas {
        const char16_t* code; // nullptr: no such key
        int limite;           // 0: never locks (six failures tried)
    } cas[] = {{nullptr, 0}, {u"0", 3}, {u"1", 5}, {u"2", 0}, {u"3", 3}, {u"-1", 3}, {u"7", 3}, {u"three", 3}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code ? CString(c.code).ToUtf8() : std::string("absent"));
        // Each case starts from new accounts, as bob may have been left locked by the one before.
        machine.installe_admin_bob_mia();
        Programme p(machine);
        if (c.code) {
            ASSERT_TRUE(p.reglages.WriteProfileString(k_section_politiques, k_cle_nb_max_tentatives, c.code));
        }
        // Where no lock is expected six failures are tried, one more than the highest limit of 5,
        // so a lock under either limit would show.
        const int essais = c.limite > 0 ? c.limite : 6;
        const size_t avant = machine.entrees_audit().size();
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            // All the attempts are made in one dialog; the boxes and the notice they raise are
            // answered by the steps queued below.
            for (int k = 0; k < essais; ++k)
                connecte(d, u"bob", u"not-the-password");
            close_window(d);
        });
        // Each attempt's line, and the lock-out's, is in the trail when the
        // box or the notice of that attempt comes.
        const auto lignes_a = [&](int tentative) {
            // Checks that the trail holds exactly one new line per attempt so far, then returns
            // those lines for a closer look.
            const std::vector<E> audit = entrees(avant);
            EXPECT_EQ(audit.size(), static_cast<size_t>(tentative)) << "attempt " << tentative;
            return audit;
        };
        // k is captured by value because these callbacks run later, inside connexion_demarrage,
        // when the loop variable is gone. The objects captured by reference outlive that call.
        for (int k = 1; k < essais; ++k)
            host.expect_box(c.limite > 0 ? IDS_TENTATIVES_RESTANTES : IDS_MAUVAIS_MOT_DE_PASSE, IDOK, [&, k] {
                const std::vector<E> audit = lignes_a(k);
                EXPECT_TRUE((!audit.empty() && audit.back() == E{u"bob", u"Login failed"}));
            });
        // The locking attempt brings the notice instead of a box, and its one line is the
        // lock-out's, not "Login failed". With a limit of 3 the trail holds two failures and then
        // the lock-out, 3 lines in all.
        if (c.limite > 0)
            host.expect_dialog(IDD_VERROUILLAGE, [&](CDialog& d) {
                const std::vector<E> audit = lignes_a(essais);
                EXPECT_TRUE(!audit.empty() &&
                            audit.back().message.Find(u"has been locked due to excessive attempts") != -1);
                close_window(d);
            });
        else
            host.expect_box(IDS_MAUVAIS_MOT_DE_PASSE, IDOK, [&] { lignes_a(essais); });
        connexion_demarrage(p.ctx);
        EXPECT_TRUE(p.etat.m_echec_init); // the login was closed
        if (c.limite > 0) {
            const CString restantes = CString::Formatted(u"you have %d attempt(s)", c.limite - 1);
            EXPECT_NE(host.boxes.at(0).text.Find(restantes), -1) << host.boxes.at(0).text.ToUtf8();
        }
        const CCompte_utilisateur bob = machine.relit_comptes().m_comptes.at(2);
        EXPECT_EQ(bob.m_verrouille, c.limite > 0 ? 1 : 0);
        // Zero in both outcomes: locking resets the count, and a policy that never locks does not
        // count at all.
        EXPECT_EQ(bob.m_nb_tentatives, 0);
        const std::vector<E> audit = entrees(avant);
        const bool trace_verrou = std::any_of(audit.begin(), audit.end(), [](const E& e) {
            return e.message.Find(u"has been locked due to excessive attempts") != -1;
        });
        EXPECT_EQ(trace_verrou, c.limite > 0);
    }
}

TEST_F(Connexion, AGoodLoginClearsTheCountAndALockedAccountStaysLockedWhateverThePassword)
{
    Programme p(machine);
    // Code 0 allows 3 attempts, so the one wrong password below is counted without locking the
    // account.
    p.etat.m_politiques.m_nb_max_tentatives = 0;
    ScriptedHost host(signale_echec);
    host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
        connecte(d, u"bob", u"wrong");
        // Read from the store's file while the dialog is still open, which shows that the failure
        // is saved at once and not when the login ends.
        EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_nb_tentatives, 1);
        connecte(d, u"bob", u"Bob-pass-00001");
    });
    host.expect_box(IDS_TENTATIVES_RESTANTES, IDOK);
    CDialogConnexion dlg(p.ctx);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_nb_tentatives, 0);
    EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"bob"));
    EXPECT_EQ(p.etat.m_niveau_acces, NIVEAU_ANALYSTE);

    // Locked: the right password opens only the notice; nothing is traced or counted.
    p.comptes.m_comptes[2].m_verrouille = 1;
    // The lock has to be in the store's file, where a reading of the accounts finds it, and not
    // only in this object.
    p.comptes.enregistre_comptes_utilisateurs();
    const size_t avant = machine.entrees_audit().size();
    host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
        connecte(d, u"bob", u"Bob-pass-00001");
        // The password typed for a locked account is emptied and the focus put back on its field,
        // while the dialog stays open.
        EXPECT_EQ(d.GetDlgItemText(IDC_MOT_DE_PASSE), CString());
        EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
        close_window(d);
    });
    host.expect_dialog(IDD_VERROUILLAGE, [](CDialog& d) { close_window(d); });
    CDialogConnexion encore(p.ctx);
    EXPECT_EQ(encore.DoModal(), IDCANCEL);
    EXPECT_EQ(machine.entrees_audit().size(), avant);
    EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_nb_tentatives, 0);
}

TEST_F(Connexion, TheChangeButtonChangesAnyAccountWhosePasswordIsKnown)
{
    Programme p(machine);
    // Code 0 makes failures count, so the wrong current password tried below shows in bob's entry.
    p.etat.m_politiques.m_nb_max_tentatives = 0;
    p.comptes.m_comptes[2].m_verrouille = 1; // a locked account may still change its password
    p.comptes.enregistre_comptes_utilisateurs();
    ScriptedHost host(signale_echec);
    // The change dialog opens and closes within this press, so the focus checked next is the one
    // the login takes back afterwards.
    host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
        EXPECT_TRUE(press(d, IDC_CHANGER));
        EXPECT_EQ(focus(d), IDC_UTILISATEUR);
        close_window(d);
    });
    host.expect_dialog(IDD_CHANGEMENT_MOT_DE_PASSE, [&](CDialog& d) {
        EXPECT_EQ(focus(d), IDC_UTILISATEUR);
        for (int id : {IDC_ACTUEL, IDC_NOUVEAU, IDC_CONFIRMATION_NOUVEAU})
            EXPECT_EQ(qobject_cast<QLineEdit*>(d.control(id))->echoMode(), QLineEdit::Password) << id;
        // Each row breaks one step of the checks: unknown name, wrong current password, new
        // password equal to the name, digits only, no digit, and a confirmation that differs. The
        // last column is the field that must take the focus.
        const struct {
            const char16_t *nom, *actuel, *nouveau, *confirmation;
            int focus;
        } refus[] = {
            {u"zoe", u"Bob-pass-00001", u"Bob-pass-00002", u"Bob-pass-00002", IDC_UTILISATEUR},
            {u"bob", u"wrong", u"Bob-pass-00002", u"Bob-pass-00002", IDC_ACTUEL},
            {u"bob", u"Bob-pass-00001", u"bob", u"bob", IDC_NOUVEAU},
            {u"bob", u"Bob-pass-00001", u"123456789012", u"123456789012", IDC_NOUVEAU},
            {u"bob", u"Bob-pass-00001", u"abcdefghijkl", u"abcdefghijkl", IDC_NOUVEAU},
            {u"bob", u"Bob-pass-00001", u"Bob-pass-00002", u"Bob-pass-00003", IDC_CONFIRMATION_NOUVEAU},
        };
        // A refusal leaves the dialog open, so all four fields are typed again for each row and
        // nothing is carried over from the one before.
        for (const auto& r : refus) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, r.nom));
            EXPECT_TRUE(type_into(d, IDC_ACTUEL, r.actuel));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU, r.nouveau));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, r.confirmation));
            EXPECT_TRUE(press(d, IDOK));
            EXPECT_EQ(focus(d), r.focus) << CString(r.nouveau).ToUtf8();
        }
        // The change dialog lets the new password equal the current one; 12 characters with a digit suffice.
        EXPECT_TRUE(type_into(d, IDC_NOUVEAU, u"Bob-pass-00001"));
        // The name and the current password are not typed again: those of the last refused row
        // were already right.
        EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, u"Bob-pass-00001"));
        EXPECT_TRUE(press(d, IDOK));
    });
    // The answers follow the rows: a box each for the name and the current password, the help
    // dialog for the three rows that break the password rules, then the confirmation's box and the
    // success box.
    host.expect_box(IDS_MAUVAIS_UTILISATEUR, IDOK).expect_box(IDS_MAUVAIS_MOT_DE_PASSE_ACTUEL, IDOK);
    host.expect_dialog(IDD_AIDE_COMPTES, [](CDialog& d) { press(d, IDOK); });
    host.expect_dialog(IDD_AIDE_COMPTES, [](CDialog& d) { press(d, IDOK); });
    host.expect_dialog(IDD_AIDE_COMPTES, [](CDialog& d) { press(d, IDOK); });
    host.expect_box(IDS_ERREUR_CONFIRMATION, IDOK).expect_box(IDS_MOT_DE_PASSE_CHANGE, IDOK);
    CDialogConnexion dlg(p.ctx);
    dlg.DoModal();
    EXPECT_EQ(host.boxes.back().icon(), MB_ICONINFORMATION);
    const CCompte_utilisateur bob = machine.relit_comptes().m_comptes[2];
    // Changing the password does not unlock the account.
    EXPECT_EQ(bob.m_verrouille, 1);
    EXPECT_EQ(bob.m_nb_tentatives, 1); // the wrong current password counted
    EXPECT_EQ(bob.m_date_mot_de_passe, date_utc_texte(machine.horloge.now()));
    // Only the wrong current password and the change itself leave a line. The unknown name "zoe"
    // leaves none here, whereas the login dialog traces it as "Login failed".
    EXPECT_EQ(machine.entrees_audit(), (std::vector<E>{{u"bob", u"Login failed"}, {u"bob", u"Change current user’s password"}}));
}

// A password change and its line are one unit: with the trail's lock held
// by another process and the wait given up, the change is refused and told,
// the store keeps the former password and the dialog stays; else the line
// and the stored password are there before the "Password changed !" box.
TEST_F(Connexion, APasswordChangeIsKeptOnlyWithItsLineWrittenBeforeItsBox)
{
    // With no wait allowed, a lock held elsewhere is given up at once instead of slowing the test.
    set_lock_wait_bound(0ms);
    // The held lock comes first: its refused change leaves bob's password as it was, so the second
    // pass can type the same current password. In the other order that password would already be
    // out of date.
    for (const bool verrou_tenu : {true, false}) {
        SCOPED_TRACE(verrou_tenu ? "trail's lock held, wait given up" : "trail usable");
        Programme p(machine);
        const CString avant = machine.relit_comptes().m_comptes[2].m_mot_de_passe;
        const size_t entrees_avant = machine.entrees_audit().size();
        // Declared inside the loop, so the lock is released at the end of the first pass and the
        // second finds the trail free.
        std::optional<HeldLock> tenu;
        if (verrou_tenu) {
            tenu.emplace(to_fs_path(machine.dossier_commun()) / ".zent_audit_trail.lock");
            ASSERT_TRUE(tenu->held());
        }
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            EXPECT_TRUE(press(d, IDC_CHANGER));
            close_window(d);
        });
        host.expect_dialog(IDD_CHANGEMENT_MOT_DE_PASSE, [&](CDialog& d) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"bob"));
            EXPECT_TRUE(type_into(d, IDC_ACTUEL, u"Bob-pass-00001"));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU, u"Bob-pass-00002"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, u"Bob-pass-00002"));
            EXPECT_TRUE(press(d, IDOK));
            // The dialog ends only when the change was kept; after a refusal it must be closed by
            // hand for DoModal to return.
            EXPECT_EQ(d.ended(), !verrou_tenu);
            if (!d.ended())
                close_window(d);
        });
        if (verrou_tenu)
            host.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
        else
            host.expect_box(IDS_MOT_DE_PASSE_CHANGE, IDOK, [&] {
                // Checked from within the box's step, while the box is up: the line and the new
                // digest must already be written by then, not merely by the time the dialog has
                // closed.
                EXPECT_EQ(entrees(entrees_avant), (std::vector<E>{{u"bob", u"Change current user’s password"}}));
                EXPECT_NE(machine.relit_comptes().m_comptes[2].m_mot_de_passe, avant);
            });
        CDialogConnexion dlg(p.ctx);
        dlg.DoModal();
        EXPECT_TRUE(host.done());
        // The digest must be unchanged exactly when the lock was held, so one comparison covers
        // both passes.
        EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_mot_de_passe == avant, verrou_tenu);
        EXPECT_EQ(entrees(entrees_avant).size(), verrou_tenu ? 0u : 1u);
    }
    // The bound outlives the test, so a wait is set again for those that follow.
    set_lock_wait_bound(5000ms);
}

TEST_F(Connexion, TheIdleTimerAsksForTheLoginAgainAndTheNewUserTakesOver)
{
    const struct Cas {
        const char* quoi;
        bool reconnecte;
    } cas[] = {{"another user logs in", true}, {"the user cancels", false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Programme p(machine);
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { connecte(d, u"bob", u"Bob-pass-00001"); });
        connexion_demarrage(p.ctx);
        ASSERT_EQ(p.reglages.nom_utilisateur(), CString(u"bob"));
        // Set before the timer is armed, as arming takes the period from this code.
        p.etat.m_politiques.m_temps_inactivite = 0; // 15 minutes
        const size_t avant = machine.entrees_audit().size();

        ManualTimers minuteries;
        arme_minuterie_inactivite(minuteries, 7, p.ctx);
        // Code 0 is 900000 ms. After 899999 ms the start-up login is still the only dialog, and
        // the last millisecond, advanced below, opens the second.
        minuteries.advance(15 * 60 * 1000 - 1);
        EXPECT_EQ(host.dialogs.size(), 1u);
        // Queued before the last millisecond is advanced, because the login opens inside that
        // advance.
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            EXPECT_FALSE(d.control(IDC_TITRE)->isVisibleTo(d.widget()));
            EXPECT_TRUE(d.control(IDC_AVIS_INACTIVITE)->isVisibleTo(d.widget()));
            EXPECT_EQ(couleur_texte(d, IDC_AVIS_INACTIVITE), k_rouge_alerte);
            EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR), CString(u"bob"));
            // The name is filled in but can still be changed, so that another user can take over
            // the session.
            EXPECT_TRUE(d.GetDlgItem(IDC_UTILISATEUR)->IsWindowEnabled());
            EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
            // While it is open, the timer opens no second dialog.
            expiration_session(p.ctx);
            if (c.reconnecte)
                connecte(d, u"mia", u"Mia-pass-00001");
            else
                close_window(d);
        });
        minuteries.advance(1);
        EXPECT_EQ(host.dialogs.size(), 2u);
        if (c.reconnecte) {
            EXPECT_FALSE(p.etat.m_reconnexion);
            EXPECT_EQ(p.hote.quitte, 0);
            EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"mia"));
            // In the order of Droits_utilisateur: modification, settings and reset are given,
            // approval is not. calcule_droits gives this set to levels 0 and 4.
            EXPECT_EQ(p.etat.m_droits, (Droits_utilisateur{true, true, true, false}));
            EXPECT_EQ(p.hote.droits_document, 1);
            EXPECT_EQ(p.hote.titres.back(), CString(u"ZENT No instrument - ZK5-0042 - mia"));
            // The expiry is traced under the user who leaves, before the login of the one who
            // takes over.
            EXPECT_EQ(entrees(avant), (std::vector<E>{{u"bob", u"Expired session. Disconnection"},
                                                      {u"mia", u"Login successful"}}));
        } else {
            // Cancelling asks the host to quit once and leaves the former user's name in the
            // settings.
            EXPECT_EQ(p.hote.quitte, 1);
            EXPECT_EQ(p.reglages.nom_utilisateur(), CString(u"bob"));
            EXPECT_EQ(entrees(avant), (std::vector<E>{{u"bob", u"Expired session. Disconnection"}}));
        }
        // No expiry check after a re-login.
        EXPECT_EQ(host.dialogs.size(), 2u);
    }
}

TEST_F(Connexion, NoReloginBeforeTheStartUpLoginWithoutAccountsOrWithTheNeverPolicy)
{
    Programme p(machine);
    ScriptedHost host(signale_echec);
    expiration_session(p.ctx); // start-up login not done yet
    // Once the login counts as done, the single entry set next is the only condition left to hold
    // back the dialog, so each call tests its own reason.
    p.etat.m_connexion_faite = true;
    p.comptes.m_nb_comptes = 1;
    expiration_session(p.ctx); // only the built-in entry
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(machine.entrees_audit().empty());

    ManualTimers minuteries;
    p.etat.m_politiques.m_temps_inactivite = 1;
    arme_minuterie_inactivite(minuteries, 7, p.ctx);
    EXPECT_TRUE(minuteries.running(7));
    // duree_inactivite_ms gives 0 for code 3, and arming again with it must stop the timer already
    // running for 30 minutes.
    p.etat.m_politiques.m_temps_inactivite = 3;
    arme_minuterie_inactivite(minuteries, 7, p.ctx);
    EXPECT_FALSE(minuteries.running(7));
}

TEST_F(Connexion, SigningAsksOnlyForTheLoggedInUsersPassword)
{
    Programme p(machine);
    // No login is made here: the signature takes the user from this name.
    p.reglages.definit_nom_utilisateur(u"bob");
    p.etat.m_politiques.m_nb_max_tentatives = 0;
    ScriptedHost host(signale_echec);
    host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
        EXPECT_EQ(d.GetWindowText(), CString());
        EXPECT_FALSE(d.control(IDC_TITRE)->isVisibleTo(d.widget()));
        EXPECT_FALSE(d.control(IDC_CHANGER)->isVisibleTo(d.widget()));
        EXPECT_TRUE(d.control(IDC_AVIS_SIGNATURE)->isVisibleTo(d.widget()));
        EXPECT_FALSE(d.control(IDC_AVIS_INACTIVITE)->isVisibleTo(d.widget()));
        EXPECT_EQ(couleur_texte(d, IDC_AVIS_SIGNATURE), k_rouge_alerte);
        // The name is shown but cannot be edited, so nobody else can sign in the logged-in user's
        // place.
        EXPECT_FALSE(d.GetDlgItem(IDC_UTILISATEUR)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR), CString(u"bob"));
        EXPECT_EQ(focus(d), IDC_MOT_DE_PASSE);
        // A wrong password first, then the right one in the same dialog: the failure is counted
        // and traced, and the signature can still succeed.
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, u"wrong"));
        EXPECT_TRUE(press(d, IDOK));
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, u"Bob-pass-00001"));
        EXPECT_TRUE(press(d, IDOK));
    });
    host.expect_box(IDS_TENTATIVES_RESTANTES, IDOK); // a wrong signature counts like a wrong login
    EXPECT_TRUE(signature_par_connexion(p.ctx));
    // A successful signature puts the flag back down, while the cancelled one below leaves it
    // raised.
    EXPECT_FALSE(p.etat.m_signature);
    EXPECT_EQ(machine.entrees_audit(), (std::vector<E>{{u"bob", u"Login failed"}})); // no "Login successful"

    host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { close_window(d); });
    EXPECT_FALSE(signature_par_connexion(p.ctx));
    EXPECT_TRUE(p.etat.m_signature); // Cancel leaves the flag
}

TEST_F(Connexion, ACancelledLoginOrForcedChangeEndsTheProgram)
{
    // The all-zero date marks bob's password as one to change at the next login, which brings the
    // expiry dialog in the second pass.
    machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                              {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE, u"0000-00-00 00:00:00"}});
    // First the login itself is cancelled, then the forced change that follows a correct password.
    // Both must end the same way.
    for (bool au_changement : {false, true}) {
        Programme p(machine);
        ScriptedHost host(signale_echec);
        if (au_changement) {
            host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { connecte(d, u"bob", u"Bob-pass-00001"); });
            host.expect_dialog(IDD_EXPIRATION_MOT_DE_PASSE, [](CDialog& d) { press_key(d, Qt::Key_Escape); });
        } else {
            host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { press(d, IDCANCEL); });
        }
        connexion_demarrage(p.ctx);
        EXPECT_TRUE(p.etat.m_echec_init);
        EXPECT_EQ(p.hote.quitte, 1);
        // Even with the right password given, the login does not count as done until the forced
        // change is made.
        EXPECT_FALSE(p.etat.m_connexion_faite);
        EXPECT_TRUE(p.hote.titres.empty());
    }
}

TEST_F(Connexion, AMissingSessionFolderIsReportedAndKept)
{
    Programme p(machine);
    // Nothing in the test creates this folder; only its path is written to the settings.
    const CString dossier = machine.chemin("nowhere/sessions");
    ASSERT_TRUE(p.reglages.WriteProfileString(k_section_politiques, k_cle_dossier_sessions, dossier));
    ScriptedHost host(signale_echec);
    host.expect_dialog(IDD_CONNEXION, [](CDialog& d) { connecte(d, u"admin", u"Admin-pass-2024"); });
    host.expect_box(IDS_DOSSIER_SESSIONS_ABSENT, IDOK);
    connexion_demarrage(p.ctx);
    // The path is kept as configured after the message, not emptied or replaced by another folder.
    EXPECT_EQ(p.etat.m_dossier_sessions, dossier);
    EXPECT_NE(host.boxes.at(0).text.Find(dossier), -1);
    // 0 means that the box carries no icon flag.
    EXPECT_EQ(host.boxes.at(0).icon(), 0u);
}

TEST(ChangementMotDePasseDu, ByDateValidityAndAccount)
{
    using namespace std::chrono;
    // A fixed moment, 2025-03-02 10:00:00 UTC, so the limits in the table can be exact to the
    // second.
    const auto maintenant = sys_days{2025y / 3 / 2} + 10h; // UTC
    // Three months after 2024-11-30 is 30 February 2025, which does not exist; counted on past the
    // 28th it becomes 2 March. A change made at 10:0:0 therefore reaches its limit exactly now and
    // is not yet due, while one made at 9:59:59 is one second past it. The dates without leading
    // zeros must be read as well, and an empty date asks for no change.
    const struct {
        const char16_t *utilisateur, *date;
        int validite;
        bool du;
    } cas[] = {
        {u"bob", u"0000-00-00 00:00:00", 3, true},       // set by an administrator, even with "never"
        {u"bob", u"0000-00-00 00:00:00", 0, true},
        {u"velmorantics", u"0000-00-00 00:00:00", 2, true},
        {u"velmorantics", u"2000-1-1 0:0:0", 0, false},  // the built-in account never expires by age
        {u"bob", u"2024-11-30 10:0:0", 0, false},        // expires 2025-03-02 10:00:00, not before
        {u"bob", u"2024-11-30 9:59:59", 0, true},
        {u"bob", u"2024-3-2 9:0:0", 2, true},
        {u"bob", u"2024-3-2 9:0:0", 3, false},
        {u"bob", u"", 0, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(changement_mot_de_passe_du(c.utilisateur, c.date, c.validite, maintenant), c.du)
            << CString(c.date).ToUtf8() << " " << c.validite;
}

} // namespace
