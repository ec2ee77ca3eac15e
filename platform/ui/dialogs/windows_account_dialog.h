#pragma once
// Asks for the system account (user name, password, domain) whose reading
// settings are to be imported when the first administrator account is made.

#include "platform/ui/dialog.h"
#include "resource_ids.h"

// The three members of the application object the dialog fills.
struct WindowsAccountFields {
    CString& user;      // m_utilisateur_windows
    CString& password;  // m_mot_de_passe_windows
    CString& domain;    // m_domaine_windows
};

class CDialogSaisieUtilisateurWindowsReglagesLecture : public CDialog {
public:
    enum { IDD = IDD_SAISIE_UTILISATEUR_WINDOWS };
    explicit CDialogSaisieUtilisateurWindowsReglagesLecture(WindowsAccountFields account, CWnd* parent = nullptr);

    // Writes the three members as typed; closing the dialog leaves them as they were.
    void OnOK() override;

private:
    WindowsAccountFields m_account;
};
