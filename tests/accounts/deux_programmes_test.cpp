// Two programs on one machine folder: each started with the store and the
// settings as they were, and the other changes them meanwhile, in a process
// of its own. A login, a password check and a rights check answer from the
// store as it is now; an edit of one account or of one setting keeps the
// other program's.

#include "accounts/commandes_comptes.h"
#include "accounts/connexion_demarrage.h"
#include "accounts/dialog_affichage_comptes.h"
#include "accounts/dialog_connexion.h"
#include "accounts/dialog_gestion_comptes.h"
#include "accounts/dialog_mot_de_passe.h"
#include "platform/core/profile.h"
#include "tests/accounts/machine_comptes.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using E = EntreeAudit;

// The other program: started as `travail` in a process of its own, which
// reads the store and the settings file itself (no Qt there: the store's and
// the settings' own code, as that program's dialogs call it).
void autre_programme(const std::function<bool()>& travail)
{
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0)
        ::_exit(travail() ? 0 : 1);
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
}

// In the other program, `nom`'s password changed as its password dialog
// changes it: on that program's copy of the store, then saved.
bool change_mot_de_passe_ailleurs(const CString& chemin, const CString& nom, const CString& mot_de_passe,
                                  const CString& date)
{
    CComptesUtilisateurs store(chemin);
    if (!store.charge_comptes_utilisateurs())
        return false;
    for (CCompte_utilisateur& c : store.m_comptes)
        if (c.m_nom_utilisateur == nom) {
            c.m_mot_de_passe = empreinte_mot_de_passe(nom, mot_de_passe);
            c.m_date_mot_de_passe = date;
        }
    return store.enregistre_comptes_utilisateurs();
}

// In the other program, the account at `indice` given `niveau`, as its
// account editor saves it.
bool change_niveau_ailleurs(const CString& chemin, size_t indice, int niveau)
{
    CComptesUtilisateurs store(chemin);
    if (!store.charge_comptes_utilisateurs())
        return false;
    store.m_comptes[indice].m_niveau_acces = niveau;
    return store.enregistre_comptes_utilisateurs();
}

// A login as bob (a signature has his name filled in already).
void connecte(CDialog& d, bool signature, const CString& mdp)
{
    if (!signature) {
        EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"bob"));
    }
    EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, mdp));
    EXPECT_TRUE(press(d, IDOK));
}

struct DeuxProgrammes : ::testing::Test {
    DeuxProgrammes() { machine.installe_admin_bob_mia(); }
    MachineComptes machine;
};

// Both programs at the login box; in the other one bob changes his password.
// Here the old one is refused at the next OK, at once, and the new one taken;
// the same for the signature of records and for the current password of the
// password dialog.
TEST_F(DeuxProgrammes, APasswordChangedByTheOtherProgramIsTheOnlyOneTakenAtOnce)
{
    const struct Cas {
        const char* quoi;
        bool signature;
    } cas[] = {{"login", false}, {"signature", true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        machine.installe_admin_bob_mia();
        Programme ici(machine);
        ASSERT_TRUE(ici.store_valide);
        ici.etat.m_politiques.m_nb_max_tentatives = 0; // 3 attempts
        if (c.signature) {
            ici.reglages.definit_nom_utilisateur(u"bob");
            ici.etat.m_signature = true;
        }
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            // The dialog is open here when the other program saves.
            autre_programme([&] {
                return change_mot_de_passe_ailleurs(machine.chemin_comptes(), u"bob", u"Bob-newpass-002",
                                                    date_utc_texte(machine.horloge.now()));
            });
            connecte(d, c.signature, u"Bob-pass-00001");
            EXPECT_FALSE(d.ended());
            connecte(d, c.signature, u"Bob-newpass-002");
            EXPECT_TRUE(d.ended());
        });
        host.expect_box(IDS_TENTATIVES_RESTANTES, IDOK);
        CDialogConnexion dlg(ici.ctx);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(host.done());
        EXPECT_EQ(ici.reglages.nom_utilisateur(), CString(u"bob"));
        // The failure counted, then cleared by the good login, on the store.
        EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_nb_tentatives, 0);
        EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_mot_de_passe,
                  empreinte_mot_de_passe(u"bob", u"Bob-newpass-002"));
    }

    // The password dialog's check of the current password.
    machine.installe_admin_bob_mia();
    Programme ici(machine);
    autre_programme([&] {
        return change_mot_de_passe_ailleurs(machine.chemin_comptes(), u"bob", u"Bob-newpass-002",
                                            date_utc_texte(machine.horloge.now()));
    });
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogChangementMotDePasse::IDD, [](CDialog& d) {
        for (const char16_t* actuel : {u"Bob-pass-00001", u"Bob-newpass-002"}) {
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"bob"));
            EXPECT_TRUE(type_into(d, IDC_ACTUEL, actuel));
            EXPECT_TRUE(type_into(d, IDC_NOUVEAU, u"Bob-third-0003"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION_NOUVEAU, u"Bob-third-0003"));
            EXPECT_TRUE(press(d, IDOK));
        }
    });
    host.expect_box(IDS_MAUVAIS_MOT_DE_PASSE_ACTUEL, IDOK);
    host.expect_box(IDS_MOT_DE_PASSE_CHANGE, IDOK);
    CDialogChangementMotDePasse dlg(ici.ctx);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(host.done());
    EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_mot_de_passe, empreinte_mot_de_passe(u"bob", u"Bob-third-0003"));
}

