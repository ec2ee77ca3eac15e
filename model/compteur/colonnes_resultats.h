#pragma once
// The column layout of the counter results lists, shared by every counter
// document (the widths and display positions of model/reglages): the order a
// list shows its columns in, the changes its header makes (drag, resize) and
// the header's column menu.

#include "platform/core/cstring.h"

#include <vector>

// Stored display positions of a mode: 34 in details mode, 21 in multi-line
// mode (also used by the icon mode, which shows the fixed columns only).
int nombre_positions(int mode);
int* positions_colonnes(int mode);

// The order array of a list with `nombre_colonnes` columns: the entry at the
// stored position of column i is i; columns not inserted are left out, the
// others keep their order.
std::vector<int> ordre_colonnes(int mode, int nombre_colonnes);

// Index in the width table of column `colonne` of a list in that mode.
int indice_largeur(int mode, int colonne);
// A column's width changed on the header: stored (nothing in icon mode).
void stocke_largeur(int mode, int colonne, int largeur);

// The stored positions after column `colonne` was dragged to stored
// position `cible`: the columns in between move one place towards its old
// one.
void deplace_colonne(int mode, int colonne, int cible);
// Details mode: the stored position a drag targets, from the order shown
// before the drop, the dragged column and its new on-screen place. Absent
// class columns have stored positions but no header item.
int cible_glissement_details(const std::vector<int>& ordre, int colonne, int nouvelle_place);

struct ElementMenuColonne {
    int id = 0;       // 1..number of positions
    int largeur = 0;  // index in the width table
    CString titre;
    bool coche = false;
};
// The header's column menu, always in the built-in order.
std::vector<ElementMenuColonne> menu_colonnes(int mode, int nombre_colonnes, bool robot);
// The item chosen: a shown column is hidden (width 0), a hidden one gets its
// built-in width back. False when the id is not an item of the menu.
bool bascule_colonne(int mode, int nombre_colonnes, bool robot, int id);
