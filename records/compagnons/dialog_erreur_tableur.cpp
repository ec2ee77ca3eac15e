/*
 * Warns through a modal box while the caller's flag is on; the box holds a reference to that flag,
 * so the caller sees a click at once.
 */
#include "records/compagnons/dialog_erreur_tableur.h"

#include "resource_ids.h"

CDialog_erreur_tableur::CDialog_erreur_tableur(bool& avertissement, CWnd* parent)
    : CDialog(IDD_ERREUR_TABLEUR, parent), m_avertissement(avertissement)
{
    on_command(IDC_NE_PLUS_AFFICHER_TABLEUR, [this] { OnNePlusAfficher(); });
}

void CDialog_erreur_tableur::OnNePlusAfficher() { m_avertissement = false; }

void avertit_tableur_absent(bool& avertissement)
{
    if (!avertissement)
        return;
    CDialog_erreur_tableur dialogue(avertissement);
    dialogue.DoModal();
}