// The other program takes the administrator's level away: the account list
// is refused here at the next command, without a new login.
TEST_F(DeuxProgrammes, TheRightToManageAccountsIsTheOneTheStoreGivesNow)
{
    Programme ici(machine);
    ici.reglages.definit_nom_utilisateur(u"admin");
    ici.etat.m_niveau_acces = NIVEAU_ADMINISTRATEUR;
    autre_programme([&] { return change_niveau_ailleurs(machine.chemin_comptes(), 1, NIVEAU_ANALYSTE); });
    ScriptedHost host(signale_echec);
    host.expect_box(IDS_ADMINISTRATEUR_REQUIS, IDOK);
    gestion_comptes_utilisateurs(ici.ctx);
    EXPECT_TRUE(host.done());
}

// Both programs read the store and the settings at their start; each then
// edits one account and one setting, the other program first. Neither edit
// is lost, and neither program brings back what the other changed.
TEST_F(DeuxProgrammes, EditsOfDifferentAccountsAndSettingsAreAllKept)
{
    Programme ici(machine);
    ici.reglages.definit_nom_utilisateur(u"admin");
    const CString ini = ici.reglages.chemin_ini();
    autre_programme([&] {
        // The other program's copy was read before this one's edits, too.
        CComptesUtilisateurs store(machine.chemin_comptes());
        if (!store.charge_comptes_utilisateurs())
            return false;
        store.m_comptes[3].m_niveau_acces = NIVEAU_APPROBATEUR; // mia
        return store.enregistre_comptes_utilisateurs() &&
               ecrit_politique(k_cle_temps_inactivite, 2, ini);
    });

    // Here: bob's level in the account editor, and the attempts policy in
    // the account list, on copies read before the other program's edits.
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [](CDialog& d) {
        EXPECT_TRUE(choisit(d, IDC_COMBO_TITRE, 5)); // Approver
        EXPECT_TRUE(press(d, IDOK));
    });
    CDialogGestionComptesUtilisateurs editeur(ici.ctx, MODE_MODIFICATION, u"bob");
    ASSERT_EQ(editeur.DoModal(), IDOK);
    ASSERT_TRUE(ecrit_politique(k_cle_nb_max_tentatives, 1, ini));

    const CComptesUtilisateurs store = machine.relit_comptes();
    ASSERT_EQ(store.m_nb_comptes, 4);
    EXPECT_EQ(store.m_comptes[2].m_niveau_acces, NIVEAU_APPROBATEUR); // bob: this program's edit
    EXPECT_EQ(store.m_comptes[3].m_niveau_acces, NIVEAU_APPROBATEUR); // mia: the other's
    EXPECT_EQ(store.m_comptes, ici.comptes.m_comptes);                // and this program follows the file
    const PolitiquesComptes p = lit_politiques(ini);
    EXPECT_EQ(p.m_temps_inactivite, 2);
    EXPECT_EQ(p.m_nb_max_tentatives, 1);
}

