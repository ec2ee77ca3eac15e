/*
 * Runs the administrator's console: the list of accounts, the three account policies, and the
 * folder and naming of session files. Handlers that change something first ask verifie_droit,
 * which reads the store again, then issue a store command or write the settings file. Account
 * changes are followed by a complete refill of the list from the store, while settings changes
 * also update the login state and write an audit line. The user name shown in a row is the key
 * handed to the commands, and m_selection, set by list clicks, tells the buttons which row is
 * meant.
 */
#include "accounts/dialog_affichage_comptes.h"

#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "accounts/couleurs_comptes.h"
#include "accounts/dialog_gestion_comptes.h"
#include "accounts/icones.h"
#include "accounts/outils_liste.h"
#include "resource_ids.h"

#include <filesystem>

namespace {

// The position of each text is the policy code itself: the settings file holds the index, so
// reordering the texts would change the meaning of values already saved. A selection of -1 leaves
// the box without a choice.
void remplit_combo(CComboBox* combo, std::initializer_list<int> textes, int selection)
{
    for (int id : textes)
        combo->AddString(load_string(id));
    combo->SetCurSel(selection);
}
} // namespace

// The handlers are bound here, before the window exists, and capture this; the controls themselves
// cannot be touched until OnInitDialog.
CDialogAffichageComptesUtilisateurs::CDialogAffichageComptesUtilisateurs(ContexteComptes& ctx, CWnd* parent)
    : CDialog(IDD, parent), m_ctx(ctx)
{
    on_command(IDC_CREER, [this] { sur_creer(); });
    on_command(IDC_MODIFIER, [this] { sur_modifier(); });
    on_command(IDC_VERROUILLER, [this] { sur_verrouiller(); });
    on_command(IDC_DEVERROUILLER, [this] { sur_deverrouiller(); });
    on_command(IDC_SUPPRIMER_TOUS, [this] { sur_supprimer_tous(); });
    on_command(IDC_VALIDER_DOSSIER, [this] { sur_valider_dossier(); });
    on_notify(IDC_DOSSIER, EN_SETFOCUS, [this] { sur_focus_dossier(); });
    on_notify(IDC_DOSSIER, EN_CHANGE, [this] { sur_modif_dossier(); });
    on_command(IDC_NOM_LIBRE, [this] { sur_nom_libre(); });
    on_command(IDC_NOM_FIXE, [this] { sur_nom_fixe(); });
    on_notify(IDC_DELAI_EXPIRATION, CBN_SELCHANGE, [this] { sur_delai_expiration(); });
    on_notify(IDC_INACTIVITE, CBN_SELCHANGE, [this] { sur_inactivite(); });
    on_notify(IDC_TENTATIVES, CBN_SELCHANGE, [this] { sur_tentatives(); });
}

