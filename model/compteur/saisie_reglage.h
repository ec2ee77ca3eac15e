#pragma once
// A counting parameter typed in the counter settings form, applied to the
// current set once the field is left (or set by its buttons and slider):
// its bounds, its audit lines, and what follows (a recount of the preview,
// the sample's limits, the list file).

#include "model/difference_tracee.h"
#include "model/parametre.h"
#include "platform/core/cstring.h"

#include <array>
#include <vector>

enum class ReglageSaisi { sensibilite, debris, ufc_min, ufc_max, ufc_caracteristiques_min, ufc_caracteristiques_max };

struct EffetSaisie {
    // The set's change, then the field's new and old values (what each
    // tells: champs_decrits_parametre.h).
    std::vector<LigneDecrite> audit;
    bool recompte = false;       // a preview is counted again with the new value
    bool remis_a_zero = false;   // a negative limit is stored as 0: the edit shows it
    bool limites = false;        // the limit pair applies: the sample's copy follows and is evaluated again
    bool enregistre = false;     // the list file is written
};

// `valeur` is the typed number (a whole number for all but the debris size,
// mm). `robot`: the automatic chain, where a new sensitivity waits for the
// next count. A value that is the field's own (after its bounds) changes
// nothing and writes no line.
EffetSaisie applique_saisie(Cparametre& p, ReglageSaisi champ, double valeur, bool robot);

// The CFU limits switched on (`actives`) or off, with the four limit fields
// as they read (`tapees`, in the order of ReglageSaisi from ufc_min).
// Switched on, a negative limit becomes 0 and a maximum below its minimum
// is cleared (0: no maximum), so both pairs apply (`remis_a_zero`: the edit
// shows the stored value). `audit`: the set's change, the switch's new and
// old state, then a line for each limit the set takes changed. The list
// file is written in both cases, with these lines.
struct EffetCaseLimites {
    std::vector<LigneDecrite> audit;
    std::array<bool, 4> remis_a_zero{};
    bool limites = false;     // both pairs apply: the sample's copy follows and is evaluated again
    bool enregistre = false;  // the list file is written
};
EffetCaseLimites applique_case_limites(Cparametre& p, bool actives, const std::array<int, 4>& tapees);
