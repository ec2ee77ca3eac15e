#pragma once
// The end of the review of an inhibition-zone sample: the corrections made
// by hand on the recorded sample while it was under review (discs added,
// removed or moved, zones changed) become its history entries with their
// audit lines, as one traced edit; where the lines cannot be written the
// corrections are not kept.

#include "model/antibio/corrections_antibio.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/entree_historique.h"

class AuditSink;

enum class IssueRevue {
    sans_correction,  // nothing corrected: no entry, no line
    tracee,           // the entries and their lines written, the corrections kept
    annulee,          // no line could be written (the user told): the corrections undone
};

// `revu` is the recorded sample, `analyse` the sample as the analysis
// measured it (the corrections are told against it, `origine` following
// its discs), `avant_revue` the record as it stood when the review began
// (or after a set change it went through during the review). Entries copy
// `modele` (date, time, user). When no line can be written, `revu` takes
// back the discs, zones and per-antibiotic interpretation of `avant_revue`;
// what only traced changes write (number, comment, deletion, set, history)
// stays.
IssueRevue trace_corrections_revue(CEchantillon_antibio& revu, const CEchantillon_antibio& analyse,
                                   const CEchantillon_antibio& avant_revue, const OrigineDisques& origine,
                                   int nombre_antibiotiques, const CEntree_historique& modele, AuditSink& audit);