bool CDialogAffichageComptesUtilisateurs::OnInitDialog()
{
    m_liste.SubclassDlgItem(IDC_LISTE_COMPTES, this);
    // The fixed 35 pixels go to the icon column and the rest is shared by three. A client width of
    // 520 with a 17-pixel scroll bar gives (520 - 17 - 35) / 3 + 5 = 161 for each text column.
    const int largeur = (largeur_client_liste(m_liste, 520) - largeur_defilement_vertical() - 35) / 3 + 5;
    m_liste.InsertColumn(0, u"", LVCFMT_CENTER, 35);
    m_liste.InsertColumn(1, load_string(IDS_COLONNE_COMPTE), LVCFMT_CENTER, largeur);
    m_liste.InsertColumn(2, load_string(IDS_COLONNE_TITRE), LVCFMT_CENTER, largeur);
    m_liste.InsertColumn(3, load_string(IDS_COLONNE_UTILISATEUR), LVCFMT_CENTER, largeur);
    // Changes the display order only. Code keeps using the insertion indices: 3 is the user name,
    // 2 the level title, 1 the state and 0 the delete icon.
    ordonne_colonnes(m_liste, {3, 2, 1, 0});
    sur_clic(m_liste, [this](int rangee, int colonne) { sur_clic_liste(rangee, colonne); });

    // As the settings file holds them now: another program may have changed
    // them since the login.
    m_ctx.etat.m_politiques = lit_politiques(m_ctx.reglages.chemin_ini(), m_ctx.etat.m_politiques);
    // A reference to the live policies, taken after they were refreshed, so the combos start from
    // what the file holds.
    const PolitiquesComptes& p = m_ctx.etat.m_politiques;
    remplit_combo(item<CComboBox>(IDC_DELAI_EXPIRATION), {IDS_EXPIRATION_3_MOIS, IDS_EXPIRATION_6_MOIS, IDS_EXPIRATION_12_MOIS, IDS_EXPIRATION_JAMAIS}, p.m_delai_expiration_mdp);
    remplit_combo(item<CComboBox>(IDC_INACTIVITE), {IDS_INACTIVITE_15_MINUTES, IDS_INACTIVITE_30_MINUTES, IDS_INACTIVITE_1_HEURE, IDS_INACTIVITE_JAMAIS}, p.m_temps_inactivite);
    remplit_combo(item<CComboBox>(IDC_TENTATIVES), {IDS_TENTATIVES_3, IDS_TENTATIVES_5, IDS_TENTATIVES_ILLIMITEES}, p.m_nb_max_tentatives);

    SetDlgItemText(IDC_DOSSIER, m_ctx.etat.m_dossier_sessions);
    // A choice of file naming has a meaning only when sessions are saved automatically into an
    // imposed folder.
    if (m_ctx.reglages.sauvegarde_automatique() && !m_ctx.etat.m_dossier_sessions.IsEmpty()) {
        active_noms_fichiers(true);
        CheckDlgButton(IDC_NOM_LIBRE, m_ctx.etat.m_nom_fichier_libre ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_NOM_FIXE, m_ctx.etat.m_nom_fichier_libre ? BST_UNCHECKED : BST_CHECKED);
    } else {
        // The buttons show free naming and are greyed, but the stored choice in
        // m_nom_fichier_libre is not altered by this display.
        active_noms_fichiers(false);
        CheckDlgButton(IDC_NOM_LIBRE, BST_CHECKED);
        CheckDlgButton(IDC_NOM_FIXE, BST_UNCHECKED);
    }
    remplit_liste_comptes();
    return true;
}

void CDialogAffichageComptesUtilisateurs::active_noms_fichiers(bool actifs)
{
    GetDlgItem(IDC_NOM_LIBRE)->EnableWindow(actifs);
    GetDlgItem(IDC_NOM_FIXE)->EnableWindow(actifs);
}

void CDialogAffichageComptesUtilisateurs::remplit_liste_comptes()
{
    // Rebuilt from nothing rather than patched, since a command may have brought in accounts added
    // or removed by another program.
    m_liste.DeleteAllItems();
    const CComptesUtilisateurs& comptes = m_ctx.comptes;
    // The built-in entry 0 is never listed: row r shows entry r + 1.
    for (int i = 1; i < comptes.m_nb_comptes && i < static_cast<int>(comptes.m_comptes.size()); ++i) {
        const CCompte_utilisateur& c = comptes.m_comptes[static_cast<size_t>(i)];
        const int rangee = m_liste.InsertItem(m_liste.GetItemCount(), u"", 0);
        pose_image(m_liste, rangee, 0, IDI_SUPPRIMER);
        // The other handlers read this cell back to know which account a row stands for, so it
        // must hold the exact name and not a decorated one.
        m_liste.SetItemText(rangee, 3, c.m_nom_utilisateur);
        m_liste.SetItemText(rangee, 2, load_string(titre_niveau(c.m_niveau_acces)));
        m_liste.SetItemText(rangee, 1, load_string(c.m_verrouille ? IDS_VERROUILLE : IDS_ACTIF));
        m_liste.SetRowColors(rangee, c.m_verrouille ? k_fond_verrouille : k_fond_actif, RGB(0, 0, 0));
    }
}

