// The administrators' console and the audit-trail list: rows, colours and
// what a click or a button does to the store, the settings file and the trail.

#include "platform/core/profile.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_affichage_comptes.h"
#include "accounts/dialog_liste_audit_trail.h"
#include "tests/accounts/machine_comptes.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>
#include <QPushButton>

#include <filesystem>

namespace {

using E = EntreeAudit;
namespace fs = std::filesystem;

// One row as the console shows it, with the background of its name cell. The defaulted comparison
// lets whole lists be checked in one EXPECT_EQ, order included.
struct Rangee {
    CString etat, titre, nom;
    COLORREF fond;
    friend bool operator==(const Rangee&, const Rangee&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Rangee.
// It makes a failed comparison print the name, title, state and colour instead of raw bytes.
void PrintTo(const Rangee& r, std::ostream* os)
{
    *os << r.nom.ToUtf8() << " " << r.titre.ToUtf8() << " " << r.etat.ToUtf8() << " " << std::hex << r.fond;
}

// Reads columns 1 to 3; column 0 is the delete mark and carries no text to compare. Rows come back
// in list order.
std::vector<Rangee> rangees(CDialogAffichageComptesUtilisateurs& d)
{
    std::vector<Rangee> r;
    for (int i = 0; i < d.m_liste.GetItemCount(); ++i) {
        // Black text is required for all rows, so it is checked here and not kept in Rangee.
        EXPECT_EQ(d.m_liste.cell_colors(i, 3).texte, RGB(0, 0, 0));
        r.push_back({d.m_liste.GetItemText(i, 1), d.m_liste.GetItemText(i, 2), d.m_liste.GetItemText(i, 3),
                     d.m_liste.cell_colors(i, 3).fond});
    }
    return r;
}

// Starts with admin and bob active and mia, index 3 in the store, locked. As in any fixture, this
// is rebuilt for each test, so one test's deletions do not reach another.
struct Console : ::testing::Test {
    Console()
    {
        machine.installe_admin_bob_mia();
        p = std::make_unique<Programme>(machine);
        p->reglages.definit_nom_utilisateur(u"admin");
        p->comptes.m_comptes[3].m_verrouille = 1;
        // Saves mia's lock, so the store and the program's memory agree before the console opens.
        p->comptes.enregistre_comptes_utilisateurs();
    }
    MachineComptes machine;
    std::unique_ptr<Programme> p;
};

// The built-in account at index 0 is left out, so row i shows account i + 1: mia is row 2 and
// index 3.
TEST_F(Console, ListsEveryAccountButTheBuiltInOneWithItsState)
{
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        // The cast holds because the dialog that runs this script is the one created at the end of
        // the test.
        auto& c = static_cast<CDialogAffichageComptesUtilisateurs&>(d);
        EXPECT_EQ(rangees(c), (std::vector<Rangee>{{u"Active", u"Administrator", u"admin", k_fond_actif},
                                                    {u"Active", u"Analyst", u"bob", k_fond_actif},
                                                    {u"Locked", u"Manager", u"mia", k_fond_verrouille}}));
        auto* t = qobject_cast<QTreeWidget*>(d.control(IDC_LISTE_COMPTES));
        ASSERT_NE(t, nullptr);
        // The user name shows first and the delete mark last.
        EXPECT_EQ(t->header()->logicalIndex(0), 3);
        EXPECT_EQ(t->header()->logicalIndex(3), 0);
        EXPECT_EQ(d.GetDlgItemText(IDC_DELAI_EXPIRATION), CString(u"Never"));
        EXPECT_EQ(d.GetDlgItemText(IDC_INACTIVITE), CString(u"Never"));
        EXPECT_EQ(d.GetDlgItemText(IDC_TENTATIVES), CString(u"Unlimited"));
        // Without automatic saving the naming choice is off, free names checked.
        EXPECT_FALSE(d.GetDlgItem(IDC_NOM_LIBRE)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(1044), BST_CHECKED);
        close_window(d);
    });
    CDialogAffichageComptesUtilisateurs dlg(p->ctx);
    dlg.DoModal();
}

// The clicks and the list of expected boxes below go together: a question asked for one's own
// account would find no box meant for it and upset the sequence.
TEST_F(Console, LockUnlockAndDeleteAskFirstAndSpareOnesOwnAccount)
{
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        auto& c = static_cast<CDialogAffichageComptesUtilisateurs&>(d);
        // Nothing selected yet.
        EXPECT_TRUE(press(d, IDC_VERROUILLER));
        EXPECT_TRUE(press(d, IDC_DEVERROUILLER));
        EXPECT_TRUE(press(d, IDC_MODIFIER));
        // One's own row: neither locked nor deleted, without a question.
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 0, 3));
        EXPECT_EQ(c.m_selection, 0);
        EXPECT_TRUE(press(d, IDC_VERROUILLER));
        // Column 0 is the delete mark. On one's own row it does nothing.
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 0, 0));
        // bob: No keeps him, Yes locks him.
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 1, 2));
        // The first press is answered No and the second Yes. The selection survives the refusal,
        // so bob's row is not clicked again.
        EXPECT_TRUE(press(d, IDC_VERROUILLER));
        EXPECT_TRUE(press(d, IDC_VERROUILLER));
        EXPECT_EQ(rangees(c).at(1), (Rangee{u"Locked", u"Analyst", u"bob", k_fond_verrouille}));
        // mia: unlocked, then deleted by her mark; the rows follow the store.
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 2, 1));
        EXPECT_TRUE(press(d, IDC_DEVERROUILLER));
        // Clicking the mark asks and deletes at once, without a button. Row 2 then disappears and
        // two rows are left.
        EXPECT_TRUE(clique(d, IDC_LISTE_COMPTES, 2, 0));
        EXPECT_EQ(rangees(c), (std::vector<Rangee>{{u"Active", u"Administrator", u"admin", k_fond_actif},
                                                    {u"Locked", u"Analyst", u"bob", k_fond_verrouille}}));
        close_window(d);
    });
    // Boxes are given in the order they appear: three for the missing selection, No then Yes for
    // bob's lock, then mia's unlocking and her deletion. All are registered before DoModal, which
    // runs the script.
    host.expect_box(IDS_AUCUNE_SELECTION_VERROUILLER, IDOK).expect_box(IDS_AUCUNE_SELECTION_DEVERROUILLER, IDOK).expect_box(IDS_AUCUNE_SELECTION_CHANGER, IDOK);
    host.expect_box(IDS_VERROUILLER_COMPTE, IDNO).expect_box(IDS_VERROUILLER_COMPTE, IDYES);
    host.expect_box(IDS_DEVERROUILLER_COMPTE, IDYES);
    host.expect_box(IDS_SUPPRIMER_COMPTE, IDYES);
    CDialogAffichageComptesUtilisateurs dlg(p->ctx);
    dlg.DoModal();
    // Positions 0 to 2 are the boxes about the missing selection, so 3 is the first question about
    // bob.
    EXPECT_EQ(host.boxes.at(3).text, CString(u"Are you sure you want to lock bob's account?"));
    EXPECT_EQ(host.boxes.at(3).buttons(), MB_YESNOCANCEL);
    EXPECT_EQ(host.boxes.at(3).icon(), MB_ICONWARNING);

    const CComptesUtilisateurs store = machine.relit_comptes();
    // Four accounts less mia leave the built-in one, admin and bob, who keeps index 2.
    ASSERT_EQ(store.m_nb_comptes, 3);
    EXPECT_EQ(store.m_comptes[2].m_nom_utilisateur, CString(u"bob"));
    EXPECT_EQ(store.m_comptes[2].m_verrouille, 1);
    EXPECT_EQ(p->reglages.nb_comptes(), 3);
    // Three entries for three completed actions. The lock answered No and the attempts on one's
    // own account leave no trace.
    EXPECT_EQ(machine.entrees_audit(),
              (std::vector<E>{{u"admin", u"The user account \"bob\" has been locked by the administrator \"admin\"."},
                              {u"admin", u"The user account \"mia\" has been unlocked by the administrator \"admin\"."},
                              {u"admin", u"Delete user account \"mia\""}}));
}

