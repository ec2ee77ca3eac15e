#pragma once
// Every field of an inhibition-zone record, with the lines of its history
// that tell its change: the record dialog's edit keeps a copy only when each
// field it changes is told by one of the edit's lines (difference_tracee.h).
// A field of a slot (a disc, its zone and interpretation) is told by the
// line of that slot, or by the discs added or removed (the plate's slots
// are then taken again from the canvas).

#include "model/difference_tracee.h"
#include "model/echantillons/echantillon_antibio.h"

#include <vector>

// The history and its count are not listed: the edit keeps the record's own
// and adds its entries.
const std::vector<ChampDecrit<CEchantillon_antibio>>& champs_fiche_antibio();
