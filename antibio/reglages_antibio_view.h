#pragma once
// CReglagesAntibioView: the settings pane of an inhibition-zone frame
// (dialog 152). It shows the document's current parameter set: the preset
// combo over the run's set list, the four pictures of the set (disc layout,
// medium, standard, lighting) with the Change buttons that open the
// parameter editor on their page, the buttons that create, duplicate, delete
// and reset the sets, and ANALYSE. It keeps the combo in step with the list
// when the editor or another document changes it, links the set to the
// rules its document loaded, applies the set's lighting and the user's
// rights, and hands the mouse wheel to the canvas.

#include "analysis/antibio/disque_antibiotique.h"
#include "controls/boutons_image.h"
#include "controls/drag_drop_combo.h"
#include "model/reglages/editeur_antibio.h"
#include "platform/ui/doc.h"

#include <QFont>

#include <functional>
#include <vector>

class CAntibioDoc;
class CEchantillon_antibio;
class Cliste_parametre_antibio;
class Cparametre_antibio;
struct NotificationAntibio;
struct ResultatAnalyseAntibio;

// Re-applies the current set, then opens the editor (a command of the form's
// own, not a control of its dialog).
enum : UINT { ID_EDITE_PARAMETRE_ANTIBIO = 313 };

class CReglagesAntibioView : public CFormView, public VueReglagesAntibio {
public:
    CReglagesAntibioView();
    ~CReglagesAntibioView() override;
    CAntibioDoc* document() const;

    // Run by the first update (the application's start-up login).
    void definit_au_premier_affichage(std::function<void()> suite) { m_au_premier_affichage = std::move(suite); }

    void Create(QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;
    // The set list's notifications (the document hands them here).
    void maj_parametres(NotificationParametre notification);
    void OnSize(UINT type, int cx, int cy) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    // ---- the preset combo and the set list
    void remplit_combo_parametres();
    // Refills and selects the document's set (after a login).
    void remplit_liste_parametres();
    void applique_parametre_courant();
    void sur_selection_parametre();
    void sur_reordonne_parametres();
    void sur_nouveau_parametre();
    void sur_duplique_parametre();
    void sur_supprime_parametre();
    void sur_reinitialise_parametres();
    void sur_modifie_standard();
    void sur_modifie_milieu();
    void sur_modifie_antibiotiques();
    void sur_modifie_eclairage();
    void sur_edite_parametre();
    void applique_droits();
    // The set's lights and background to the instrument: a USB link, or any
    // link when forced.
    void applique_eclairage(bool force);

    // ---- pictures (also the editor's, VueReglagesAntibio)
    void affiche_eclairage() override;
    void affiche_milieu() override;
    void affiche_disposition() override;
    void affiche_standard() override;
    // The picture resource each control shows (0: none), for tests.
    int image_affichee(int id) const;

    // ---- rule rows and codes
    // The document's set when the run's list holds it (null: no document,
    // no set, or a set of no list).
    const Cparametre_antibio* parametre_courant() const;
    void indexe_antibiotiques() override;
    void indexe_bacterie() override;
    void applique_modification_parametre(int nature);
    // The editor closes on the document's set: confirmed (Save) or not. Only
    // a confirmed edit of the set the sample under review was analysed with
    // reaches that sample, as one audited edit of it; another set saved,
    // under review or not (a set created), is applied as a set chosen from
    // the list is.
    void fin_edition_parametre(bool confirme) override;
    // The LIMS row of the working sample's number may name a set.
    void parametre_depuis_lims();

    // ---- size of the form, for the frame's rows
    int hauteur_formulaire() const;
    int largeur_formulaire() const;

    CDragDropComboBoxEx& combo() { return m_combo; }

    // ---- ANALYSE (analyse_antibio.cpp)
    // Command 130.
    void sur_analyse();
    // The report view's number and comment become the sample's; without a
    // number the user may go on with "???" or type one (false).
    bool prend_numero_et_commentaire(CEchantillon_antibio& echantillon);
    // The recorded plate on the canvas: discs, rules' texts, legend, picture.
    void montre_analyse(const ResultatAnalyseAntibio& resultat);

    // A new current set chosen (combo, LIMS, batch folder): applied, shown,
    // its rules loaded and linked, and an open editor follows.
    void choisit_parametre(int indice);

private:
    // The two steps of an edit of the current set that reach the canvas and
    // the sample under review.
    void applique_regles_modifiees(CAntibioDoc& doc, const Cparametre_antibio& p, const CEchantillon_antibio* dernier,
                                   const std::vector<LPARAM>& zones);
    void applique_plaque_modifiee(CAntibioDoc& doc, const Cparametre_antibio& p, int nature);
    // The last recorded sample while the document reviews it; none otherwise.
    const CEchantillon_antibio* echantillon_en_revue() const;
    // The confirmed kinds applied to the sample under review, then recorded
    // as a change of it.
    void applique_modifications_confirmees(CAntibioDoc& doc, const Cparametre_antibio& p, const CEchantillon_antibio& dernier,
                                           unsigned natures);
    // The hints of the set list, one step each.
    void sur_parametre_ajoute(CAntibioDoc& document, int indice);
    void sur_parametre_supprime(CAntibioDoc& document, int position);
    void sur_parametre_renomme(int indice);
    void sur_parametre_selectionne(CAntibioDoc& document, int indice, bool recharge);
    // Steps of the pane's set-up.
    void prepare_combo();
    void pose_curseurs_main();
    void montre_titres_et_boutons();
    // Bacteria list, the bacterium's rules and the set linked to them.
    void charge_regles_parametre();
    // Links the set to its rules once they are read: codes upgraded once,
    // rows and bacterium.
    void lie_regles();
    void affiche_images();
    void ouvre_editeur_page(int page);
    void ouvre_editeur_creation(bool duplique);
    // The set at the document's index, or none.
    const Cparametre_antibio* parametre_liste(int indice) const;
    // Hints of the report view (the views other than this one and the canvas).
    void maj_vue_rapport(const NotificationAntibio& notification);
    void montre_image(int id, int ressource);
    // The lighting reminder of a set just picked, under its condition.
    void rappel_eclairage();
    void selectionne_combo(int position);
    // The list changed around the document's set: its index and selection follow it.
    void suit_parametre_courant();
    // An open editor refills its antibiotic and bacteria lists.
    void remplit_listes_editeur();

    CDragDropComboBoxEx m_combo;
    CImageButtonWithStyle m_bouton_supprime;
    CImageButtonWithStyle m_bouton_nouveau;
    CImageButtonWithStyle m_bouton_reinitialise;
    CImageButtonWithStyle m_bouton_duplique;
    const Cliste_parametre_antibio* m_liste = nullptr;
    QFont m_police_grasse;
    bool m_initialise = false;
    std::function<void()> m_au_premier_affichage;
    // Kinds of change (one bit each) the editor made to the set of the
    // sample under review, waiting for Save; and that sample.
    unsigned m_natures_en_attente = 0;
    const CEchantillon_antibio* m_echantillon_en_attente = nullptr;
};
