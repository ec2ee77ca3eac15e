#include "platform/ui/dialogs/dialog_saisie_valeurs.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

CDialogSaisieValeurs::CDialogSaisieValeurs(const CString&, int, CWnd* parent) : CDialog(IDD, parent) {}

bool CDialogSaisieValeurs::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_valeur.Empty();  // closing the dialog leaves no value
    if (CWnd* edit = GetDlgItem(IDC_VALEUR))
        edit->SetFocus();
    int libelle = 0;
    switch (m_type) {
    case 1: libelle = 57760; break;  // "Please, enter ZENT serial number :"
    case 2: libelle = 57761; break;  // "Please, enter distortion coefficient :"
    case 3: libelle = 57762; break;  // "Please, enter standard plate circle diameter (in pixels) :"
    default: break;
    }
    SetDlgItemText(IDC_LIBELLE, libelle ? load_string(libelle) : CString());
    return false;
}

void CDialogSaisieValeurs::OnOK()
{
    m_valeur = GetDlgItemText(IDC_VALEUR);
    EndDialog(IDOK);
}
