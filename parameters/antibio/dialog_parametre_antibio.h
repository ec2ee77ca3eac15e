#pragma once
// CDialog_parametre_antibio: the modeless, tabbed editor of an
// inhibition-zone parameter set (pages Standard, Medium, Sample and
// Lighting). It edits the active document's current set in place, keeps the
// copy taken when it bound the set and writes the audit lines at Save. The
// rules live in EditionParametreAntibio; this window shows the set, the
// bacteria and the antibiotics of the active document, and forwards what
// the user does.

#include "controls/boutons_image.h"
#include "controls/stab_ctrl.h"
#include "controls/tt_combo_box.h"
#include "parameters/antibio/edition_parametre_antibio.h"
#include "parameters/fenetre_editeur.h"
#include "platform/core/dc.h"

#include <array>
#include <map>
#include <memory>

class CDialog_parametre_antibio final : public FenetreEditeurParametres<Cliste_parametre_antibio, EditeurParametresAntibio>,
                                        private RelaisLiaison<LiaisonEditeurAntibio>,
                                        private AffichageParametreAntibio {
public:
    // `liaison`: the notifications, the audit, the active document and the
    // instrument.
    explicit CDialog_parametre_antibio(LiaisonEditeurAntibio& liaison, CWnd* parent = nullptr);
    ~CDialog_parametre_antibio() override;

    // --- the opener, the settings view and the document ---
    void set_liste_parametre(JeuxParametres<Cliste_parametre_antibio>& jeux, int indice) override;
    void selectionne_parametre(int indice) override;
    void set_index_parametre(int indice) override { m_edition.set_index_parametre(indice); }
    void selectionne_onglet(int page) override;
    void nouveau_parametre(bool duplique) override;
    void affiche_norme() override;
    void affiche_milieu() override;
    void affiche_echantillon() override;
    void affiche_eclairage() override;
    void remplit_bacteries() override;
    void remplit_antibiotiques() override;
    void ferme_systeme() override { sur_fermeture(); }

    bool OnInitDialog() override;
    // Escape runs Cancel.
    void OnCancel() override { sur_annuler(); }

    // Button handlers, also what tests press.
    void sur_enregistrer();
    void sur_annuler();
    void sur_precedent();
    void sur_fermeture();  // the close box
    void sur_modif_nom();
    void sur_changement_onglet();

    EditionParametreAntibio& edition() { return m_edition; }
    CSTabCtrl& onglets() { return m_onglets; }
    int page_courante() const { return m_onglets.current_page(); }
    CBitmapButtonXP* image(int id) const;
    // The bitmap shown by picture IDC_DISPOSITION_DISQUES, IDC_IMAGE_ECLAIRAGE_HAUT or
    // IDC_IMAGE_ECLAIRAGE_BAS.
    int image_affichee(int id) const;

private:
    bool parametre_lie() const override { return m_edition.parametre() != nullptr; }
    void synchronise_mode();
    void met_a_jour_boutons();
    void affiche_page();
    void montre_image(int id, int image);
    void coche_echantillon();

    // Every call goes out as it comes but the close, which destroys this
    // window and so waits until the handler returned.
    void ferme_dialogue_parametre(int indice) override;
    DocumentEditeurAntibio* document_actif() override { return m_dehors.document_actif(); }
    CString modele() override { return m_dehors.modele(); }

    // AffichageParametreAntibio
    void coche_lumiere(bool haute, bool allumee) override;
    void attend_fond(int fond) override;
    ControlesEchantillon lit_controles() override;

    EditionParametreAntibio m_edition;
    CSTabCtrl m_onglets;
    std::map<int, std::unique_ptr<CBitmapButtonXP>> m_images;  // picture buttons by id
    std::map<int, std::unique_ptr<CTTComboBox>> m_listes;      // 463, 394 and 326 to 341
    std::map<int, int> m_images_affichees;                     // picture control -> bitmap
    CFont m_police_positions;
};
