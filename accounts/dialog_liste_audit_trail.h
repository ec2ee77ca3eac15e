#pragma once
// The audit-trail files of the machine (the live trail, its monthly archives
// and the copies found corrupted) with their state; a click on a row's icon
// exports that file as a PDF report. Nothing on disk is changed here.

#include "controls/list_ctrl_ex.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

enum class EtatFichierTrail { en_cours, corrompu, archive };
// A file's state by its name alone (case-sensitive); the dialog never
// verifies a digest.
EtatFichierTrail etat_fichier_trail(const CString& nom);

class CDialogAffichageListeAuditTrail : public CDialog {
public:
    enum { IDD = IDD_LISTE_AUDIT_TRAIL };
    // dossier: the shared audit folder; hote: the export of the active document's report view.
    CDialogAffichageListeAuditTrail(CString dossier, HoteComptes& hote, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void remplit_liste();
    void sur_clic_liste(int rangee, int colonne);

    CListCtrlEx m_liste;

private:
    CString m_dossier;
    HoteComptes& m_hote;
};
