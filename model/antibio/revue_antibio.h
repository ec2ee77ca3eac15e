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

// `revu` is the recorded sample; `reference` what its corrections are told
// against (`origine` following its discs): the sample as the analysis
// measured it, or, after a set change traced during the review, the record
// as that change left it; `avant_revue` the record as it stood when the
// review began, or after that set change. The two always stand at the same
// moment, so that what is undone is exactly what has no line. Entries copy
// `modele` (date, time, user). When no line can be written, `revu` takes
// back the discs, zones and per-antibiotic interpretation of `avant_revue`;
// what only traced changes write (number, comment, deletion, set, history)
// stays.
IssueRevue trace_corrections_revue(CEchantillon_antibio& revu, const CEchantillon_antibio& reference,
                                   const CEchantillon_antibio& avant_revue, const OrigineDisques& origine,
                                   int nombre_antibiotiques, const CEntree_historique& modele, AuditSink& audit);

// A set change confirmed during the review, as one traced edit: first the
// corrections made so far (told against `reference` as at the end of the
// review), then the change's own entry `texte`, each a history entry with
// its line. True when written: the caller then applies the set and starts
// the review's account again from the record as it leaves it (reference,
// copy to undo to, and discs' origin). False, nothing changed (the user
// told): the set is not applied and the corrections wait, untraced, for the
// end of the review.
bool trace_changement_parametre_revue(CEchantillon_antibio& revu, const CEchantillon_antibio& reference,
                                      const OrigineDisques& origine, int nombre_antibiotiques,
                                      const CString& texte, const CEntree_historique& modele, AuditSink& audit);
