#pragma once
// The colony-counter parameter-set editor and the counter document's
// settings view as they reach each other: the view drives the open editor
// (new and duplicated sets, switching sets, pages, a colour picked on the
// image), the editor asks the active document's view to count the image
// when colonies are to be picked on it and to redraw its lighting pictures.
// Both windows are the window layer's; tests put recording fakes here.

#include "model/reglages/notifications_parametres.h"
#include "platform/core/types.h"

class Cliste_parametre;

// Change kinds of a colony-counter set, passed with every commit of the
// editor (the settings views re-apply by kind).
enum NATURE_MODIF_PARAMETRE : int {
    MODIF_ECLAIRAGE = 0,   // lighting or background: the file only
    MODIF_LIMITES = 1,     // the CFU limits
    MODIF_VOLUME = 2,
    MODIF_MARQUAGE = 3,
    MODIF_COULEURS = 4,
    MODIF_AFFICHAGE = 6,
    MODIF_DIAMETRE = 7,
    MODIF_CAMERA = 8,      // the camera's framing
    MODIF_ENSEMENCEMENT = 9,
    MODIF_MILIEU = 10,
};

// The settings view of a colony-counter document.
class VueReglagesCompteur {
public:
    virtual ~VueReglagesCompteur() = default;
    // Counts the document's current image and redraws the results.
    virtual void compte_et_affiche() = 0;
    // Redraws its lighting pictures from the current set.
    virtual void affiche_eclairage() = 0;
    // What the image view asks after a correction on the canvas: the
    // working sample's results changed (its hint 7); become the frame's
    // active view; put the focus where the user goes on (the default button
    // when a sample number is proposed, else the sample-number edit).
    virtual void resultats_modifies() {}
    virtual void active() {}
    virtual void focus_apres_action() {}
    // The document entered or left preview: what Enter does next (record a
    // previewed count, or count) and where the focus goes.
    virtual void suit_apercu(bool /*apercu*/) {}
};

// The active colony-counter document, as the editor sees it.
class DocumentCompteurEditeur {
public:
    virtual ~DocumentCompteurEditeur() = default;
    // The current image has been counted.
    virtual bool image_comptee() const = 0;
    // It shows the live camera image (not an imported picture).
    virtual bool image_camera() const = 0;
    virtual VueReglagesCompteur* vue_reglages() = 0;
};

// The editor window of the colony-counter mode, as its openers and the
// documents use it once it is open.
class EditeurParametresCompteur : public EditeurParametres<Cliste_parametre> {
public:
    virtual void nouveau_parametre(bool duplique) = 0;
    virtual void selectionne_parametre(int indice) = 0;
    virtual void set_index_parametre(int indice) = 0;
    virtual void selectionne_onglet(int page) = 0;
    virtual void affiche_parametre() = 0;
    // Redisplays the lighting page (instrument state, image source).
    virtual void affiche_eclairage() = 0;
    // A colour picked by a double click on a colony of the image.
    virtual void sur_couleur_image(COLORREF couleur) = 0;
    virtual bool mode_creation() const = 0;
    // The close box (the user lost the settings right): Save or Cancel as
    // the editor's own close decides.
    virtual void ferme_fenetre() {}
};

// The open colony-counter editor, when there is one.
EditeurParametresCompteur* editeur_compteur_ouvert();