// Follows one dialog through the three policies and three folder saves: an existing folder, an
// empty one and a missing one. The settings file, the program's state and the trail are then
// checked against each other.
TEST_F(Console, PoliciesAndTheSessionFolderAreSavedAndTraced)
{
    // Must be set before the console is built: without automatic saving the choice of file naming
    // is disabled.
    p->reglages.definit_sauvegarde_automatique(true);
    const CString dossier = machine.chemin("sessions");
    // The folder has to exist for the first save to be confirmed; "nowhere" is not created, for
    // the opposite case.
    fs::create_directories(to_fs_path(dossier));
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        EXPECT_TRUE(choisit(d, IDC_TENTATIVES, 0));
        EXPECT_TRUE(choisit(d, IDC_TENTATIVES, 0)); // the same item again writes nothing
        // The position in the combo is what gets stored: item 1 is saved as 1 and traced as 6
        // months, and item 2 of the idle time as 2, traced as 1 hour.
        EXPECT_TRUE(choisit(d, IDC_DELAI_EXPIRATION, 1));
        EXPECT_TRUE(choisit(d, IDC_INACTIVITE, 2));
        EXPECT_FALSE(d.GetDlgItem(IDC_NOM_FIXE)->IsWindowEnabled());
        // The user clicks into the folder edit.
        QWidget* edit = d.control(IDC_DOSSIER);
        // The dialog is made the active window before the click, because Qt gives keyboard focus
        // to a widget in the active window. The default-button check below depends on the edit
        // having the focus.
        d.dialog()->activateWindow();
        QApplication::setActiveWindow(d.dialog());
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
        EXPECT_TRUE(type_into(d, IDC_DOSSIER, dossier + u"/"));
        // Fixed names become available as soon as the edit holds a folder, before it is saved, and
        // go off again when the edit is emptied.
        EXPECT_TRUE(d.GetDlgItem(IDC_NOM_FIXE)->IsWindowEnabled());
        EXPECT_TRUE(qobject_cast<QPushButton*>(d.control(IDC_VALIDER_DOSSIER))->isDefault()); // Enter in the folder edit saves it
        EXPECT_TRUE(press(d, IDC_VALIDER_DOSSIER));
        EXPECT_TRUE(press(d, IDC_NOM_FIXE));
        EXPECT_TRUE(type_into(d, IDC_DOSSIER, u""));
        EXPECT_FALSE(d.GetDlgItem(IDC_NOM_FIXE)->IsWindowEnabled());
        EXPECT_TRUE(press(d, IDC_VALIDER_DOSSIER)); // an empty folder goes back to free names
        // A missing folder brings a box, but it is still saved and traced, as the checks after
        // DoModal show.
        EXPECT_TRUE(type_into(d, IDC_DOSSIER, machine.chemin("nowhere")));
        EXPECT_TRUE(press(d, IDC_VALIDER_DOSSIER));
        close_window(d);
    });
    // Two boxes for three saves: success for the existing folder and a notice for the missing one.
    // Saving an empty folder shows none.
    host.expect_box(IDS_DOSSIER_ENREGISTRE, IDOK).expect_box(IDS_DOSSIER_SAISI_ABSENT, IDOK);
    CDialogAffichageComptesUtilisateurs dlg(p->ctx);
    dlg.DoModal();
    EXPECT_EQ(host.boxes.at(0).text, u"\"" + dossier + u"/\" folder path saved with success!");

    const CString& ini = p->reglages.chemin_ini();
    // The default of -1 is not a combo position, so a key that was never written cannot pass for
    // item 0.
    EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, -1, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_delai_expiration, -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_temps_inactivite, -1, ini), 2);
    // Fixed names were chosen during the script, but saving the empty folder put this back to 1,
    // and the later folder did not change it.
    EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_nom_fichier_libre, -1, ini), 1);
    EXPECT_EQ(GetPrivateProfileString(k_section_politiques, k_cle_dossier_sessions, u"?", ini), machine.chemin("nowhere"));
    // The running program must follow the new policies at once, so its state is checked as well as
    // the file.
    EXPECT_EQ(p->etat.m_politiques.m_nb_max_tentatives, 0);
    EXPECT_EQ(p->etat.m_politiques.m_delai_expiration_mdp, 1);
    EXPECT_EQ(p->etat.m_politiques.m_temps_inactivite, 2);
    EXPECT_TRUE(p->etat.m_nom_fichier_libre);
    // Entries follow the order of the actions. Choosing the same number of attempts twice gives
    // one entry, and saving the empty folder gives two: the folder, then the return to free names.
    EXPECT_EQ(machine.entrees_audit(),
              (std::vector<E>{{u"admin", u"Max. login attempts: 3 attempts (before: Unlimited)"},
                              {u"admin", u"Password valid time: 6 months (before: Never)"},
                              {u"admin", u"Idle time before logout: 1 hour (before: Never)"},
                              {u"admin", u"Default folder for saving files \"" + dossier + u"/\" has been set."},
                              {u"admin", u"Option chosen: Fixed session file names based on time and date"},
                              {u"admin", u"Default folder for saving files \"\" has been set."},
                              {u"admin", u"Option chosen: Free session file names"},
                              {u"admin", u"Default folder for saving files \"" + machine.chemin("nowhere") + u"\" has been set."}}));
}

