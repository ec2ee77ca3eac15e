/*
 * Styles a fixed help dialog, titles in black and rule texts in green, all in one bold font;
 * montre_regles_comptes() builds a new one per call and returns when it is closed.
 */
#include "accounts/dialog_aide_comptes.h"

#include "accounts/couleurs_comptes.h"
#include "resource_ids.h"

CDialogAideComptesUtilisateurs::CDialogAideComptesUtilisateurs(CWnd* parent) : CDialog(IDD, parent) {}

bool CDialogAideComptesUtilisateurs::OnInitDialog()
{
    // A member, so that the font lives as long as the dialog's controls.
    m_police.CreateFont(15, FW_BOLD, false, false, u"Arial");
    for (int id : {IDC_TITRE_UTILISATEUR, IDC_REGLE_UTILISATEUR, IDC_TITRE_MOT_DE_PASSE, IDC_REGLE_MOT_DE_PASSE})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(m_police);
    for (int id : {IDC_TITRE_UTILISATEUR, IDC_TITRE_MOT_DE_PASSE})
        if (CWnd* w = GetDlgItem(id))
            w->SetTextColor(RGB(0, 0, 0));
    for (int id : {IDC_REGLE_UTILISATEUR, IDC_REGLE_MOT_DE_PASSE})
        if (CWnd* w = GetDlgItem(id))
            w->SetTextColor(k_vert_titre);
    return true;
}

void montre_regles_comptes()
{
    CDialogAideComptesUtilisateurs dlg;
    dlg.DoModal();
}
