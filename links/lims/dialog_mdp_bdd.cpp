/*
 * Asks for the LIMS password in a modal dialog; OK copies the controls into members, which the
 * caller reads after DoModal returns.
 */
#include "links/lims/dialog_mdp_bdd.h"

#include "resource_ids.h"

CDialog_Mdp_Bdd::CDialog_Mdp_Bdd(CWnd* parent) : CDialog(IDD_MDP_BDD, parent) {}

bool CDialog_Mdp_Bdd::OnInitDialog()
{
    CheckDlgButton(IDC_MEMORISE_MDP_BDD, 1);
    return true;
}

void CDialog_Mdp_Bdd::OnOK()
{
    m_mot_de_passe = GetDlgItemText(IDC_MDP_BDD);
    m_memorise = IsDlgButtonChecked(IDC_MEMORISE_MDP_BDD) != 0;
    EndDialog(IDOK);
}

bool demande_mot_de_passe_bdd(CString& mot_de_passe, bool& memorise)
{
    CDialog_Mdp_Bdd dialogue;
    // On cancel, both arguments keep the caller's values.
    if (dialogue.DoModal() != IDOK)
        return false;
    mot_de_passe = dialogue.m_mot_de_passe;
    memorise = dialogue.m_memorise;
    return true;
}
