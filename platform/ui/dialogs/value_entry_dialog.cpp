/*
 * Asks for one value as text: m_type, set before the dialog runs, picks the label, and OnOK copies
 * the typed text unchecked into m_valeur.
 */
#include "platform/ui/dialogs/value_entry_dialog.h"

#include "platform/core/resources.h"
#include "resource_ids.h"

CDialogSaisieValeurs::CDialogSaisieValeurs(const CString&, int, CWnd* parent) : CDialog(IDD, parent) {}

bool CDialogSaisieValeurs::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_valeur.Empty();  // closing the dialog leaves no value
    if (CWnd* edit = GetDlgItem(IDC_VALEUR))
        edit->SetFocus();
    // 0 means no label: an m_type outside 1 to 3 shows an empty one.
    int libelle = 0;
    switch (m_type) {
    case 1: libelle = IDS_SAISIE_NUMERO_SERIE; break;
    case 2: libelle = IDS_SAISIE_DISTORSION; break;
    case 3: libelle = IDS_SAISIE_DIAMETRE_ETALON; break;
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
