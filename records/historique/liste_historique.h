#pragma once
// The list set-up both history dialogs share: centred columns whose headers
// the user may drag into another order, one click selects a whole row.

#include "platform/ui/controls.h"

#include <initializer_list>

struct ColonneHistorique {
    int titre;   // string id
    int largeur; // pixels
};

void prepare_liste_historique(CListCtrl& liste, std::initializer_list<ColonneHistorique> colonnes);
// Once the rows are in: every column but the last (the free text) as wide
// as its title and texts, and the list as wide as its columns.
void ajuste_liste_historique(CListCtrl& liste);
// The title of column `colonne` in the list's own order.
CString titre_colonne(CListCtrl& liste, int colonne);
