#pragma once
// The disc searches for wells made with steel (Peni) cylinders: method 2 with
// the cylinders standing in the wells, method 3 once they were removed. Both
// vote for circle centres over the whole radius range in one walk over the
// working image, keep the strongest separated peaks and give full-resolution
// centres, so no refinement follows them.

#include <vector>

#include "analysis/antibio/recherche_disques.h"

// Height in millimetres of the camera above the plate of an instrument model,
// for the parallax correction of method 3; 0 when the model has none.
double hauteur_camera_modele(const char16_t* modele);

// The common radius both methods report: int(v (3 rmax / 4 + rmin / 4) + 0.5),
// in integer quarters.
int rayon_cylindres(int rmin, int rmax, int v);

// Mean of all cells of a W x H array.
double moyenne_matrice(const std::vector<double>& accumulateur);

// Peaks of a W x H accumulator: over rows H/15 .. H - H/15 - 1 and columns
// W/15 .. W - W/15 - 1, cells above `ratio` times `reference` and not below
// any of their 8 neighbours, ranked into n slots kept D2 apart.
void pics_matrice(CandidatDisque* emplacements, const std::vector<double>& accumulateur, int W, int H,
                  double reference, int n, double ratio, long long D2);
