#pragma once
// Asks for one value for a document's service commands: the instrument
// serial number, the distortion coefficient or the standard plate circle
// diameter. The caller sets m_type, runs DoModal and checks m_valeur itself.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

class CDialogSaisieValeurs : public CDialog {
public:
    enum { IDD = IDD_SAISIE_VALEURS };
    // Only the parent is used; the text and number are kept for the callers'
    // sake.
    CDialogSaisieValeurs(const CString& texte, int numero, CWnd* parent = nullptr);

    CString m_valeur;
    int m_type = 0;  // 1 serial number, 2 distortion coefficient, 3 standard plate diameter

    bool OnInitDialog() override;
    void OnOK() override;
};
