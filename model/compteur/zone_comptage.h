#pragma once
// The counting zone of a colony-counter plate: where the engine counts, kept
// as the document's dish outline. Its placement for each inoculation type
// (with the spiral ring tables), the magnification of the camera's zoom
// window and the zone radius the camera is given. Plain functions of the set,
// the picture's size and the remembered zone.

#include "model/mire.h"

#include <optional>

class Cparametre;

// The zone remembered across pictures (INI "X/Y coord. of ROI center",
// "X/Y coord. of ROI size"): centre offset from the picture's centre in
// pixels of a reference picture, size in hundredths of a millimetre.
struct ZoneMemorisee {
    int centre_x = 0;
    int centre_y = 0;
    int taille_x = 0;
    int taille_y = 0;
};

// What the placement reads besides the set.
struct ImageZone {
    int hauteur = 0;           // displayed picture's height in pixels (pictures are square)
    float largeur_mm = 0;      // its width in mm
};

// The spiral ring radii in mm of the plater code and plating mode: small
// dishes (below 130 mm) get 7, large ones 7 to 14. Code 5 with a plating
// mode other than 0 and 2 keeps what the tables last held (zeros at first).
struct AnneauxSpirale {
    float rayons[NOMBRE_RAYONS_MIRE] = {};
    int nombre = 0;
};
AnneauxSpirale anneaux_spirale(int code_etaleur, int mode_depot, bool grande_boite);
// Back to the tables' state at program start (tests).
void reinitialise_anneaux_spirale();
// The rings of a set (its plater code, plating mode and dish), from the
// tables as anneaux_spirale leaves them.
AnneauxSpirale anneaux_spirale_parametre(const Cparametre& parametre);
// The ring radii in mm of a recorded plate's spiral grid, from its set's
// plater code and plating mode: a dish below 130 mm, or one imaged on a
// field below 100 mm, takes the small table. Unlike anneaux_spirale it keeps
// no state: a plater and mode without radii (code 5 in mode 1, codes above
// 5) give none.
AnneauxSpirale rayons_grille_spirale(const Cparametre& parametre, float champ_mm);

// Places the outline for the set's inoculation type. `largeur_reference` is
// the width of the picture the outline was placed on; `redimensionne` sizes
// the zone from the set, otherwise from the remembered size; `centre` puts it
// in the middle. A zone that would leave the picture returns to its centre.
// A spiral zone takes its rings from `anneaux` when given (a batch takes
// them once, before its lanes start: the tables they come from are one for
// the whole program), else from the tables now.
void place_zone_comptage(CMire& mire, ZoneMemorisee& memoire, const Cparametre& parametre, ImageZone image,
                         int largeur_reference, bool redimensionne, bool centre,
                         const AnneauxSpirale* anneaux = nullptr);

// What the camera helpers read of the instrument and the dish detection.
struct InstrumentZone {
    bool k40 = false;
    int zoom_x = 0, zoom_y = 0;                 // INI "ZoomX", "ZoomY"
    std::optional<double> diametre_mesure;      // mm, when the detection measured a dish
};

// Magnification of the camera's zoom window (1 for an imported picture of
// most sets).
float determine_ratio_image(const Cparametre& parametre, const InstrumentZone& instrument, bool direct);

// The zone radius in pixels handed to the camera; `largeur` stands for types
// without a zone.
int rayon_zone_camera(const Cparametre& parametre, const InstrumentZone& instrument, ImageZone image, int largeur);
