#pragma once
// Rules of the extended list that need no window: which colours a cell takes
// from its cell, row and column records, and one step of the Tab/Enter walk
// through the cells.

#include "platform/core/types.h"

#include <initializer_list>

// A colour that was not set.
inline constexpr COLORREF k_sans_couleur = static_cast<COLORREF>(-1);

struct PaireCouleurs {
    COLORREF fond = k_sans_couleur;
    COLORREF texte = k_sans_couleur;
    bool definie() const { return fond != k_sans_couleur || texte != k_sans_couleur; }
};

// The colours of a cell: the first level (in the order given: cell, row,
// column; null = no record) with at least one colour set decides; what it
// leaves unset, and everything when no level decides, comes from `defaut`.
PaireCouleurs resout_couleurs(std::initializer_list<const PaireCouleurs*> niveaux, PaireCouleurs defaut);

// The walk of Tab and Enter through the cells: a row and a column, the
// column -1 while no walk is in progress.
struct MarcheCellules {
    int rangee = -1;
    int colonne = -1;
};

enum class PasMarche {
    editer,   // try to edit the cell at the walk's position
    sortir,   // the walk left the list: the key goes its default way
};

// Moves the walk one cell on (`avant`: forward) in a list of `rangees` rows
// and `colonnes` columns. A walk that is not in progress starts on
// `rangee_focus` (the focused row, -1 when none: the first or last row) at
// column 0.
PasMarche avance_marche(MarcheCellules& marche, int rangees, int colonnes, bool avant, int rangee_focus);
