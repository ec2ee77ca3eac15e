#pragma once
// The marking colours of the result picture and the halo legend.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <utility>

// First and second colour of marking-colour row `indice` (COULEUR_MARQUAGE); throws
// std::out_of_range on another index.
COLORREF premiere_couleur_marquage(int indice);
COLORREF seconde_couleur_marquage(int indice);

// The four colours of the halo legend for marking-colour row `indice` (COULEUR_MARQUAGE):
// the row's first colour, its second, its first again, and the row's own
// fourth colour. Throws std::out_of_range on another index.
void couleurs_legende_halo(int indice, COLORREF couleurs[4]);

// The names of the halo legend's two categories, "With halo" and "Without
// halo", in the language in force.
std::pair<CString, CString> libelles_halo();