// The two places differ on purpose in this check: the state holds the folder without the final
// slash, while the settings file keeps the text as typed.
TEST_F(Console, TheFolderIsKeptWithoutItsFinalSeparator)
{
    ScriptedHost host(signale_echec);
    const CString dossier = machine.chemin("sessions");
    fs::create_directories(to_fs_path(dossier));
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_DOSSIER, dossier + u"/"));
        EXPECT_TRUE(press(d, IDC_VALIDER_DOSSIER));
        close_window(d);
    });
    host.expect_box(IDS_DOSSIER_ENREGISTRE, IDOK);
    CDialogAffichageComptesUtilisateurs dlg(p->ctx);
    dlg.DoModal();
    EXPECT_EQ(p->etat.m_dossier_sessions, dossier);
    EXPECT_EQ(GetPrivateProfileString(k_section_politiques, k_cle_dossier_sessions, u"?", p->reglages.chemin_ini()),
              dossier + u"/");
}

// The first press is answered Cancel and must leave the dialog open; the second is answered Yes
// and ends it. The script therefore does not close the window itself.
TEST_F(Console, DeletingAllAccountsLeavesTheBuiltInOneAndClosesTheProgram)
{
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageComptesUtilisateurs::IDD, [&](CDialog& d) {
        EXPECT_TRUE(press(d, IDC_SUPPRIMER_TOUS));
        EXPECT_FALSE(d.ended()); // Cancel keeps everything
        EXPECT_TRUE(press(d, IDC_SUPPRIMER_TOUS));
        EXPECT_TRUE(d.ended());
    });
    host.expect_box(IDS_SUPPRIMER_TOUS, IDCANCEL).expect_box(IDS_SUPPRIMER_TOUS, IDYES);
    CDialogAffichageComptesUtilisateurs dlg(p->ctx);
    // The result is IDCANCEL even though the deletion was carried out, so it cannot be used to
    // tell whether accounts remain. The single recorded closing request shows that the program is
    // told to stop.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(p->hote.fermetures, 1);
    const CComptesUtilisateurs store = machine.relit_comptes();
    // The built-in account survives with its password unchanged, and the count in the settings
    // file drops to 1 with the store.
    ASSERT_EQ(store.m_nb_comptes, 1);
    EXPECT_EQ(store.m_comptes[0].m_nom_utilisateur, CString(u"velmorantics"));
    EXPECT_EQ(store.m_comptes[0].m_mot_de_passe, empreinte_mot_de_passe(u"velmorantics", u"quorbadi72816"));
    EXPECT_EQ(p->reglages.nb_comptes(), 1);
    // Deleting the accounts also leaves the file-naming option on free names.
    EXPECT_EQ(GetPrivateProfileInt(k_section_politiques, k_cle_nom_fichier_libre, -1, p->reglages.chemin_ini()), 1);
    EXPECT_EQ(machine.entrees_audit(), (std::vector<E>{{u"admin", u"Delete all user accounts"}}));
}

