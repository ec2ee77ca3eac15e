#pragma once
// CDialog_echantillon_compteur: the record of one recorded colony-counter
// sample ("Enumeration record"). It shows the plate with its marks on the
// counter canvas, the counts, classes and concentrations, and lets the user
// correct a working copy of the record (sensitivity and debris with a
// recount by the dialog's own engine, forced counts, dilution, marks,
// outline and exclusions on the canvas), walk to the other records of the
// results list with the arrow and page keys, restore a deleted record,
// export its pictures and see its history. The session's record changes
// only when the dialog keeps the copy, through the model's traced edit with
// its history and lines; Cancel drops the copy.

#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "controls/canevas_colonies.h"
#include "controls/list_ctrl_ex.h"
#include "counter/dialogue_echantillon.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/compteur/edition_session_compteur.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/exclusions_canevas.h"
#include "platform/ui/dialog.h"
#include "records/dialogue_echantillon_ouvert.h"
#include "records/historique/hotes_historique.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "records/dialogue_echantillon_ouvert.h"

class DocumentFicheCompteur;
class CDialog_parametre;
class CReglages_application;
class LiaisonEditeurParametre;
class CResultats_compteur;
class CSession_compteur;
class HoteSession;
struct ServicesRapport;

// The dialog's accelerator table (Ctrl+keypad 0 and 9).
inline constexpr int TABLE_ACCELERATEURS_ECHANTILLON = 2527;


// Where the canvas and the other controls go for a client size: the canvas
// keeps square, taking what the margins measured after initialisation leave.
struct DispositionEchantillon {
    int cote = 0;        // the canvas's side
    int croissance = 0;  // side minus the side before
};
DispositionEchantillon dispose_echantillon(CSize client, CPoint coin_image, CSize marges, int cote_actuel);

