#pragma once
// The counter canvas as the sample record uses it, below the modes' windows:
// the record shows a plate, its marks and its outline and takes the user's
// corrections through this face, which the counter mode's canvas answers;
// the codes and colony records the canvas sends its parent are defined here
// for both.

#include "controls/controles_sur_image.h"
#include "model/exclusions_canevas.h"
#include "model/liste_colonies.h"
#include "model/mire.h"
#include "platform/ui/wnd.h"

#include <QImage>

class Cparametre;
class CSimple_image_DIB;

// Codes the canvas sends its parent (command id: the canvas's control id).
enum : int {
    CMD_MIRE_MODIFIEE = -1,
    CMD_EXCLUSION_FERMEE = -3,
    CMD_EXCLUSION_ANNULEE = -4,
    NOTIF_COLONIE_AJOUTEE = -5,
    NOTIF_COLONIE_SUPPRIMEE = -6,
    NOTIF_COLONIE_RESTAUREE = -7,
    CMD_DOUBLE_CLIC = -8,
};
// CMD_FIN_ACTION (-10) after each action (controls/controles_sur_image.h).

// One colony mark added, removed or restored by hand. The canvas hands it
// to its parent during the call and destroys it afterwards.
struct CNotif_colonie {
    CWnd* window = nullptr;
    UINT id = 0;
    int code = 0;
    int categorie = 0;
    BYTE compte = 0;
};

// A parent window that takes the canvas's colony records.
class RecepteurNotifColonie {
public:
    virtual ~RecepteurNotifColonie() = default;
    virtual void OnNotifColonie(const CNotif_colonie& notif) = 0;
};

class CanevasColonies {
public:
    virtual ~CanevasColonies() = default;
    // The visible child window `id` of `parent` over `rect`.
    virtual bool Create(CWnd* parent, UINT id, const CRect& rect) = 0;
    virtual QWidget* widget() const = 0;
    virtual void redessine() = 0;

    // ---- what the record gives
    // The picture shown: the result (marks) of a count on `image`, counted
    // from `image_a` and `image_b`, or the plain picture.
    virtual void definit_image(CSimple_image_DIB* image, float largeur_mm, bool resultat, bool camera,
                               bool vue_normale, CSimple_image_DIB* image_a, CSimple_image_DIB* image_b) = 0;
    virtual void definit_mire(const CMire& mire) = 0;
    // The record's lists, which the user's corrections change in place.
    virtual void definit_listes(CListe_colonies* detectees, CListe_colonies* ajoutees,
                                CListe_colonies* supprimees) = 0;
    // The exclusion polygons, read and changed through their commands.
    virtual void definit_exclusions(ExclusionsCanevas* exclusions) = 0;
    virtual void definit_droit_edition(bool droit) = 0;
    // The count legend of the parameter set: categories, colours and names.
    virtual void definit_legende(const Cparametre& p) = 0;
    virtual void affiche_categorie(int indice, bool visible) = 0;
    // Counts for the legend, then a repaint.
    virtual void definit_totaux(int total, float concentration) = 0;

    // ---- what the record reads and does
    virtual const CMire& mire() const = 0;
    virtual CPoint point_double_clic() const = 0;
    // The marks of a count are shown.
    virtual bool resultat() const = 0;
    // An exclusion polygon is being drawn (Escape through OnChar drops it).
    virtual bool dessin_exclusion() const = 0;
    virtual void commence_exclusion() = 0;
    virtual void OnChar(int touche) = 0;
    // Wheel delta (120 a step) at a client point.
    virtual void zoom_molette(int delta, CPoint point) = 0;
    // The picture drawn into a new side x side picture, whole image, no
    // controls (the printed record's); null picture on failure.
    virtual QImage dessine_bitmap(bool marques, int cote = 1000) = 0;
};
