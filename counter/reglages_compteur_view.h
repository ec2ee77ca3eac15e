#pragma once
// CReglagesCompteurView: the settings form in the right-hand pane of the
// counter frame (dialog 1013). The user types the sample's number, dilution
// and comment, adjusts the counting parameters of the current set (a typed
// value applied when its field is left, a button or slider at once; each
// audited, saved and followed by a recount), counts the plate with COUNT and
// records it with SAVE.
// The view keeps no result of its own: it reads and writes the document and
// its working sample.

#include "counter/vue_reglages_compteur.h"
#include "model/compteur/flux_comptage.h"
#include "model/reglages/editeur_compteur.h"
#include "controls/drag_drop_combo.h"
#include "counter/compteur_doc.h"
#include "counter/disposition_reglages.h"
#include "parameters/couleurs/color_lab.h"
#include "platform/ui/doc.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <memory>

class CComboBox;
class CZones_liste_exclusions;
struct ReglageLims;
struct EffetEnsemenceur;
class CEdit;
class CSliderCtrl;
class QLineEdit;

// The engine's worker reports the end of a count (no arguments).
inline constexpr UINT WM_RECALCULE_RESULTATS = 0x0400 + 40;

// The periodic camera-rate trace. A typed counting parameter is applied
// when its field is left (or Enter typed in it), never on a pause.
enum : UINT_PTR {
    TIMER_DEBIT_CAMERA = 7,
};
inline constexpr UINT PERIODE_DEBIT_CAMERA_MS = 100000;

// Kinds of change of a parameter set announced with hint 5 (the editor's).
inline constexpr unsigned MODIF_PARAMETRE_MAX = 10;

class CReglagesCompteurView : public CFormView, public VueReglagesCompteur {
public:
    CReglagesCompteurView();
    ~CReglagesCompteurView() override;

    // The field left, COUNT, SAVE and the forced count tell a typed
    // dilution that is no rate (the rate before the typing then kept and
    // shown again) or gives no concentration, once for a text.
    void signale_dilution_saisie();

    void Create(QWidget* parent) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object) override;
    // The set list's notifications (the document hands them here).
    void maj_parametres(NotificationParametre notification);
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;

    CCompteurDoc* GetDocument() const;

    // ---- COUNT and SAVE
    void OnBnClickedCount();
    void compte_et_affiche() override;
    void affiche_eclairage() override;
    // What the image view asks after a correction on the canvas.
    void resultats_modifies() override { calcule_resultats(); }
    void active() override;
    void focus_apres_action() override;
    void suit_apercu(bool apercu) override;
    // Counts the working picture; the engine reuses what it prepared for the
    // same picture, outline and medium.
    void lance_comptage();
    void reapplique_corrections();
    void calcule_resultats();
    // A shown count counted again when another set is chosen (`complet`:
    // its counting zone was placed again).
    void recompte_apercu(bool complet);
    void OnBnClickedSave();
    // False when the sample number was refused (nothing recorded).
    bool enregistre_resultat();
    void definit_bouton_defaut(int id);
    // WM_USER + 40: a count of the engine's worker ended.
    void OnRecalculeResultats();

    // ---- the parameter-set side (parametres_formulaire.cpp)
    // The preset combo: "< Add... >", then the list's sets (a lock on those
    // the user may not change); the document's set selected.
    void remplit_liste_parametres();
    // Makes the set the document's current one; true when the counting
    // area was placed again.
    bool selectionne_parametre(const Cparametre* parametre);
    // The instrument's lights and background from the current set.
    void applique_eclairage(bool force);
    // Enables the form's controls by the rights and the current set.
    void applique_droits();
    void sur_selection_preset();
    void sur_deplacement_preset();
    void sur_ajout_parametre(bool duplique);
    void sur_changer(int onglet);
    void sur_suppression_parametre();
    void sur_reinitialisation_parametres();
    // The bitmap a picture control shows (0: none).
    int image_affichee(int id) const;

    // ---- the sample-number field (saisie_numero.cpp)
    void sur_numero_modifie();
    void sur_numero_quitte();
    bool lit_code_barre(const CString& texte);
    void lit_message_ensemenceur(const CString& texte, bool utf8);
    void signale_parametre_special_ajoute();
    void applique_effet_ensemenceur(const Cparametre* gyrello, const EffetEnsemenceur& effet, const CString& nom_demande);
    // The LIMS row of the sample's number chooses the set, the volume and
    // the dilution (semi-automatic and robot modes). `du_robot`: the number
    // is the robot link's.
    void reglage_depuis_bdd(bool du_robot = false);
    void applique_reglage_lims(const ReglageLims& reglage);
    void montre_dilution(const CString& texte);

    // ---- the form
    void sur_modif_param(int nature);
    // Its steps: the display, the counting area, the camera, the recount.
    void montre_modif_affichage(int nature, const Cparametre& parametre);
    void replace_zone_apres_modif(bool ensemencement);
    void reconfigure_apres_modif(bool milieu, const Cparametre& parametre);
    void recompte_apres_modif(bool diametre);
    // Steps of choosing a set.
    void place_zone_parametre(const Cparametre& parametre, bool premier);
    // The set list's hints, one step each.
    void sur_parametre_ajoute(int n);
    void sur_parametre_supprime(int n);
    void sur_parametre_renomme(int n);
    void applique_droits_reglages(const Cparametre& parametre, bool reglages);
    // Steps of the form's set-up.
    void installe_filtre_entree();
    void connecte_parametres();
    void connecte_comptage();
    void lie_document(CCompteurDoc& document);
    void montre_bulles_et_titres();
    void regle_curseurs();
    void applique_mode_fonctionnement(CCompteurDoc& doc);
    // Enter in the form: the default button acts (after its focus test).
    void sur_entree();

    // The typed sample number becomes the working sample's, checked by the
    // document; a refused one becomes "??????", selected in its edit.
    bool test_numero();
    void refuse_numero();
    // The list's set `indice` becomes the current one and is shown.
    void selectionne_parametre(int indice);
    // The captions of SAVE and COUNT (strings) of a working mode.
    void legendes_boutons(int texte_enregistrer, int texte_compter);

