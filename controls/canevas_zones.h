#pragma once
// The zone canvas as the sample record uses it, below the modes' windows:
// the record shows a plate and takes its corrections through this face,
// which the zone mode's canvas answers; the drags' notifications and what the
// canvas asks of its surroundings are defined here for both.

#include "analysis/antibio/disque_antibiotique.h"
#include "model/parametre_antibio.h"
#include "platform/core/cstring.h"
#include "platform/ui/wnd.h"

#include <QImage>

#include <functional>

class CCom_Zent;
class CSimple_image_DIB;
struct BoiteDetectee;

// Notification codes of the canvas to its parent.
enum : int {
    NOTIF_ZONE_DIAMETRE = -5,        // CNotif_zone: a ring was dragged to a new radius
    NOTIF_DISQUE_DEPLACE = -6,       // CNotif_zone: a disc was dragged to a new centre
    CMD_DOUBLE_CLIC_ZONES = -7,      // double click; the image point is kept
    NOTIF_DISQUE_AJOUT_RETRAIT = -8, // CNotif_disques: a disc added or removed
};
// CMD_FIN_ACTION (-10), end of a mouse, key, zoom or button action: controls/controles_sur_image.h.

// A ring or disc drag ended: values, delivered at once to the parent.
struct CNotif_zone {
    UINT id = 0;        // the canvas's control id
    int code = 0;       // NOTIF_ZONE_DIAMETRE or NOTIF_DISQUE_DEPLACE
    int index = 0;      // disc slot
    double rayon = 0;   // new zone radius, image pixels (rings only)
    int x = 0, y = 0;   // the disc's centre, image pixels
};

// A right click added or removed a disc: the whole table after the change.
struct CNotif_disques {
    UINT id = 0;
    int code = NOTIF_DISQUE_AJOUT_RETRAIT;
    CDisque_antibiotique disques[NOMBRE_ANTIBIOTIQUES_MAX];
    int changement = 0;  // 0 added, 1 removed
    int index = 0;       // the disc concerned (its place after reordering for an addition)
};

// What the canvas asks of its surroundings; an empty function answers false.
struct EnvironnementCanevasAntibio {
    std::function<CCom_Zent*()> lien_instrument;
    std::function<bool()> modele_k40;
    std::function<bool()> editeur_antibio_ouvert;
    std::function<bool()> editeur_compteur_ouvert;
    // The lights may be switched from the canvas.
    std::function<bool()> droit_eclairage;
    // A square control-plate analysis is under way.
    std::function<bool()> etalon_carre;
    // The hourglass: the canvas is the document's own and the camera not ready.
    std::function<bool()> attente_camera;
    // A picture dropped on the canvas, imported by the canvas's own document.
    std::function<void(const CString&)> depot;
    // Editing: the user's edit right, the dish found by the live detection
    // (the 16-disc plate's rows), and the receivers of the notifications.
    std::function<bool()> droit_edition;
    std::function<BoiteDetectee()> boite;
    std::function<void(const CNotif_zone&)> sur_zone;
    std::function<void(const CNotif_disques&)> sur_disques;
};

class CanevasZones {
public:
    virtual ~CanevasZones() = default;
    // The visible child window `id` over `rect` of `parent`.
    virtual bool Create(CWnd* parent, const CRect& rect, UINT id) = 0;
    virtual QWidget* widget() const = 0;
    // Its window went with its parent's: the canvas must not delete it again.
    virtual void oublie_fenetre() = 0;
    virtual void redessine() = 0;
    virtual EnvironnementCanevasAntibio& environnement() = 0;
    virtual const CSimple_image_DIB* image() const = 0;
    virtual void definit_image(const CSimple_image_DIB* image, float champ_mm, bool analyse, bool direct) = 0;
    virtual void definit_disques(const CDisque_antibiotique* disques, int rayon_disque, int nombre) = 0;
    virtual void copie_indicateurs_disques(const CDisque_antibiotique* disques, int nombre) = 0;
    virtual void definit_textes_zone(int zone, const CString& code, int seuil_r, int seuil_s, int bas, int haut,
                                     const CString& sans_interpretation, const CString& marque) = 0;
    virtual void definit_standard(int norme) = 0;
    virtual void definit_nombre_antibiotiques(int nombre) = 0;
    // The canvas's own table of discs, which a correction brings up to date.
    virtual CDisque_antibiotique* table_disques() = 0;
    // A ring or disc drag under way is dropped (as Escape does); false when
    // there was none.
    virtual bool abandonne_deplacement() = 0;
    // Wheel notches of 120 about `point` (client).
    virtual void zoom_molette(int delta, CPoint point) = 0;
    // The 1000 x 1000 picture of the printed record (only the picture when
    // `complet` is false).
    virtual QImage dessine_bitmap(bool complet) = 0;
};
