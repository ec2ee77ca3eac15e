#pragma once
// Where the fields of a PDF page write their texts. A field keeps its
// template frame while its text fits; a text wider than its frame takes the
// free room of its line: to the right up to the next object (or the edge of
// the box it sits in), then to the left down to the end of the text before
// it; when even that is too narrow, its font is made smaller, down to three
// quarters. What still does not fit is cut by the field itself. A box whose
// fields are all blank is not drawn.

#include <optional>
#include <vector>

// An object of the page as the layout sees it, in inches.
struct ObjetLigne {
    double gauche = 0, haut = 0, droite = 0, bas = 0;
    bool champ = false;        // a text field (the others only take room)
    bool boite = false;        // a box: the fields inside stay inside it
    double largeur_texte = 0;  // a field's measured text; 0: blank
    int alignement = 0;        // a field's: 0 left, 1 centred, 2 right
};

// The space kept between two texts, in inches.
inline constexpr double ECART_TEXTES = 0.05;

// The smallest font a text is shrunk to, as a share of its template size.
inline constexpr double ECHELLE_TEXTE_MIN = 0.75;

struct PlaceChamp {
    double gauche = 0, droite = 0;
    double echelle = 1;  // of the font size
    friend bool operator==(const PlaceChamp&, const PlaceChamp&) = default;
};

// For each object: the left and right edges its text is written between when
// they differ from its frame (only a field whose text does not fit).
std::vector<std::optional<PlaceChamp>> places_champs(const std::vector<ObjetLigne>& objets);

// For each object: true for a box holding fields that are all blank.
std::vector<bool> boites_vides(const std::vector<ObjetLigne>& objets);
