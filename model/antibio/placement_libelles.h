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

// Places the texts in the order given, each at its preferred rectangle moved
// by the nearest offset (whole steps of `pas` across and down, at most
// `pas_max` steps either way) where it covers none of the texts placed
// before it; a text that finds no such place keeps its preferred one.
std::vector<RectangleTexte> place_textes(const std::vector<RectangleTexte>& preferes, double pas, int pas_max);

// The texts of the discs: every disc's diameter first (read as the results),
// then every code or number, each kind in the discs' order.
struct TextesDisques {
    std::vector<RectangleTexte> libelles;
    std::vector<RectangleTexte> diametres;
};
TextesDisques place_textes_disques(const TextesDisques& preferes, double pas, int pas_max);
