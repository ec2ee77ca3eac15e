#pragma once
// The values of a colony-counter parameter set that the counting engine reads.

#include "analysis/comptage/parametres_comptage.h"
#include "model/parametre.h"

// The set's colony type is its customised-medium kind (0 light, 1 dark, 2
// both) and its colour tolerance its colour sensitivity; the categories are
// Cparametre::nombre_categories.
CParametres_comptage parametres_comptage(const Cparametre& parametre);
