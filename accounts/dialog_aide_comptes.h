#pragma once
// The rules every user name and password must follow, shown whenever a new
// password or a new account's name is refused.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

class CDialogAideComptesUtilisateurs : public CDialog {
public:
    enum { IDD = IDD_AIDE_COMPTES };
    explicit CDialogAideComptesUtilisateurs(CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    CFont m_police;
};

// Shows the rules dialog modally without parent.
void montre_regles_comptes();