// Mixes names that should be listed with two that should not, then compares each row with a state
// worked out here from the file name alone.
TEST(ListeAuditTrail, EveryTrailFileWithItsStateAndColour)
{
    MachineComptes machine;
    const fs::path dossier = machine.racine / "common/Zent_Velmorantics";
    for (const char* nom : {"zent_audit_trail.log", "zent_audit_trail_2024-04.log",
                            "zent_audit_trail_2024-03_C.log", "zent_audit_trail_2024-05-02_10-11-12_C.log",
                            "Zent_Audit_Trail.log", "notes.txt"})
        machine.racine.write(std::string("common/Zent_Velmorantics/") + nom, "x");
    // A folder whose name ends in .log must not be listed; the extension alone is not enough.
    fs::create_directories(dossier / "folder.log");

    // The order of a directory_iterator is unspecified, so the expected rows are read from the
    // same folder instead of being written down. The filter keeps regular files ending in .log,
    // which drops notes.txt and folder.log.
    std::vector<std::string> ordre; // as the file system gives them
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.is_regular_file() && e.path().extension() == ".log")
            ordre.push_back(e.path().filename().string());

    HoteEnregistre hote;
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageListeAuditTrail::IDD, [&](CDialog& d) {
        auto& l = static_cast<CDialogAffichageListeAuditTrail&>(d);
        ASSERT_EQ(l.m_liste.GetItemCount(), static_cast<int>(ordre.size()));
        for (int i = 0; i < l.m_liste.GetItemCount(); ++i) {
            const std::string nom = ordre[static_cast<size_t>(i)];
            EXPECT_EQ(l.m_liste.GetItemText(i, 2), CString::FromUtf8(nom));
            // The match is exact, so Zent_Audit_Trail.log is not the trail in progress; having no
            // _C either, it counts as filed. The name ending in 10-11-12_C.log gives corrupted.
            const bool en_cours = nom == "zent_audit_trail.log";
            const bool corrompu = !en_cours && nom.find("_C") != std::string::npos;
            EXPECT_EQ(l.m_liste.GetItemText(i, 1), CString(en_cours ? u"In progress" : corrompu ? u"Corrupted" : u"Filed")) << nom;
            EXPECT_EQ(l.m_liste.cell_colors(i, 1).fond, en_cours ? k_fond_actif : corrompu ? k_fond_verrouille : k_fond_archive)
                << nom;
            EXPECT_EQ(l.m_liste.cell_colors(i, 1).texte, RGB(0, 0, 0));
        }
        // Only the icon cell exports, and the dialog stays open.
        EXPECT_TRUE(clique(d, IDC_LISTE_AUDIT_TRAIL, 1, 2));
        EXPECT_TRUE(clique(d, IDC_LISTE_AUDIT_TRAIL, 1, 1));
        EXPECT_TRUE(hote.exports.empty());
        EXPECT_TRUE(clique(d, IDC_LISTE_AUDIT_TRAIL, 1, 0));
        EXPECT_FALSE(d.ended());
        close_window(d);
    });
    CDialogAffichageListeAuditTrail dlg(from_fs_path(dossier), hote);
    dlg.DoModal();
    // One click on the icon makes one export, given as the full path of the file in row 1, so the
    // rows and the paths must stay in step.
    ASSERT_EQ(hote.exports.size(), 1u);
    EXPECT_EQ(hote.exports[0], from_fs_path(dossier / ordre.at(1)));
}

// Nothing is written under the common folder here, unlike in the test above. The dialog must still
// open, with no rows and no box.
TEST(ListeAuditTrail, NoFolderGivesAnEmptyList)
{
    MachineComptes machine;
    HoteEnregistre hote;
    ScriptedHost host(signale_echec);
    host.expect_dialog(CDialogAffichageListeAuditTrail::IDD, [](CDialog& d) {
        EXPECT_EQ(static_cast<CDialogAffichageListeAuditTrail&>(d).m_liste.GetItemCount(), 0);
        close_window(d);
    });
    CDialogAffichageListeAuditTrail dlg(machine.dossier_commun(), hote);
    dlg.DoModal();
}

} // namespace
