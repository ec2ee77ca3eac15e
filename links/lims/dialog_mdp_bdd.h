#pragma once
// The LIMS password asked at start-up when a login is set and no password is
// stored. The password edit is masked.

#include "platform/ui/dialog.h"

class CDialog_Mdp_Bdd final : public CDialog {
public:
    explicit CDialog_Mdp_Bdd(CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CString m_mot_de_passe;
    bool m_memorise = true;
};

// Runs the dialog: fills the password and the store flag; false when cancelled.
bool demande_mot_de_passe_bdd(CString& mot_de_passe, bool& memorise);
