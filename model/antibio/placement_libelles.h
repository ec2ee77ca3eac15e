#pragma once
// Where the canvas draws the texts of the discs (each disc's code or number
// and its diameter): each text goes to the place nearest its preferred one
// where it covers no text placed before it and no disc, so that an added
// disc's number does not hide a neighbour's diameter and a 16-disc plate
// stays readable; and, wherever a place that near allows it, clear of every
// ring's line, so that a text reads as inside or outside each zone.

#include <vector>

struct RectangleTexte {
    double gauche = 0, haut = 0, largeur = 0, hauteur = 0;
    // Whether the two rectangles share some area (touching edges do not).
    bool recouvre(const RectangleTexte& autre) const;
    friend bool operator==(const RectangleTexte&, const RectangleTexte&) = default;
};

// A circle drawn over the canvas: a disc or a zone's ring.
struct CercleTexte {
    double x = 0, y = 0, rayon = 0;
};

// Whether `r` covers some of the disc `c` or comes within `marge` of it.
bool couvre_disque(const RectangleTexte& r, const CercleTexte& c, double marge);
// Whether the line of ring `c` runs through `r` or within `marge` of it:
// `r` lies neither wholly inside nor wholly outside the ring.
bool traverse_anneau(const RectangleTexte& r, const CercleTexte& c, double marge);

// Where the texts may go: wholly inside `cadre`, `marge` clear of its edges,
// over none of the `obstacles` (the controls drawn over the canvas) nor of
// the `disques`, and across none of the `anneaux` where a place within the
// near reach allows it. A `cadre` without width places anywhere.
struct EspaceTextes {
    RectangleTexte cadre;
    double marge = 0;
    std::vector<RectangleTexte> obstacles;
    std::vector<CercleTexte> disques;
    std::vector<CercleTexte> anneaux;
    // How far from a disc's edge and a ring's line a text keeps (the pens'
    // width).
    double ecart_cercles = 2;
};

// Places the texts in the order given, each at its preferred rectangle
// (first brought inside the space's frame) moved by the nearest offset
// (whole steps of `pas` across and down, at most `pas_max` steps either way)
// where it stays in the space and covers none of its obstacles, discs nor
// the texts placed before it, and crosses no ring; failing that, the
// nearest such place that crosses a ring (a diameter on a ring's line reads
// better than none). In a constrained space (a frame, obstacles, discs or
// rings), a text with no place within reach looks up to three times
// farther, the same way. A text that finds no place is left out: its
// rectangle, at its preferred place inside the frame, has no width nor
// height.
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
