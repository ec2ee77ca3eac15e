#pragma once
// The colony-counter parameter-set editor and the counter document as they
// reach each other: the document's form drives the open editor (new and
// duplicated sets, switching sets, pages, a colour picked on the image), the
// editor asks the active document to count the image when colonies are to
// be picked on it and to redraw its lighting pictures. Both sides are the
// window layer's; tests put recording fakes here.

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

// The active colony-counter document, as the editor sees it.
class DocumentCompteurEditeur {
public:
    virtual ~DocumentCompteurEditeur() = default;
    // The current image has been counted.
    virtual bool image_comptee() const = 0;
    // It shows the live camera image (not an imported picture).
    virtual bool image_camera() const = 0;
    // Counts its current image and shows the count (what the Color page
    // needs before colonies are picked on the picture).
    virtual void compte_et_affiche() = 0;
    // Its form redraws the lighting pictures from the current set.
    virtual void affiche_eclairage() = 0;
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
