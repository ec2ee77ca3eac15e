#pragma once
// CDialog_parametre: the modeless, tabbed editor of a colony-counter
// parameter set. As the manager it edits a set of the list in place and
// writes the audit lines at Save; as a sample's viewer it edits that
// sample's own set, with no list, and undoes everything when it closes.
// The rules live in EditionParametre; this window shows the set and
// forwards what the user does.

#include "controls/boutons_image.h"
#include "controls/stab_ctrl.h"
#include "parameters/compteur/edition_parametre.h"
#include "parameters/fenetre_editeur.h"

#include <map>
#include <memory>

class CDialog_parametre : public FenetreEditeurParametres<Cliste_parametre>, private RelaisLiaison<LiaisonEditeurParametre> {
public:
    // `liaison`: where the notifications, the audit and the close go.
    // `modele`: the instrument model.
    CDialog_parametre(LiaisonEditeurParametre& liaison, const CString& modele, CWnd* parent = nullptr);
    ~CDialog_parametre() override;

    // --- the opener's side (the notifications' editor interface) ---
    void set_liste_parametre(Cliste_parametre* liste, int indice) override;

    // The sample binding; no redisplay.
    void set_parametre(Cparametre* parametre) { m_edition.set_parametre(parametre); }
    void nouveau_parametre(bool duplique);
    void selectionne_parametre(int indice);
    void set_index_parametre(int indice) { m_edition.set_index_parametre(indice); }
    void selectionne_onglet(int page);
    void affiche_parametre();

    bool OnInitDialog() override;

    // Button handlers, also what tests press.
    void sur_enregistrer();
    void sur_precedent();
    void sur_annuler();
    void sur_fermeture();  // the close box
    void sur_modif_nom();
    void sur_volumes();

    EditionParametre& edition() { return m_edition; }
    CSTabCtrl& onglets() { return m_onglets; }
    int page_courante() const { return m_onglets.current_page(); }
    // The picture button of a plating type or medium, by its id.
    CBitmapButtonXP* image(int id) const;

private:
    bool parametre_lie() const override { return m_edition.parametre() != nullptr; }
    // Every call goes out as it comes but the close, which destroys this
    // window and so waits until the handler returned.
    void ferme_dialogue_parametre(int indice) override;

    void installe();
    void charge_image(int id);
    void synchronise_mode();
    int nombre_pages() const;
    void affiche_milieux_disponibles();
    void active_champs_ensemencement();
    void active_onglet_couleur();
    void affiche_ensemencement();
    void affiche_milieu();
    void apres_choix();

    EditionParametre m_edition;
    CSTabCtrl m_onglets;
    std::map<int, std::unique_ptr<CBitmapButtonXP>> m_images;  // picture buttons by id
    bool m_affichage = false;  // the edits are being filled: no change
};

// The spiral dialog's host side: runs it on the set and, when it is
// cancelled, gives the set back its spiral fields as they were.
// Answers true when it ended with OK.
bool execute_dialogue_spiral(Cparametre& parametre, CWnd* parent);
