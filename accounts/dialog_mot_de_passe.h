#pragma once
// The owner's password change, from the login dialog, and the forced change
// when the password has expired or was never set. Both check the user's
// current password, the rules for the new one and its confirmation, then
// store the new digest with the present date and write one audit entry.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

// What both password dialogs share: the four edits and the checks.
class CDialogNouveauMotDePasse : public CDialog {
public:
    void OnOK() override;
    void sur_regles();

    CEdit* m_edit_utilisateur = nullptr;
    CEdit* m_edit_actuel = nullptr;
    CEdit* m_edit_nouveau = nullptr;
    CEdit* m_edit_confirmation = nullptr;
    CString m_utilisateur;
    CString m_mot_de_passe_actuel;
    CString m_nouveau_mot_de_passe;
    CString m_confirmation;

protected:
    // expiration: the new password must also differ from the current one,
    // and equal texts are reported before the rules.
    CDialogNouveauMotDePasse(UINT id, ContexteComptes& ctx, bool expiration, CWnd* parent);
    void garde_controles();
    // Clears the password texts once the dialog is done with them.
    void oublie_saisies();
    bool change_mot_de_passe(const CString& empreinte);

    ContexteComptes& m_ctx;

private:
    bool m_expiration;
};

class CDialogChangementMotDePasse : public CDialogNouveauMotDePasse {
public:
    enum { IDD = IDD_CHANGEMENT_MOT_DE_PASSE };
    explicit CDialogChangementMotDePasse(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;
};

class CDialogExpirationMotDePasse : public CDialogNouveauMotDePasse {
public:
    enum { IDD = IDD_EXPIRATION_MOT_DE_PASSE };
    explicit CDialogExpirationMotDePasse(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;

private:
    CFont m_police;
};