// Wrong passwords of one account counted by both programs: each failure is
// counted on the store as it is (under its lock), none lost to a copy read
// before the other program's.
TEST_F(DeuxProgrammes, FailuresCountedByBothProgramsAreAllCounted)
{
    Programme ici(machine);
    ASSERT_TRUE(ecrit_politique(k_cle_nb_max_tentatives, 1, ici.reglages.chemin_ini())); // 5 attempts
    autre_programme([&] {
        Programme la(machine);
        return compte_echec_mot_de_passe(la.ctx, u"bob").restantes == 4 &&
               compte_echec_mot_de_passe(la.ctx, u"bob").restantes == 3;
    });
    const EchecMotDePasse echec = compte_echec_mot_de_passe(ici.ctx, u"bob");
    EXPECT_TRUE(echec.compte);
    EXPECT_EQ(echec.restantes, 2);
    EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_nb_tentatives, 3);
}

// A console opened by an administrator whom the other program then
// demotes: its next change of an account is refused and told, the store
// untouched, and no line written.
TEST_F(DeuxProgrammes, AConsoleOpenBeforeADemotionChangesNothing)
{
    Programme ici(machine);
    ici.reglages.definit_nom_utilisateur(u"admin");
    ici.etat.m_niveau_acces = NIVEAU_ADMINISTRATEUR;
    ici.etat.m_connexion_faite = true;
    const std::vector<EntreeAudit> avant = machine.entrees_audit();
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        autre_programme([&] { return change_niveau_ailleurs(machine.chemin_comptes(), 1, NIVEAU_LECTEUR); });
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 1, 2)); // bob
        EXPECT_TRUE(press(d, IDC_VERROUILLER));
        close_window(d);
    });
    host.expect_box(IDS_VERROUILLER_COMPTE, IDYES).expect_box_text(texte_droit_retire(), IDOK);
    CDialogAffichageComptesUtilisateurs dlg(ici.ctx);
    dlg.DoModal();
    EXPECT_TRUE(host.done());
    EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_verrouille, 0);
    EXPECT_EQ(machine.entrees_audit(), avant);
    EXPECT_EQ(ici.etat.m_niveau_acces, NIVEAU_LECTEUR);
}

// This program at its start-up login, the login box open, while the other
// program changes a policy: the attempts policy counts the next wrong
// password here (3 attempts where it read "unlimited": the third locks),
// and the password validity decides at the login whether bob, whose
// password is 200 days old, must choose a new one.
TEST_F(DeuxProgrammes, APolicyTheOtherProgramChangesDuringTheLoginAppliesToIt)
{
    const CString il_y_a_200_jours = date_utc_texte(machine.horloge.now() - std::chrono::hours(24 * 200));
    const struct Cas {
        const char* quoi;
        const char16_t* cle;
        int ici, ailleurs; // the policy's code read at the start, then written by the other program
    } cas[] = {
        {"attempts: unlimited, then 3", k_cle_nb_max_tentatives, 2, 0},
        {"password validity: never, then 3 months", k_cle_delai_expiration, 3, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        machine.installe_comptes({{u"admin", u"Admin-pass-2024", NIVEAU_ADMINISTRATEUR},
                                  {u"bob", u"Bob-pass-00001", NIVEAU_ANALYSTE, il_y_a_200_jours.c_str()}});
        Programme ici(machine);
        const CString ini = ici.reglages.chemin_ini();
        ASSERT_TRUE(ecrit_politique(c.cle, c.ici, ini));
        const bool tentatives = c.cle == k_cle_nb_max_tentatives;
        ScriptedHost host(signale_echec);
        host.expect_dialog(IDD_CONNEXION, [&](CDialog& d) {
            autre_programme([&] { return ecrit_politique(c.cle, c.ailleurs, ini); });
            if (!tentatives) {
                connecte(d, false, u"Bob-pass-00001");
                return;
            }
            for (int k = 0; k < 3; ++k)
                connecte(d, false, u"wrong-password-1");
            EXPECT_FALSE(d.ended());
            close_window(d);
        });
        if (tentatives) {
            host.expect_box(IDS_TENTATIVES_RESTANTES, IDOK).expect_box(IDS_TENTATIVES_RESTANTES, IDOK);
            host.expect_dialog(IDD_VERROUILLAGE, [](CDialog& d) { close_window(d); });
        } else {
            host.expect_dialog(IDD_EXPIRATION_MOT_DE_PASSE, [](CDialog& d) { close_window(d); });
        }
        connexion_demarrage(ici.ctx);
        EXPECT_TRUE(host.done());
        EXPECT_EQ(machine.relit_comptes().m_comptes[2].m_verrouille, tentatives ? 1 : 0);
    }
}

// The account console opened here after the other program changed the
// three policies shows them as the settings file holds them, not as this
// program read them at its login.
TEST_F(DeuxProgrammes, TheConsoleShowsThePoliciesTheOtherProgramSet)
{
    Programme ici(machine);
    ici.reglages.definit_nom_utilisateur(u"admin");
    ici.etat.m_niveau_acces = NIVEAU_ADMINISTRATEUR;
    ici.etat.m_connexion_faite = true;
    const CString ini = ici.reglages.chemin_ini();
    ici.etat.m_politiques = lit_politiques(ini); // never, never, unlimited
    autre_programme([&] {
        return ecrit_politique(k_cle_delai_expiration, 1, ini) && ecrit_politique(k_cle_temps_inactivite, 0, ini) &&
               ecrit_politique(k_cle_nb_max_tentatives, 1, ini);
    });
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_DELAI_EXPIRATION), CString(u"6 months"));
        EXPECT_EQ(d.GetDlgItemText(IDC_INACTIVITE), CString(u"15 minutes"));
        EXPECT_EQ(d.GetDlgItemText(IDC_TENTATIVES), CString(u"5 attempts"));
        close_window(d);
    });
    CDialogAffichageComptesUtilisateurs dlg(ici.ctx);
    dlg.DoModal();
    EXPECT_TRUE(host.done());
}

