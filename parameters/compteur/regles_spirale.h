#pragma once
// What the spiral volumes dialog offers and shows, by dish size, plater and
// deposition mode: the modes and volumes of each plater, the names of the
// counting areas, which volumes may be typed, the grid factors and the
// diagram of the grid.
// Platers and deposition modes are the engine's named codes.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/cstring.h"

#include <vector>

// Plater code <-> its place in the plater list (another plater has none: -1).
int index_ensemenceur(int code);
int code_ensemenceur(int index);
// Modes a plater offers, in the list's order.
std::vector<int> modes_offerts(int code);
// Dispensed volumes (uL) offered; `secteurs` is the area count.
std::vector<int> volumes_offerts(int code, int mode, int secteurs);
// A volume may be typed, not only chosen.
bool saisie_volume_permise(int code, int mode);
// The grid is forced to sectors all around.
bool grille_imposee(int code, int mode);
// Names of the maker's rows and of the other plater's rows.
std::vector<CString> noms_secteurs_fabricant(int code, int secteurs);
std::vector<CString> noms_secteurs_autres(bool grande_boite);
// Factors applied to the shown volumes when the grid changes: maker's rows,
// then other rows; {1, 1} when nothing changes. `code` -1: no plater chosen.
struct FacteursGrille {
    double fabricant;
    double autres;
};
FacteursGrille facteurs_grille(int code, int mode, bool vers_standard);
// Diagram pictures: the default one, and the one of other edit k.
int diagramme_defaut(bool fabricant, int code, int mode, bool standard, bool grande_boite);
int diagramme_secteur(int k, bool standard, bool grande_boite);
