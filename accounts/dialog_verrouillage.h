#pragma once
// The locked-account notice, with its one button that lets an administrator
// unlock the account on the spot, and the unlock dialog itself: an unlocked
// Manager-Admin or Administrator identifies himself and gives the locked
// account a new password, which its owner must change at his next start-up.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

class CDialogVerrouillageCompteUtilisateur : public CDialog {
public:
    enum { IDD = IDD_VERROUILLAGE };
    explicit CDialogVerrouillageCompteUtilisateur(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void sur_deverrouiller();

    CString m_utilisateur; // the locked account, set before DoModal

private:
    ContexteComptes& m_ctx;
    CFont m_police_titre;
    CFont m_police_texte;
};

class CDialogDeverrouillageCompteUtilisateur : public CDialog {
public:
    enum { IDD = IDD_DEVERROUILLAGE };
    explicit CDialogDeverrouillageCompteUtilisateur(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    CEdit* m_edit_administrateur = nullptr;
    CEdit* m_edit_mdp_administrateur = nullptr;
    CEdit* m_edit_utilisateur = nullptr;
    CEdit* m_edit_nouveau = nullptr;
    CEdit* m_edit_confirmation = nullptr;
    CString m_administrateur;
    CString m_mdp_administrateur;
    CString m_utilisateur; // the locked account, set before DoModal
    CString m_nouveau_mot_de_passe;
    CString m_confirmation;

private:
    void oublie_saisies();
    ContexteComptes& m_ctx;
    CFont m_police_titres;
    CFont m_police_texte;
};