// The account editor open here on a new account, or on the first
// administrator, while the other program saves an account of the name
// typed here (or its own first administrator): OK here is refused and
// told, the store keeps the other program's account with its password, and
// no line says this program created one.
TEST_F(DeuxProgrammes, ANameTheOtherProgramCreatedMeanwhileIsRefusedHere)
{
    const struct Cas {
        const char* quoi;
        int mode;
        const char16_t* nom_ailleurs; // the other program's account
        CString refus;
    } cas[] = {
        {"a new account", MODE_NOUVEAU_COMPTE, u"newu", texte_nom_compte_pris(u"newu")},
        {"the first administrator", MODE_PREMIER_ADMINISTRATEUR, u"chef", texte_premier_administrateur_pris()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.mode == MODE_PREMIER_ADMINISTRATEUR)
            machine.installe_store_integre();
        else
            machine.installe_admin_bob_mia();
        const size_t comptes_avant = machine.relit_comptes().m_comptes.size();
        Programme ici(machine);
        ici.reglages.definit_nom_utilisateur(u"admin");
        const std::vector<EntreeAudit> lignes_avant = machine.entrees_audit();
        ScriptedHost host(signale_echec);
        host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [&](CDialog& d) {
            autre_programme([&] {
                CComptesUtilisateurs store(machine.chemin_comptes());
                if (!store.charge_comptes_utilisateurs())
                    return false;
                CCompte_utilisateur compte;
                compte.m_nom_utilisateur = c.nom_ailleurs;
                compte.m_mot_de_passe = empreinte_mot_de_passe(c.nom_ailleurs, u"Theirs-pass-001");
                compte.m_niveau_acces =
                    c.mode == MODE_PREMIER_ADMINISTRATEUR ? NIVEAU_ADMINISTRATEUR : NIVEAU_ANALYSTE;
                compte.m_date_mot_de_passe = date_utc_texte(machine.horloge.now());
                store.m_comptes.push_back(compte);
                store.m_nb_comptes = static_cast<int>(store.m_comptes.size());
                return store.enregistre_comptes_utilisateurs();
            });
            EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, u"newu"));
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, u"Mine-pass-0001"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, u"Mine-pass-0001"));
            EXPECT_TRUE(press(d, IDOK));
            if (!d.ended())
                close_window(d);
        });
        host.expect_box_text(c.refus, IDOK);
        CDialogGestionComptesUtilisateurs editeur(ici.ctx, c.mode, u"");
        EXPECT_EQ(editeur.DoModal(), IDCANCEL);
        EXPECT_TRUE(host.done());
        const CComptesUtilisateurs store = machine.relit_comptes();
        ASSERT_EQ(store.m_comptes.size(), comptes_avant + 1);
        EXPECT_EQ(store.m_comptes.back().m_nom_utilisateur, CString(c.nom_ailleurs));
        EXPECT_EQ(store.m_comptes.back().m_mot_de_passe, empreinte_mot_de_passe(c.nom_ailleurs, u"Theirs-pass-001"));
        EXPECT_EQ(machine.entrees_audit(), lignes_avant);
    }
}

