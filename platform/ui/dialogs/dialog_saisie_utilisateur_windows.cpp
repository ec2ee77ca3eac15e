#include "platform/ui/dialogs/dialog_saisie_utilisateur_windows.h"

namespace {

enum { IDC_UTILISATEUR = 1048, IDC_MOT_DE_PASSE = 1049, IDC_DOMAINE = 1050 };

} // namespace

CDialogSaisieUtilisateurWindowsReglagesLecture::CDialogSaisieUtilisateurWindowsReglagesLecture(CompteWindowsSaisi compte,
                                                                                               CWnd* parent)
    : CDialog(IDD, parent), m_compte(compte)
{
}

void CDialogSaisieUtilisateurWindowsReglagesLecture::OnOK()
{
    m_compte.utilisateur = GetDlgItemText(IDC_UTILISATEUR);
    m_compte.mot_de_passe = GetDlgItemText(IDC_MOT_DE_PASSE);
    m_compte.domaine = GetDlgItemText(IDC_DOMAINE);
    EndDialog(IDOK);
}
