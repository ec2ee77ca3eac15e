#pragma once
// Rules of the counter document's own commands that need no window: a count
// entered by hand in place of the automatic one and the copy of the audit
// trail's backup to the desktop (the batch count's are lot_compteur.h's).

#include "platform/core/cstring.h"

#include <array>
#include <filesystem>
#include <vector>

class CEchantillon_compteur;

// Colour classes a forced count may split its total over.
inline constexpr int NB_CLASSES_FORCEES_MAX = 7;

// What the force-count dialog gives back.
struct CompteForce {
    int total = 0;
    int nombre_classes = 0;          // classes 1..n entered
    std::array<int, NB_CLASSES_FORCEES_MAX> classes{};  // counts of classes 1..7
    CString commentaire;
};

// The working sample takes the entered counts: total, per-class counts and
// their concentrations, class 0 = the rest; the automatic flags cleared, the
// colony diameters zeroed, the counted portion = the set's plated volume. A
// concentration whose divisor (the dilution applied to the plated volume)
// is 0 is concentration_non_calculable.
void applique_compte_force(CEchantillon_compteur& echantillon, const CompteForce& saisie);

// Copies the audit trail's backup "svg_at_vel.zip" of the common documents
// folder to "zent_audit_trail.zip" on the desktop, replacing it atomically.
// False when it could not (nothing is shown: the command ignores errors).
bool copie_sauvegarde_audit_trail_bureau();
