#pragma once
// What the spiral volumes dialog offers and shows, by dish size, plater and
// deposition mode: the modes and volumes of each plater, the names of the
// counting areas, which volumes may be typed, the grid factors and the
// diagram of the grid.
//
// Plater codes: 0 Gyrello Plus / Plus Lacto, 1 Gyrello, 2 Vortiplat KX+,
// 3 Vortiplat KX, 4 another plater, 5 Gyrello Dilute. Modes: 0 exponential,
// 1 proportional, 2 circles.

#include "platform/core/cstring.h"

#include <vector>

inline constexpr int ENSEMENCEUR_GYRELLO_PLUS = 0;
inline constexpr int ENSEMENCEUR_GYRELLO = 1;
inline constexpr int ENSEMENCEUR_KX_PLUS = 2;
inline constexpr int ENSEMENCEUR_KX = 3;
inline constexpr int ENSEMENCEUR_AUTRE = 4;
inline constexpr int ENSEMENCEUR_DILUTE = 5;
inline constexpr int MODE_EXPONENTIEL = 0;
inline constexpr int MODE_PROPORTIONNEL = 1;
inline constexpr int MODE_CERCLES = 2;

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
