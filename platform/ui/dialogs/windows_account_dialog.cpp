/*
 * OnOK writes the typed user name and domain straight into the caller's strings: m_account holds
 * references, so those strings must outlive the dialog.
 */
#include "platform/ui/dialogs/windows_account_dialog.h"

#include "resource_ids.h"

CDialogSaisieUtilisateurWindowsReglagesLecture::CDialogSaisieUtilisateurWindowsReglagesLecture(WindowsAccountFields account,
                                                                                               CWnd* parent)
    : CDialog(IDD, parent), m_account(account)
{
}

void CDialogSaisieUtilisateurWindowsReglagesLecture::OnOK()
{
    m_account.user = GetDlgItemText(IDC_UTILISATEUR_WINDOWS);
    m_account.domain = GetDlgItemText(IDC_DOMAINE_WINDOWS);
    EndDialog(IDOK);
}
