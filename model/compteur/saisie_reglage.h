#pragma once
// A counting parameter typed in the counter settings form, applied to the
// current set once the typing pauses: its bounds, its audit lines, and what
// follows (a recount of the preview, the sample's limits, the list file).

#include "model/parametre.h"
#include "platform/core/cstring.h"

#include <vector>

enum class ReglageSaisi { sensibilite, debris, ufc_min, ufc_max, ufc_caracteristiques_min, ufc_caracteristiques_max };

struct EffetSaisie {
    std::vector<CString> audit;  // the set's change, then the field's new and old values
    bool recompte = false;       // a preview is counted again with the new value
    bool remis_a_zero = false;   // a negative limit became 0: the edit shows it
    bool limites = false;        // the limit pair applies: the sample's copy follows and is evaluated again
    bool enregistre = false;     // the list file is written
};

// `valeur` is the typed number (a whole number for all but the debris size,
// mm). `robot`: the automatic chain, where a new sensitivity waits for the
// next count. A value that is the field's own (after its bounds) changes
// nothing and writes no line.
EffetSaisie applique_saisie(Cparametre& p, ReglageSaisi champ, double valeur, bool robot);
