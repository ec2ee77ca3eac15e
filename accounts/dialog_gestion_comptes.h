#pragma once
// The account editor: the first administrator's account, which turns the
// program into account mode; a further account; or a change of an existing
// account's password and level.

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

enum : int { MODE_PREMIER_ADMINISTRATEUR = 0, MODE_NOUVEAU_COMPTE = 1, MODE_MODIFICATION = 2 };

class CDialogGestionComptesUtilisateurs : public CDialog {
public:
    enum { IDD = IDD_GESTION_COMPTES };
    // utilisateur: the account to change in MODE_MODIFICATION; empty otherwise.
    CDialogGestionComptesUtilisateurs(ContexteComptes& ctx, int mode, const CString& utilisateur, CWnd* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void sur_regles();
    void applique_mode();

    CFont m_police;
    CStatic* m_titre_nouveau = nullptr;
    CStatic* m_titre_premier = nullptr;
    CStatic* m_titre_modification = nullptr;
    CEdit* m_edit_utilisateur = nullptr;
    CEdit* m_edit_mot_de_passe = nullptr;
    CEdit* m_edit_confirmation = nullptr;
    CComboBox* m_combo_titre = nullptr;
    CString m_utilisateur;
    CString m_mot_de_passe;
    CString m_confirmation;
    int m_niveau = 0;
    // The level the dialog showed at its opening (-1: none): only a level
    // the user chose differs from it.
    int m_niveau_initial = -1;
    CString m_titre_initial;
    int m_index_compte = -1;
    int m_mode;

private:
    void oublie_saisies();
    ContexteComptes& m_ctx;
};
