#pragma once
// The rules every user name and password must follow, shown whenever a new
// password or a new account's name is refused.

#include "platform/ui/dialog.h"

class CDialogAideComptesUtilisateurs : public CDialog {
public:
    enum { IDD = 57687 };
    explicit CDialogAideComptesUtilisateurs(CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    CFont m_police;
};

// Shows the rules dialog modally without parent.
void montre_regles_comptes();
