#pragma once
// CDialog_parametre: the modeless, tabbed editor of a colony-counter
// parameter set. As the manager it edits a set of the list in place and
// writes the audit lines at Save; as a sample's viewer it edits that
// sample's own set, with no list, and undoes everything when it closes.
// The rules live in EditionParametre; this window shows the set and
// forwards what the user does.

#include "controls/boutons_image.h"
#include "analysis/codes/codes_analyse.h"
#include "controls/stab_ctrl.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/edition_parametre.h"
#include "parameters/compteur/liaison_notifications.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "parameters/couleurs/color_lab.h"
#include "parameters/couleurs/rgb_color_control.h"
#include "parameters/fenetre_editeur.h"

#include <QMovie>
#include <QPointer>

#include <array>
#include <map>
#include <memory>

class CCom_Zent;


class CDialog_parametre : public FenetreEditeurParametres<Cliste_parametre, EditeurParametresCompteur>,
                          private RelaisLiaison<LiaisonEditeurParametre> {
public:
    // `liaison`: where the notifications, the audit and the close go.
    // `modele`: the instrument model.
    CDialog_parametre(LiaisonEditeurParametre& liaison, const CString& modele, CWnd* parent = nullptr);
    ~CDialog_parametre() override;

    // --- the opener's side (the notifications' editor interface) ---
    void set_liste_parametre(JeuxParametres<Cliste_parametre>& jeux, int indice) override;
    // The colour-range dialog is the editor's and goes first.
    void detruit_fenetre() override;

    // The sample binding; no redisplay.
    void set_parametre(Cparametre* parametre) { m_edition.set_parametre(parametre); }
    void nouveau_parametre(bool duplique) override;
    void selectionne_parametre(int indice) override;
    void set_index_parametre(int indice) override { m_edition.set_index_parametre(indice); }
    void selectionne_onglet(int page) override;
    void affiche_parametre() override;
    void affiche_eclairage() override;
    void sur_couleur_image(COLORREF couleur) override;
    bool mode_creation() const override { return m_mode != 0; }
    void ferme_fenetre() override { sur_fermeture(); }

    bool OnInitDialog() override;

    // Button handlers, also what tests press.
    void sur_enregistrer();
    void sur_precedent();
    void sur_annuler();
    void sur_fermeture();  // the close box
    void sur_modif_nom();
    void sur_volumes();

    // --- Color page ---
    void ajoute_classe(int k);
    void ouvre_choix_couleur(int k);
    void sur_couleur_choisie();
    void sur_fermeture_choix_couleur();
    void supprime_classe(int k);
    void sur_modif_nom_classe(int k);
    void sur_modif_sensibilite();
    CCadrecolore& cadre(int k) { return m_cadres[static_cast<size_t>(k)]; }
    CColorLab& plan() { return m_plan; }

    // --- Display options page ---
    void sur_couleur_marqueur(int couleur);
    void sur_style_marqueur(int style);

    // --- Lighting page ---
    void sur_lumiere_haute();
    void sur_lumiere_basse();
    void sur_fond_blanc();
    void sur_fond_noir();
    void sur_eclairage_defaut();
    // The pictures the lighting page shows (top lights, bottom lights and background).
    // The bitmap name a marker colour button shows (it follows the style).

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

    void installe_couleurs();
    void prepare_couleurs();
    void affiche_couleurs();
    void affiche_classe(int k, bool active);
    void affiche_sensibilite(bool edit, bool curseur);
    void detruit_choix_couleur();
    void compte_pour_couleurs(int page);
    // The Color page's count ran before the page showed.
    bool m_compte_avant_page = false;
    bool modele_k3() const;
    void affiche_affichage();
    void renomme_boutons_marqueur(int style);
    void prepare_eclairage();
    CCom_Zent* lien_usb();
    void active_eclairage(bool actif);
    // A light's check box: the set takes it; with the link, the instrument is commanded.
    void sur_lumiere(int id_case, bool haute);
    void montre_image_eclairage(int id_statique, int image, int& courante);

    EditionParametre m_edition;
    CSTabCtrl m_onglets;
    std::map<int, std::unique_ptr<CBitmapButtonXP>> m_images;  // picture buttons by id
    bool m_affichage = false;  // the edits are being filled: no change
    // The dish diameter's and the volume's figures before the user's first
    // key since the field was last judged: what a text that is no number
    // gives back when the field is left.
    std::map<int, CString> m_texte_entree;
    void garde_valeur(int id);
    // A number field left, or OK, with a text that is not one number: the
    // user is told and the field's value of its entry is applied again.
    bool juge_champ(int id);
    // The colour sensitivity left or saved: a text that is not one whole
    // number is told and the field gives back the value it had before the
    // first key; false then.
    bool juge_sensibilite();
    std::array<CCadrecolore, NOMBRE_ENTREES_CLASSES> m_cadres;
    CColorLab m_plan;
    std::unique_ptr<CRGBcolorcontrol> m_choix_couleur;
    // A colour-range dialog closed from its own button: deleted once its click is over.
    std::unique_ptr<CRGBcolorcontrol> m_choix_ferme;
    int m_classe_coloree = 0;
    // The range dialog follows its swatch (watched once the dialog opens).
    bool m_suivi_cadres = false;
    bool m_replace_choix = false;
    CPoint place_choix_couleur(int k);
    void suit_cadres();
    void replace_choix_couleur();
    QPointer<QMovie> m_animation;
    std::array<CString, NOMBRE_COULEURS_MARQUAGE> m_noms_marqueur;
    int m_image_haut = 0;
    int m_image_bas = 0;
};

// The spiral dialog's host side: runs it on the set and, when it is
// cancelled, gives the set back its spiral fields as they were.
// Answers true when it ended with OK.
bool execute_dialogue_spiral(Cparametre& parametre, CWnd* parent);

// The manager editor of the run, holding its own link to the mode's
// notifications, the audit trail and the sources of the run: what the
// window layer's cree_editeur returns.
std::unique_ptr<CDialog_parametre> cree_editeur_compteur(NotificationsCompteur* notifications, AuditSink& audit,
                                                         LiaisonNotificationsCompteur::Sources sources,
                                                         const CString& modele, CWnd* parent = nullptr);
