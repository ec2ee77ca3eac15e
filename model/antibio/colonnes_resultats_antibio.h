#pragma once
// The column layout of the inhibition-zone results grids, shared by every
// inhibition-zone document (the widths and display positions of
// model/reglages): the width and stored position of each column a grid has,
// the order it shows them in, and the changes of its header and column menu.
//
// A details grid of K antibiotics has 2 + 3K + 6 columns; its six last
// columns take the stored entries of the six last of a full grid, so a
// shorter grid uses the stored positions of the columns it has, in their
// relative order.

#include "platform/core/cstring.h"

#include <vector>

// Index in the width table of column `colonne` of an n-column grid; -1 in
// icon mode or out of range.
int indice_largeur_antibio(int mode, int colonne, int nombre_colonnes);
// Index in the mode's position table of that column; -1 when none.
int indice_position_antibio(int mode, int colonne, int nombre_colonnes);
// The grid's columns in display order.
std::vector<int> ordre_colonnes_antibio(int mode, int nombre_colonnes);
// A width changed on the header: stored (nothing in icon mode).
void stocke_largeur_antibio(int mode, int colonne, int nombre_colonnes, int largeur);
// The header now shows the grid's columns in `ordre`: stored.
void stocke_ordre_antibio(int mode, int nombre_colonnes, const std::vector<int>& ordre);

struct ElementColonneAntibio {
    int id = 0;  // 1-based item of the menu
    CString titre;
    bool coche = false;
};
// The header's column menu: one item per column, in column order, checked
// when its stored width is not 0; none in icon mode.
std::vector<ElementColonneAntibio> menu_colonnes_antibio(int mode, const std::vector<CString>& titres);
// Item `id` chosen: a shown column gets width 0, a hidden one its built-in
// width. False when the id is not an item of the menu.
bool bascule_colonne_antibio(int mode, int nombre_colonnes, int id);