void CDialogAffichageComptesUtilisateurs::sur_clic_liste(int rangee, int colonne)
{
    // Recorded before any test, so a click in whichever column selects the row for the buttons,
    // and a click outside the rows (negative index) clears the selection. Only column 0, the icon,
    // goes on to a deletion.
    m_selection = rangee;
    if (rangee < 0 || colonne != 0)
        return;
    const CString nom = m_liste.GetItemText(rangee, 3);
    // One's own account cannot be deleted from here.
    if (nom == m_ctx.utilisateur_courant())
        return;
    // No and Cancel both leave the account alone.
    if (message_box(IDS_SUPPRIMER_COMPTE, MB_YESNOCANCEL | MB_ICONWARNING, {nom}) == IDYES)
        supprime_compte(rangee, nom);
}

void CDialogAffichageComptesUtilisateurs::supprime_compte(int rangee, const CString& nom)
{
    // The administrator's right as the store holds it now (read again).
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    // By its name, on the store as it is now: a row's place is no proof of
    // its account once other copies changed the store.
    if (rangee >= 0)
        m_ctx.commande(SuppressionCompte{nom});
    // Refilled even if the command was refused, so that the list shows the store as it was last
    // read.
    remplit_liste_comptes();
}

void CDialogAffichageComptesUtilisateurs::sur_creer()
{
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    // An empty name goes with creation, as there is no entry to load yet. The list is rebuilt only
    // after OK.
    CDialogGestionComptesUtilisateurs dlg(m_ctx, MODE_NOUVEAU_COMPTE, u"");
    if (dlg.DoModal() == IDOK)
        remplit_liste_comptes();
}

void CDialogAffichageComptesUtilisateurs::sur_modifier()
{
    if (m_selection < 0) {
        message_box(IDS_AUCUNE_SELECTION_CHANGER, MB_ICONWARNING);
        return;
    }
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    // The entry is designated by its name, not by its row, because row numbers and store positions
    // can drift apart once another program edits the store.
    CDialogGestionComptesUtilisateurs dlg(m_ctx, MODE_MODIFICATION, m_liste.GetItemText(m_selection, 3));
    if (dlg.DoModal() == IDOK)
        remplit_liste_comptes();
}

void CDialogAffichageComptesUtilisateurs::sur_verrouiller()
{
    if (m_selection < 0) {
        message_box(IDS_AUCUNE_SELECTION_VERROUILLER, MB_ICONWARNING);
        return;
    }
    const CString nom = m_liste.GetItemText(m_selection, 3);
    // Locking oneself is silently ignored: the account would lose its level at once and the
    // console could no longer be used.
    if (nom == m_ctx.utilisateur_courant())
        return;
    if (message_box(IDS_VERROUILLER_COMPTE, MB_YESNOCANCEL | MB_ICONWARNING, {nom}) != IDYES)
        return;
    // Checked after the confirmation and not before: the box can stay open for a long time, during
    // which this user's own rights may be withdrawn.
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    m_ctx.commande(VerrouillageCompte{nom});
    remplit_liste_comptes();
}

void CDialogAffichageComptesUtilisateurs::sur_deverrouiller()
{
    if (m_selection < 0) {
        message_box(IDS_AUCUNE_SELECTION_DEVERROUILLER, MB_ICONWARNING);
        return;
    }
    const CString nom = m_liste.GetItemText(m_selection, 3);
    if (message_box(IDS_DEVERROUILLER_COMPTE, MB_YESNOCANCEL | MB_ICONWARNING, {nom}) != IDYES)
        return;
    // No test on one's own name is needed as there is for locking: a user whose account is locked
    // is refused here.
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    m_ctx.commande(DeverrouillageCompte{nom, {}});
    remplit_liste_comptes();
}

