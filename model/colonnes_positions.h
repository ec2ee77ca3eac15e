#pragma once
// The stored display positions of a results list's columns (one entry per
// column index, a permutation), shared by the lists of both modes: the order
// they give and the changes a header drag makes to them.

#include <vector>

// Column indices in display order: the column stored at position p comes
// p-th. Entries out of range are left out.
std::vector<int> ordre_positions(const int* positions, int nombre);

// Column `colonne` taken out of its stored position and put at `cible`: the
// columns in between move one place towards its old one.
void deplace_position(int* positions, int nombre, int colonne, int cible);

// The columns `colonnes` (stored indices) now shown in this order: they take
// the positions they held between them in that order; every other entry
// keeps its position.
void reordonne_positions(int* positions, int nombre, const std::vector<int>& colonnes);
