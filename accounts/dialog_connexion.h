#pragma once
// The login dialog: the start-up login, the re-login after the session idle
// time and the signature of sample records. It counts wrong passwords and
// locks accounts by the attempts policy, traces successes and failures, and
// on success makes the account the logged-in one.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

class CDialogConnexion : public CDialog {
public:
    enum { IDD = IDD_CONNEXION };
    // The mode comes from the context's m_reconnexion and m_signature flags,
    // set by the caller before DoModal (neither for the start-up login).
    explicit CDialogConnexion(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void sur_changer_mot_de_passe();

    CFont m_police;
    CEdit* m_edit_utilisateur = nullptr;
    CEdit* m_edit_mot_de_passe = nullptr;
    CString m_utilisateur;
    CString m_mot_de_passe;

private:
    void montre_verrouillage();
    ContexteComptes& m_ctx;
};

// "ZENT <model> - <serial number> - <user>": the main frame's title.
CString titre_application(const ContexteComptes& ctx);
