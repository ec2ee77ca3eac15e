/*
 * Copies the user name, password and domain from the dialog's fields into m_compte, as typed and
 * without a check, when OnOK runs, then ends the dialog with IDOK.
 */
#include "platform/ui/dialogs/dialog_saisie_utilisateur_windows.h"

#include "resource_ids.h"

CDialogSaisieUtilisateurWindowsReglagesLecture::CDialogSaisieUtilisateurWindowsReglagesLecture(CompteWindowsSaisi compte,
                                                                                               CWnd* parent)
    : CDialog(IDD, parent), m_compte(compte)
{
}

void CDialogSaisieUtilisateurWindowsReglagesLecture::OnOK()
{
    m_compte.utilisateur = GetDlgItemText(IDC_UTILISATEUR_WINDOWS);
    m_compte.mot_de_passe = GetDlgItemText(IDC_MOT_DE_PASSE_WINDOWS);
    m_compte.domaine = GetDlgItemText(IDC_DOMAINE_WINDOWS);
    EndDialog(IDOK);
}