void CDialogAffichageComptesUtilisateurs::sur_supprimer_tous()
{
    if (message_box(IDS_SUPPRIMER_TOUS, MB_YESNOCANCEL | MB_ICONWARNING) != IDYES)
        return;
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    // The accounts and their line first: nothing else is reset when they
    // stay.
    if (!m_ctx.commande(SuppressionTousComptes{m_ctx.empreinte_integre()}).faite())
        return;
    // Memory and settings file are reset together, back to no imposed folder and free naming, the
    // same state the class's handlers reach when the folder is emptied.
    m_ctx.etat.m_dossier_sessions.Empty();
    m_ctx.reglages.WriteProfileString(k_section_politiques, k_cle_dossier_sessions, u"");
    m_ctx.etat.m_nom_fichier_libre = true;
    m_ctx.reglages.WriteProfileInt(k_section_politiques, k_cle_nom_fichier_libre, 1);
    // EndDialog only marks the modal loop for ending, so the next line still runs. The console is
    // dismissed first, then the main window is asked to close by its ordinary path.
    EndDialog(IDCANCEL);
    m_ctx.hote.ferme_fenetre_principale();
}

void CDialogAffichageComptesUtilisateurs::sur_valider_dossier()
{
    const CString texte = GetDlgItemText(IDC_DOSSIER);
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    m_ctx.reglages.WriteProfileString(k_section_politiques, k_cle_dossier_sessions, texte);
    // Kept without a final separator; the settings file keeps it as typed.
    CString dossier = texte;
    // Removes one separator at most: "D:\Sessions\" is held as "D:\Sessions", and a path without
    // one is unchanged.
    if (!dossier.IsEmpty() && (dossier.Right(1) == u"\\" || dossier.Right(1) == u"/"))
        dossier = dossier.Left(dossier.GetLength() - 1);
    m_ctx.etat.m_dossier_sessions = dossier;
    // Traced with the text as typed, the same value as in the settings file, and before the
    // existence test, since the setting is already in force.
    m_ctx.trace(m_ctx.utilisateur_courant(), IDS_DOSSIER_DEFINI, {texte});
    if (!texte.IsEmpty()) {
        std::error_code ec;
        // An absent folder is still kept as the setting; the user is warned and put back in the
        // field. The error_code form makes an unreadable path count as absent instead of throwing.
        if (!std::filesystem::exists(to_fs_path(texte), ec)) {
            message_box(IDS_DOSSIER_SAISI_ABSENT, MB_OK, {texte});
            GetDlgItem(IDC_DOSSIER)->SetFocus();
        } else {
            message_box(IDS_DOSSIER_ENREGISTRE, MB_OK, {texte});
        }
    } else if (!m_ctx.etat.m_nom_fichier_libre) {
        // Fixed naming depends on a folder, so emptying it goes back to free naming. The call does
        // its own right check, writes the key and adds its own audit line after the folder's.
        sur_nom_libre();
    }
}

// Makes Enter validate the folder while the field has the focus, instead of triggering the
// dialog's usual default button.
void CDialogAffichageComptesUtilisateurs::sur_focus_dossier() { SetDefID(IDC_VALIDER_DOSSIER); }

void CDialogAffichageComptesUtilisateurs::sur_modif_dossier()
{
    // Without automatic saving the two buttons stay disabled as OnInitDialog left them, whatever
    // is typed.
    if (!m_ctx.reglages.sauvegarde_automatique())
        return;
    if (!GetDlgItemText(IDC_DOSSIER).IsEmpty()) {
        active_noms_fichiers(true);
    } else {
        // Only the display follows the typing. The stored choice changes when the folder is
        // validated, so leaving the field without validating keeps the previous setting.
        active_noms_fichiers(false);
        CheckDlgButton(IDC_NOM_LIBRE, BST_CHECKED);
        CheckDlgButton(IDC_NOM_FIXE, BST_UNCHECKED);
    }
}

