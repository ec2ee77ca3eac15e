#pragma once
// What a spiral plater's message makes of the counter's set list: the
// plater's special set, kept first in the list, becomes a copy of the set the
// message names, changed by the message's fields.

#include "model/compteur/choix_parametre_compteur.h"

class Cliste_parametre;

struct ParametreSpecial {
    int indice = 0;       // its place in the list; -1: absent
    bool ajoute = false;  // it was missing and has just been added, first
};
// The special set's place in the list, -1 when absent.
int indice_parametre_special(const Cliste_parametre& liste);

// The special set at `special` takes the set named by field 2 (unless it is
// itself named) under its own name, then the message's fields. Nothing, and
// the special set unchanged, when no set has that name.
std::optional<EffetEnsemenceur> prepare_parametre_special(Cliste_parametre& liste, int special,
                                                          const ChampsEnsemenceur& champs,
                                                          const CTauxDilution& dilution);
