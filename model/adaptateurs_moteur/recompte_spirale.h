#pragma once
// The counts of a spiral record after the user's corrections, shared by the
// settings form and the record dialog so that both give the same figures.

#include "analysis/comptage/comptage_colonies.h"
#include "model/echantillons/echantillon_compteur.h"

// The engine's last count sorted again into the record's ring areas (rings,
// or circles for the dilution plater), the marks removed by hand left out of
// the limits so that a removal can bring the next ring in; the record's
// total, category counts and detected list are rewritten from it and the
// manual corrections applied once on that fresh list. debris: the smallest
// colony diameter in pixels; exclusions: the zones of the count, or null.
// Throws std::logic_error, leaving the record as it was, when the engine has
// not counted yet.
void recompte_spirale(CComptage_colonies& moteur, CEchantillon_compteur& echantillon, double debris,
                      const CZones_exclues* exclusions);
