#pragma once
// The administrators' console: the three account policies, the folder
// imposed for session files and how they are named, and the accounts (list,
// create, change, lock, unlock, delete one, delete all). Every change is
// saved at once and traced; the console has no OK or Cancel of its own.

#include "controls/list_ctrl_ex.h"
#include "platform/ui/dialog.h"
#include "accounts/contexte_comptes.h"
#include "resource_ids.h"

class CDialogAffichageComptesUtilisateurs : public CDialog {
public:
    enum { IDD = IDD_AFFICHAGE_COMPTES };
    explicit CDialogAffichageComptesUtilisateurs(ContexteComptes& ctx, CWnd* parent = nullptr);
    bool OnInitDialog() override;

    void remplit_liste_comptes();
    void supprime_compte(int rangee, const CString& nom);

    void sur_clic_liste(int rangee, int colonne);
    void sur_creer();
    void sur_modifier();
    void sur_verrouiller();
    void sur_deverrouiller();
    void sur_supprimer_tous();
    void sur_valider_dossier();
    void sur_focus_dossier();
    void sur_modif_dossier();
    void sur_nom_libre();
    void sur_nom_fixe();
    void sur_delai_expiration();
    void sur_inactivite();
    void sur_tentatives();

    CListCtrlEx m_liste;
    int m_selection = -1;

private:
    // A policy combo's new selection: traced with the former item's text,
    // then kept in `membre` and written to the settings file.
    void change_politique(int combo, int& membre, const char16_t* cle, int message);
    void active_noms_fichiers(bool actifs);
    ContexteComptes& m_ctx;
};