// The logged-in user locked, then deleted by the other program: the rights
// this program shows follow the store at the next look, and a login is asked.
TEST_F(DeuxProgrammes, ALockedOrDeletedUserLosesEveryRightAtTheNextLook)
{
    for (const bool supprime : {false, true}) {
        Programme ici(machine);
        ici.reglages.definit_nom_utilisateur(u"bob");
        ici.etat.m_niveau_acces = NIVEAU_ANALYSTE;
        ici.etat.m_connexion_faite = true;
        ici.ctx.calcule_droits();
        ASSERT_TRUE(ici.etat.m_droits.droit_modification);
        autre_programme([&] {
            CComptesUtilisateurs store(machine.chemin_comptes());
            if (!store.charge_comptes_utilisateurs())
                return false;
            if (supprime)
                store.m_comptes.erase(store.m_comptes.begin() + 2);
            else
                store.m_comptes[2].m_verrouille = 1;
            store.m_nb_comptes = static_cast<int>(store.m_comptes.size());
            return store.enregistre_comptes_utilisateurs();
        });
        ici.ctx.suit_le_magasin();
        EXPECT_EQ(ici.etat.m_droits, Droits_utilisateur{}) << supprime;
        EXPECT_EQ(ici.etat.m_niveau_acces, NIVEAU_AUCUN);
        EXPECT_EQ(ici.hote.connexions, 1);
        ScriptedHost host(signale_echec);
        host.expect_box_text(texte_connexion_requise(u"bob"), IDOK);
        EXPECT_FALSE(ici.ctx.verifie_droit(DroitRequis::modification));
        EXPECT_TRUE(host.done());
        std::filesystem::remove(to_fs_path(machine.chemin_comptes()));
        machine.installe_admin_bob_mia();
    }
}

} // namespace

// The account editor open on bob while the other program makes him a
// Manager. A level left as shown is no change: his new password goes in
// and his level stays the other program's, without a question. A level
// chosen here too is asked: Yes applies it, No keeps the other's; a line
// for each change made.
TEST_F(DeuxProgrammes, TheEditorChangesOnlyTheLevelItsUserChose)
{
    const struct Cas {
        const char* quoi;
        bool choisi;
        int reponse;
        int niveau;
        size_t lignes;
    } cas[] = {
        {"level left as shown", false, 0, NIVEAU_MANAGER, 1},
        {"level chosen, mine applied", true, IDYES, NIVEAU_APPROBATEUR, 2},
        {"level chosen, theirs kept", true, IDNO, NIVEAU_MANAGER, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        machine.installe_admin_bob_mia();
        Programme ici(machine);
        ici.reglages.definit_nom_utilisateur(u"admin");
        const size_t avant = machine.entrees_audit().size();
        ScriptedHost host(signale_echec);
        host.expect_dialog(CDialogGestionComptesUtilisateurs::IDD, [&](CDialog& d) {
            autre_programme([&] { return change_niveau_ailleurs(machine.chemin_comptes(), 2, NIVEAU_MANAGER); });
            EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, u"Bob-newpass-002"));
            EXPECT_TRUE(type_into(d, IDC_CONFIRMATION, u"Bob-newpass-002"));
            if (c.choisi) {
                EXPECT_TRUE(choisit(d, IDC_COMBO_TITRE, 5)); // Approver
            }
            EXPECT_TRUE(press(d, IDOK));
        });
        if (c.choisi)
            host.expect_box_text(texte_champs_comptes_changes({u"bob: level"}), c.reponse);
        CDialogGestionComptesUtilisateurs editeur(ici.ctx, MODE_MODIFICATION, u"bob");
        ASSERT_EQ(editeur.DoModal(), IDOK);
        EXPECT_TRUE(host.done());
        const CComptesUtilisateurs store = machine.relit_comptes();
        EXPECT_EQ(store.m_comptes[2].m_niveau_acces, c.niveau);
        EXPECT_EQ(store.m_comptes[2].m_mot_de_passe, empreinte_mot_de_passe(u"bob", u"Bob-newpass-002"));
        EXPECT_EQ(machine.entrees_audit().size(), avant + c.lignes);
    }
}
