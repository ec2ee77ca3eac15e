#pragma once
// COUNT's location of the dish outline on the working picture by the
// engine, for each inoculation type: the dish edges of a spread or spiral
// plate, the support of a film, membrane or medium pad, the square of a
// Sanita-kun sheet. On the K40 the instrument frames the dish and its
// measured diameter guides the search.

#include <optional>

class CComptage_colonies;
class CEchantillon_compteur;
class CMire;
class CSimple_image_DIB;

// What the location reads.
struct EntreeLocalisation {
    const CSimple_image_DIB* image = nullptr;    // working picture A
    const CSimple_image_DIB* image_b = nullptr;  // working picture B, or null
    int type_ensemencement = 0;                  // the current set's
    bool modele_k40 = false;
};

// Moves `mire` onto the dish the engine finds in the picture; the counted
// sample gives the set copy and the scale (nothing without a scale or a
// picture, or when no support is found). On the K40 `diametre_mesure` is
// the dish measured, and becomes the one the fit found.
void localise_mire(CComptage_colonies& moteur, CMire& mire, std::optional<double>& diametre_mesure,
                   const CEchantillon_compteur& echantillon, const EntreeLocalisation& entree);
