#pragma once
// The inhibition-zone parameter-set editor and the two windows it works
// with: the active document (its rules and its settings view) drives it and
// is driven by it. The windows are the window layer's; the editor and the
// settings view meet here so that each can be built and tested alone.

#include "model/antibio/regles_antibiotiques.h"
#include "model/parametre_antibio.h"
#include "model/reglages/liste_bacteries.h"
#include "model/reglages/notifications_parametres.h"

#include <vector>

// Pages of the editor.
enum PAGE_PARAMETRE_ANTIBIO : int {
    PAGE_NORME = 0,
    PAGE_GELOSE = 1,
    PAGE_ECHANTILLON = 2,
    PAGE_ECLAIRAGE_ANTIBIO = 3,
};

// Change kinds of an inhibition-zone set (the views re-apply by kind).
enum NATURE_MODIF_ANTIBIO : int {
    MODIF_ANTIBIO_ECLAIRAGE = 0,  // lighting or background: the file only
    MODIF_ANTIBIOTIQUES = 7,
    MODIF_BACTERIE = 8,
    MODIF_DISPOSITION = 9,        // antibiotic count or disc type
    MODIF_NORME = 10,
    MODIF_DIAMETRE_DISQUE = 11,
    MODIF_GELOSE = 12,
};

// What the editor asks of the active document's settings view.
class VueReglagesAntibio {
public:
    virtual ~VueReglagesAntibio() = default;
    // Bacterium index of the document's current set from the bacteria list.
    virtual void indexe_bacterie() = 0;
    // Rule rows of the current set's antibiotics in the document's rules.
    virtual void indexe_antibiotiques() = 0;
    // Redraw its pictures of the current set.
    virtual void affiche_standard() = 0;
    virtual void affiche_milieu() = 0;
    virtual void affiche_disposition() = 0;
    virtual void affiche_eclairage() = 0;
    // The editor closes on the document's current set, saved (`confirme`)
    // or cancelled.
    virtual void fin_edition_parametre(bool confirme) { (void)confirme; }
};

// What the editor needs of the active inhibition-zone document, whose
// current set it edits.
class DocumentEditeurAntibio : public DocumentRegles {
public:
    // Chooses and checks the rules file of the current set's standard and
    // loads the bacteria list; false, after its message, when the file was
    // refused.
    virtual bool charge_liste_bacteries() = 0;
    // Loads the rules table of the current set's standard for a bacterium.
    virtual void charge_regles_antibiotiques(int bacterie_plus_un, const CString& nom_bacterie) = 0;
    // A refused rules file: the rules table and the bacteria list emptied, so
    // nothing of the former rules is offered or resolved.
    virtual void vide_regles_antibiotiques() = 0;
    virtual const std::vector<CRegle_antibiotique>& regles_antibiotiques() const = 0;
    // The document shows the camera's live image.
    virtual bool image_direct() const = 0;
    // Its settings view; none before it exists.
    virtual VueReglagesAntibio* vue_reglages_antibio() = 0;

    // The editor's own rules, for the set it edits (its copy): the table an
    // analysis uses stays that of the document's set. The same steps as the
    // four above; the rules' version goes into `parametre`.
    virtual bool charge_bacteries_edition(Cparametre_antibio& parametre)
    {
        (void)parametre;
        return charge_liste_bacteries();
    }
    virtual void charge_regles_edition(Cparametre_antibio& parametre, int bacterie_plus_un, const CString& nom)
    {
        (void)parametre;
        charge_regles_antibiotiques(bacterie_plus_un, nom);
    }
    virtual void vide_regles_edition() { vide_regles_antibiotiques(); }
    virtual const std::vector<CRegle_antibiotique>& regles_edition() const { return regles_antibiotiques(); }
    // Its own rules and the bacteria list again for its own set (the
    // editor closes, or its set was saved).
    virtual void recharge_regles() {}
};

// The editor as the settings view and the document drive it.
class EditeurParametresAntibio : public EditeurParametres<Cliste_parametre_antibio> {
public:
    // Another set of the list (the user's choice, a deletion, another
    // document activated); an index outside the list is refused.
    virtual void selectionne_parametre(int indice) = 0;
    // The edited set moved in the list.
    virtual void set_index_parametre(int indice) = 0;
    // Selects a page without redisplaying it.
    virtual void selectionne_onglet(int page) = 0;
    // A new set (default values) or a duplicate of the edited one.
    virtual void nouveau_parametre(bool duplique) = 0;
    virtual void affiche_norme() = 0;
    virtual void affiche_milieu() = 0;
    virtual void affiche_echantillon() = 0;
    virtual void affiche_eclairage() = 0;
    virtual void remplit_bacteries() = 0;
    virtual void remplit_antibiotiques() = 0;
    // The system close command (the close box, or a user who lost the
    // settings right).
    virtual void ferme_systeme() = 0;
};

// The open inhibition-zone editor of the run; none when closed.
EditeurParametresAntibio* editeur_antibio();
