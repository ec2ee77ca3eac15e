#pragma once
// A change of the instrument's calibration as one traced edit: the change is
// made on a copy of the values as they stand, its lines come from the
// difference of every field, and the values take the copy only once the
// lines are written. The distortion coefficient and the standard plate's
// diameter are typed by the user and have their lines; the compensation
// value and the white balance are what the instrument reports, with no
// line: a copy that changes them is refused. Nothing changes without its
// line.

#include "model/difference_tracee.h"
#include "model/modification_tracee.h"
#include "model/session/hote_session.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ligne_calibration {
constexpr std::uint64_t distorsion = 1u << 0;
constexpr std::uint64_t diametre_etalon = 1u << 1;
} // namespace ligne_calibration

const std::vector<ChampDecrit<ValeursCalibration>>& champs_calibration();

// Every field the same.
bool calibrations_egales(const ValeursCalibration& a, const ValeursCalibration& b);

// The lines of `apres` against `avant`: "Distortion coefficient: <new> (was
// before: <old>)", "Standard plate circle diameter: <new> pixels (was
// before: <old>)", an unknown former diameter said "not set".
std::vector<LigneDecrite> lignes_calibration(const ValeursCalibration& avant, const ValeursCalibration& apres);

// `change` edits a copy of `actuelles`; `applique` puts the new values in
// place, called only once their lines are written under `utilisateur`.
// Refused (nothing applied, no line) when the copy is the same, or when it
// changes a field no line tells.
IssueModification modifie_calibration(AuditSink& audit, const CString& utilisateur,
                                      const ValeursCalibration& actuelles,
                                      const std::function<void(ValeursCalibration&)>& change,
                                      const std::function<void(const ValeursCalibration&)>& applique);