class CDialog_echantillon_compteur : public CDialog,
                                     public DialogueEchantillonCompteur,
                                     public RecepteurNotifColonie,
                                     public ParentHistorique {
public:
    explicit CDialog_echantillon_compteur(CResultats_compteur& liste);
    ~CDialog_echantillon_compteur() override;

    // ---- what the results list uses
    bool charge_echantillon(const CEchantillon_compteur& echantillon) override;
    INT_PTR DoModal() override;
    bool modifie() const override;
    void imprime() override;
    void exporte_pdf() override;
    void construit_pdf(const CString& nom, int nombre_echantillons) override;

    // ---- the record
    bool OnInitDialog() override;
    void affiche_echantillon();
    void libere_echantillon();
    // Record navigation for VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT; false when the
    // key is not taken (it goes to the focused control).
    bool navigue(int touche);
    bool editable() const;

    // ---- corrections and counts
    void recompte();
    void recompte_et_affiche();
    void actualise_comptes();
    // The corrections are the record's own operations; the dialog shows them.
    void force_compte(int total, bool repartition);
    // False, the user told, for a count beyond what the record's picture
    // can hold.
    bool compte_recevable(int compte, const CString& tape, int actuel);
    // The typed values judged whole, when the field is left or the record
    // kept (OK, REVIEW, the move to another record), never key by key: the
    // count (empty: automatic again), the sensitivity, the debris size and
    // the dilution. A refused one is
    // told, the field shows the record's previous value again and the
    // answer is false: the dialog stays open and nothing is written.
    bool prend_saisies();
    bool prend_nombre_tape();
    bool prend_dilution_tapee();
    bool prend_sensibilite_tapee();
    bool prend_debris_tape();
    void montre_compte_force();
    void repartit_compte_force();
    // End of an edit of the class list's count column: true keeps the text.
    bool fin_edition_classe(int rangee, const CString& texte, bool accepte);
    void OnNotifColonie(const CNotif_colonie& notif) override;

    // ---- history (also what the history dialog reaches)
    bool ajoute_historique(bool commentaire, const CString& texte) override;
    const std::vector<CEntree_historique>& historique_courant() const override;
    int nombre_historique_courant() const override;
    bool droit_edition() const override;

    // ---- review (buttons shown and enabled) and the number's justification
    void actualise_boutons_revision();
    bool verifie_numero();
    bool numero_justifie();
    bool valide_bdd();
    // What went wrong with a LIMS row: its cause, and the box that tells it.
    struct EchecLims {
        CString cause;
        int titre = 0;
        unsigned icone = 0;
    };
    // The record's values into its LIMS row; false, with what went wrong in
    // `echec`, when the row was not written. Shows nothing: the caller writes
    // the row's line first, then tells the user.
    bool ecrit_validation(CReglages_application& reglages, EchecLims& echec);
    void OnRevise(bool signe);
    void OnSigne(bool approbation);
    void OnSortieNumero();

    // ---- the record's own parameter set in the counter editor
    // "Parameters": opens the editor on the record's set, or brings the open
    // one to the front.
    void OnParametres();
    // The editor closes; `applique`: its changes are to be applied (the
    // editor itself always restores the set and passes false).
    void sur_fermeture_parametre(bool applique);

    // ---- handlers
    void OnOK() override;
    void OnCancel() override { OnAnnule(); }
    void OnAnnule();
    void OnRestaure();
    void OnHistorique();
    void OnExporteImage();
    void OnForce(int total);
    void OnForceSuivant(int total);
    void OnCurseurSensibilite();
    void OnPasSensibilite(int pas);

    void OnCurseurDebris();
    void OnPasDebris(int pas);
    // The sensitivity's or the debris size's field (`id`) left.
    void OnSortieReglage(int id);
    void OnDilution(bool selection);
    void OnSortieNombre();
    void OnMireModifiee();
    void OnExclusion();
    void OnFinAction();
    void OnDoubleClicImage();
    void OnSize(int cx, int cy);
    // The column of controls as tall as the screen lets it be.
    void ajuste_colonne();

    // The working copy shown; the session's record it is a copy of (null:
    // none) and that record's place in the session.
    CEchantillon_compteur* echantillon() const { return m_echantillon; }
    const CEchantillon_compteur* enregistre() const;
    int indice() const { return m_indice; }
    const CEchantillon_compteur* reference() const { return m_echantillon_reference.get(); }
    CanevasColonies& canvas() { return m_fenetre_image; }
    const std::vector<CString>& noms_classes() const { return m_noms_classes; }

    // Told when the window opens (true) and closes (false): the application
    // routes the navigation keys to the open record dialog.
    std::function<void(bool ouvert)> m_sur_ouverture;
    CString m_commentaire_numero;

protected:
    void create_window(QWidget* parent) override;

private:
    void prend_reference(const CEchantillon_compteur& echantillon);
    template <class, class>
    friend class NavigationSession;
    // The session export's step to `prochain`; false when its picture
    // cannot be read.
    bool montre_pour_export(const CEchantillon_compteur& prochain);
    DocumentFicheCompteur* document() const;
    // The record's print and PDF: what the outputs reach of the application,
    // the window built hidden when the results list asks without showing
    // the dialog, and the number and comment edits read into the record.
    ServicesRapport services_rapport() const;
    bool cree_fenetre_cachee();
    void detruit_fenetre_cachee();
    void lit_editions();
    void sortie_echantillon(bool pdf);
    HoteSession* hote() const;
    bool droit_reglages() const;
    void definit_images_canvas();
    // A debris size from the trackbar's steps or the field: the record's,
    // the trackbar following, the record counted again.
    void applique_debris(float mm);
    void remplit_classes();
    void applique_activation();
    void active(int id, bool actif);
    void montre(int id, bool visible);
    void apres_modification();
    void ferme();
    CString utilisateur() const;

    // What the dialog keeps of its copy, through the model: the changes
    // since the reference as history entries and lines. False: nothing
    // kept (the lines could not be written), the record as it was.
    bool garde_copie();
    // After a traced edit of the record: the copy and the reference take
    // what it now holds (`tout`), or only its history.
    void suit_enregistre(bool tout);
    // The working copy becomes `enregistre`, its exclusion polygons its own.
    void copie_de(const CEchantillon_compteur& enregistre);
    const CSession_compteur* session() const;
    // The model's traced edits of the session's records.
    std::optional<EditionSessionCompteur> edition() const;

    CResultats_compteur& m_liste_resultats;
    // The working copy (m_copie) the dialog shows and edits; the session
    // record's place; whether a change was kept since the record was loaded.
    std::unique_ptr<CEchantillon_compteur> m_copie;
    CEchantillon_compteur* m_echantillon = nullptr;
    int m_indice = -1;
    int m_largeur_enregistree = 0;
    bool m_garde = false;
    std::unique_ptr<CEchantillon_compteur> m_echantillon_reference;
    std::unique_ptr<CanevasColonies> m_canevas;
    CanevasColonies& m_fenetre_image;
    std::unique_ptr<CSimple_image_DIB> m_image_a;
    std::unique_ptr<CSimple_image_DIB> m_image_b;
    std::unique_ptr<CSimple_image_DIB> m_image_travail;
    std::unique_ptr<CComptage_colonies> m_comptage;
    std::unique_ptr<CZones_liste_exclusions> m_zones_exclues;
    // The canvas's commands over the working copy's polygons.
    std::unique_ptr<ExclusionsListe> m_exclusions_copie;
    CListCtrlEx m_liste_classes;
    std::unique_ptr<CEdit> m_edition_classe;
    std::vector<CString> m_noms_classes;
    CSize m_taille_initiale;
    CPoint m_coin_image;
    CSize m_marges_image;
    CSize m_taille_client;
    // Set while the controls are filled from the record: their change
    // notifications are not the user's.
    bool m_remplissage = false;
    QMetaObject::Connection m_connexion_dilution;
    // The user typed in the comment field since the record was shown: only
    // then is a changed comment the user's own change, with its entry.
    bool m_commentaire_tape = false;
    CString m_dilution_signalee;  // the dilution text the user knows of: told, or the record's own
    CTauxDilution m_dilution_prise;  // the record's rate before the typing: what a refused text gives back
    // Set while a typed value is judged: the focus its box takes is not the
    // user leaving the field.
    bool m_jugement = false;
    bool m_ouvert = false;
    // Set while validation moves on: the visit's history is written.
    bool m_sans_historique = false;
    // The edit right when the record was loaded: its edits are then asked
    // to be kept even once another program took the right away.
    bool m_droit_au_chargement = false;
    std::unique_ptr<QObject> m_filtre;
    // The editor on the record's set and its link; the copy of the set
    // taken when the editor was opened or rebound.
    Cparametre m_parametre_reference;
    std::unique_ptr<LiaisonEditeurParametre> m_liaison_parametre;
    std::unique_ptr<CDialog_parametre> m_dialogue_parametre;
    // A closed editor, kept hidden until the click that closed it is over;
    // the context of that deferred deletion goes with the dialog.
    std::unique_ptr<CDialog_parametre> m_parametre_ferme;
    std::unique_ptr<QObject> m_contexte_parametre;
};