private:
    HoteCompteur& hote() const;
    const Cparametre* parametre_courant() const;
    // The current set's values into the counting-parameter controls.
    void affiche_parametres();
    void active_limites();
    void charge_dilutions();
    void enregistre_dilutions();
    void selectionne_dilution(const CString& texte);
    // Hint 0 and 9: the proposed number, the comment, the dilution.
    void affiche_identification(bool avec_dilution);
    bool test_focus(int bouton);
    void sur_sensibilite();
    void sur_debris();
    void sur_case_limites();
    void sur_dilution(bool selection);
    void sur_plus_moins(int id);
    void sur_curseur(int id);
    // A field left (or Enter in it): one number is applied to the set; any
    // other text is told, the field showing the set's value again. False then.
    bool juge_champ(int id);
    // The field's number applied to the set as one traced change; refused
    // by the trail, the field shows the set's value again.
    void applique_champ(int id);
    void journal_robot(const CString& texte) const;
    int mode_fonctionnement() const;
    bool modele_k40() const;
    bool spirale_refusee() const;
    // The count's totals on the canvas.
    void montre_totaux();
    // COUNT through the counter's workflow; `complet` makes the working
    // pictures from the shown one first (compte_et_affiche).
    void compte(bool complet);
    // The recount an occasion of the form asks (decide_recompte).
    void recompte(EtatRecompte etat);
    // Who changes the sets, for their model's commands.
    ContexteParametres contexte_parametres();
    // Those of the set list's notifications other than a modification.
    void sur_maj_parametre(NotificationParametre notification);
    // The combo's current item back on the document's set.
    void reselectionne_preset();
    // Selection and recount of the set at `indice` (hints 2, 3, 6, 11).
    void choisit_parametre(int indice);
    void affiche_images();
    void affiche_couleurs();
    void montre_image(int id, int image);
    void active_controle(int id, bool actif);
    // The document's index follows its set after a change of the list.
    void recale_indice();
    // The lighting reminder of a new set (instrument link other than USB).
    void rappel_eclairage_parametre(const Cparametre* parametre);
    bool droit_reglages() const;
    // A LIMS message: the daily trace file in the robot chain, else a box.
    void signale_bdd(int titre, const CString& texte, unsigned icone);

    CEdit* edit(int id) const;
    CSliderCtrl* curseur(int id) const;
    CComboBox* combo(int id) const;
    QLineEdit* edit_dilution() const;

    HoteCompteur* m_hote = nullptr;
    // The session's exclusion zones as the engine reads them; the engine
    // keeps this view between a count and the results computed after it.
    std::unique_ptr<CZones_liste_exclusions> m_exclusions;
    int m_bouton_defaut = 0;
    bool m_initialise = false;
    // Controls written by the view itself do not move the trackbars.
    bool m_ecriture_interne = false;
    // A value set by the plus and minus buttons or a slider: applied at once.
    bool m_par_bouton = false;
    DispositionReglages m_disposition;
    CDragDropComboBoxEx m_presets;
    CColorLab m_couleurs;
    std::map<int, int> m_images;
    // The sample-number edit's limit is the form's own (50 characters).
    bool m_limite_numero = false;
    // The typed dilution last told as giving no concentration.
    CString m_dilution_signalee;
    // The working sample's rate when the user started typing a dilution.
    std::optional<CTauxDilution> m_dilution_avant_saisie;
    bool m_juge_dilution = false;
    QMetaObject::Connection m_connexion_dilution;
};
