#pragma once
// Built-in knowledge of the spiral platers: how many counting areas a plating
// has, the cumulative volume deposited up to each area, the volume of the
// whole counted plate, and the dispensed volume of the circles mode.
//
// Inputs are the fields of a colony-counter parameter set: dish diameter d in
// mm (130 and more is a large dish), plater code p (ENSEMENCEUR), deposition
// mode m (MODE_DEPOT), standard grid g (true: grid in
// quadrants), dispensed volume V in uL and the 13 area volumes.
//
// Combinations that no plater offers (plater codes above 5, plater 5 in
// mode 1, plater 4 with sectors all around, more areas than the plater's
// table holds) have no area count: nombre_secteurs_spirale gives 0 for an
// unknown plater or mode, and calcule_volumes_secteurs returns false without
// writing anything.

constexpr float DIAMETRE_GRANDE_BOITE = 130.0f;
constexpr int NOMBRE_SECTEURS_MAX = 13;

// Number of counting areas, 0 when the plater and mode have none.
int nombre_secteurs_spirale(float d, int p, int m);

// Fills volumes[0..n-1] (n = nombre_secteurs_spirale) and returns true, or
// returns false and leaves the array as it was.
bool calcule_volumes_secteurs(float d, int p, int m, bool g, float V, float* volumes);

// Volume in uL of the whole counted plate; 0 when the plating has no areas.
float volume_compte_spirale(float d, int p, int m, bool g, const float* volumes);

// Position 1..6 of the dispensed volume among the circles-mode volumes
// (10, 26, 51 uL; on a large dish also 91, 155, 255 uL), or 0 when V is
// none of them: callers must check before using the result minus one as an
// index.
int indice_volume_cercles(float V, float d);
