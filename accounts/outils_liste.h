#pragma once
// What the account and audit-trail lists do to their list view beyond the
// list control's own operations: the order in which the columns are shown,
// a picture in a cell, and the cell a click landed on.

#include "platform/ui/controls.h"

#include <functional>
#include <initializer_list>

// Shows the columns in this order (logical column numbers, left to right).
void ordonne_colonnes(CListCtrl& liste, std::initializer_list<int> ordre);
// The picture resource `image` in the cell (row, column); nothing when absent.
void pose_image(CListCtrl& liste, int rangee, int colonne, int image);
// Calls `clic`(row, column) for every click in the list; (-1, -1) for a
// click beside the rows.
void sur_clic(CListCtrl& liste, std::function<void(int rangee, int colonne)> clic);
// Fixes the list's width (it may grow with its window) and answers the width
// of its client area, which the columns are computed from.
int largeur_client_liste(CListCtrl& liste, int largeur);
// Width of the system's vertical scroll bar.
int largeur_defilement_vertical();
