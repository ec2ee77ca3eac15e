#pragma once
// Asks for the system account (user name and domain) whose reading settings
// are to be imported when the first administrator account is made. No
// password is asked for: the account's files are read with the rights of the
// user running the program, so none would be used.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

// The members of the application object the dialog fills.
struct WindowsAccountFields {
    CString& user;      // m_utilisateur_windows
    CString& domain;    // m_domaine_windows
};

class CDialogSaisieUtilisateurWindowsReglagesLecture : public CDialog {
public:
    enum { IDD = IDD_SAISIE_UTILISATEUR_WINDOWS };
    explicit CDialogSaisieUtilisateurWindowsReglagesLecture(WindowsAccountFields account, CWnd* parent = nullptr);

    // Writes the members as typed; closing the dialog leaves them as they were.
    void OnOK() override;

private:
    WindowsAccountFields m_account;
};
