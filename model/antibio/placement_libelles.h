#pragma once
// Where the canvas draws the texts of the discs (each disc's code or number
// and its diameter): each text goes to the place nearest its preferred one
// where it covers no text placed before it, so that an added disc's number
// does not hide a neighbour's diameter and a 16-disc plate stays readable.

#include <vector>

struct RectangleTexte {
    double gauche = 0, haut = 0, largeur = 0, hauteur = 0;
    // Whether the two rectangles share some area (touching edges do not).
    bool recouvre(const RectangleTexte& autre) const;
    friend bool operator==(const RectangleTexte&, const RectangleTexte&) = default;
};

// Where the texts may go: wholly inside `cadre`, `marge` clear of its edges,
// over none of the `obstacles` (the controls drawn over the canvas). A
// `cadre` without width places anywhere.
struct EspaceTextes {
    RectangleTexte cadre;
    double marge = 0;
    std::vector<RectangleTexte> obstacles;
};

// Places the texts in the order given, each at its preferred rectangle
// (first brought inside the space's frame) moved by the nearest offset
// (whole steps of `pas` across and down, at most `pas_max` steps either way)
// where it stays in the space and covers none of its obstacles nor the texts
// placed before it. In a space with a frame or obstacles, a text with no
// such place within reach looks up to three times farther. A text that
// finds no place is left out: its rectangle, at its preferred place inside
// the frame, has no width nor height.
std::vector<RectangleTexte> place_textes(const std::vector<RectangleTexte>& preferes, double pas, int pas_max,
                                         const EspaceTextes& espace = {});

// The texts of the discs: every disc's diameter first (read as the results),
// then every code or number, each kind in the discs' order.
struct TextesDisques {
    std::vector<RectangleTexte> libelles;
    std::vector<RectangleTexte> diametres;
};
TextesDisques place_textes_disques(const TextesDisques& preferes, double pas, int pas_max,
                                   const EspaceTextes& espace = {});