void CDialogAffichageComptesUtilisateurs::sur_nom_libre()
{
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    m_ctx.etat.m_nom_fichier_libre = true;
    // Both buttons are set explicitly because this also runs from sur_valider_dossier, where no
    // click has moved them.
    CheckDlgButton(IDC_NOM_LIBRE, BST_CHECKED);
    CheckDlgButton(IDC_NOM_FIXE, BST_UNCHECKED);
    m_ctx.reglages.WriteProfileInt(k_section_politiques, k_cle_nom_fichier_libre, 1);
    m_ctx.trace(m_ctx.utilisateur_courant(), IDS_NOMS_LIBRES);
}

void CDialogAffichageComptesUtilisateurs::sur_nom_fixe()
{
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes))
        return;
    m_ctx.etat.m_nom_fichier_libre = false;
    CheckDlgButton(IDC_NOM_FIXE, BST_CHECKED);
    CheckDlgButton(IDC_NOM_LIBRE, BST_UNCHECKED);
    m_ctx.reglages.WriteProfileInt(k_section_politiques, k_cle_nom_fichier_libre, 0);
    m_ctx.trace(m_ctx.utilisateur_courant(), IDS_NOMS_FIXES);
}

// Common path of the three policy combos. `membre` is a reference into the login state's policies
// and `cle` the matching settings key; the two must name the same policy, or the value read from
// one would overwrite the other.
void CDialogAffichageComptesUtilisateurs::change_politique(int combo, int& membre, const char16_t* cle, int message)
{
    CComboBox* c = item<CComboBox>(combo);
    const int selection = c->GetCurSel();
    // "Was before": the policy as the settings file holds it now (another
    // program may have changed it since this console read it).
    membre = GetPrivateProfileInt(k_section_politiques, cle, membre, m_ctx.reglages.chemin_ini());
    // Nothing is written or traced when the file already holds the choice, or when the combo has
    // no selection (-1). If the file holds 0 and the user picks 2, the change goes on; if another
    // program already wrote 2, it stops here.
    if (selection == membre || selection < 0)
        return;
    if (!m_ctx.verifie_droit(DroitRequis::gestion_comptes)) {
        // The combo has already moved to the user's choice, so a refusal must put it back on the
        // value in force.
        c->SetCurSel(membre);
        return;
    }
    // The old value is worded before it is replaced. A code outside the list is shown as a number:
    // 7 in a three-item combo gives "7", where asking the combo for that text would fail.
    const CString avant = membre >= 0 && membre < c->GetCount() ? c->GetLBText(membre) : CString::Formatted(u"%d", membre);
    // The line only for a setting the file took.
    if (!m_ctx.reglages.WriteProfileInt(k_section_politiques, cle, selection)) {
        c->SetCurSel(membre);
        return;
    }
    m_ctx.trace(m_ctx.utilisateur_courant(), message, {c->GetLBText(selection), avant});
    // Last, so that the login state takes the new code only after the file accepted it.
    membre = selection;
}

void CDialogAffichageComptesUtilisateurs::sur_delai_expiration()
{
    change_politique(IDC_DELAI_EXPIRATION, m_ctx.etat.m_politiques.m_delai_expiration_mdp, k_cle_delai_expiration,
                     IDS_POLITIQUE_EXPIRATION);
}

void CDialogAffichageComptesUtilisateurs::sur_inactivite()
{
    // The new period applies the next time arme_minuterie_inactivite runs, as it reads this field
    // at each call.
    change_politique(IDC_INACTIVITE, m_ctx.etat.m_politiques.m_temps_inactivite, k_cle_temps_inactivite,
                     IDS_POLITIQUE_INACTIVITE);
}

void CDialogAffichageComptesUtilisateurs::sur_tentatives()
{
    // The same key is read again by compte_echec_mot_de_passe at each wrong password, so a change
    // here counts from the next failure, in other running copies too.
    change_politique(IDC_TENTATIVES, m_ctx.etat.m_politiques.m_nb_max_tentatives, k_cle_nb_max_tentatives,
                     IDS_POLITIQUE_TENTATIVES);
}
