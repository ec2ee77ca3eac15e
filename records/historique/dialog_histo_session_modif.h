#pragma once
// CDialog_histo_session_modif: the histories of every sample of the active
// session after the session's creation line, and their export to a workbook
// opened on the desktop or, with no spreadsheet application, a ";" CSV file.
// The export reads the list itself, so it writes exactly what is shown.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "records/historique/hotes_historique.h"
#include "reports/automation.h"

class CTextFileWrite;

class CDialog_histo_session_modif : public CDialog {
public:
    explicit CDialog_histo_session_modif(HoteHistoriqueSession& hote, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void remplit_liste();
    void OnExporte();
    // The workbook through the spreadsheet application `application`, which
    // this releases.
    void exporte_excel(IDispatch* application);
    // The chooser, then the file; false when nothing was written.
    bool exporte_csv();
    // One line per list row, in the list's own column order.
    void ecrit_liste_csv(CTextFileWrite& fichier);

    CListCtrl& liste() { return m_liste; }

private:
    void remplit_tableau_excel(SAFEARRAY& tableau, int premiere_ligne);

    HoteHistoriqueSession& m_hote;
    CListCtrl m_liste;
};
