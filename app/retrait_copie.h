#pragma once
// A recovery copy removed at the program's or the user's word (its session
// saved, closed without saving, or the copy discarded at a start) goes with
// its line, under the trail held from the check through the line.

#include "model/recuperation/recuperation.h"
#include "platform/core/services.h"

#include <vector>

// The line `ligne`, then the copy and its entries in each of `listes` (the
// lists an earlier version shared are only read). While the trail cannot
// take the line (its lock held by another program, a full disk), the copy
// stays, listed, for the next start to offer, and the user is told of the
// copy of session `nom`. False when the copy stays.
bool retire_copie_tracee(AuditSink& audit, const std::vector<CListe_recuperation>& listes, const CString& copie,
                         const CString& nom, const AuditLine& ligne);
