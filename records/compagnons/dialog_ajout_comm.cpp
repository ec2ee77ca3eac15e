/*
 * Fills one edit with the caller's text and writes it back through the caller's pointer only on
 * OK, so a cancelled dialog leaves the string untouched.
 */
#include "records/compagnons/dialog_ajout_comm.h"

#include "resource_ids.h"

#include <QWidget>

CDialog_ajout_comm::CDialog_ajout_comm(CString* commentaire, const CString* titre, CWnd* parent)
    : CDialog(IDD_AJOUT_COMMENTAIRE, parent), m_commentaire(commentaire), m_titre(titre)
{
}

bool CDialog_ajout_comm::OnInitDialog()
{
    // Prefixes the template's own caption: title "A" over caption "B" reads "A - B".
    if (m_titre)
        SetWindowText(*m_titre + u" - " + GetWindowText());
    SetDlgItemText(IDC_EDIT_COMMENTAIRE, m_commentaire ? *m_commentaire : CString());
    // Room for a justification sentence and for the caption with its title.
    if (QWidget* edit = control(IDC_EDIT_COMMENTAIRE))
        edit->setMinimumWidth(420);
    return true;
}

void CDialog_ajout_comm::OnOK()
{
    if (m_commentaire)
        *m_commentaire = GetDlgItemText(IDC_EDIT_COMMENTAIRE);
    EndDialog(IDOK);
}
