#pragma once
// Rules of the counter document's own commands that need no window: a count
// entered by hand in place of the automatic one, the batch count of a folder
// of pictures whose names carry the manual count, and the copy of the audit
// trail's backup to the desktop.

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

// The manual count written in a picture's stem: the integer after its last
// "_" (0 when none or not a number).
int compte_manuel_nom(const CString& nom);
// The comment of a batch-counted sample.
CString commentaire_lot(int manuel, double automatique, double pourcentage);
// The automatic count of a batch-counted sample brought to the whole plate,
// and the part of the plate counted (percent). Code 5 counts class 1.
double compte_automatique_lot(const CEchantillon_compteur& echantillon);
double pourcentage_lot(const CEchantillon_compteur& echantillon);

// The pictures of a batch: "*.png", then "*.bmp", then "*.jpg" files of the
// folder (extension compared without case), each group in name order
// (a directory listing has no order of its own). For growth-medium code 23
// a stem ending in " (2)" is the second picture of another file: skipped.
std::vector<std::filesystem::path> fichiers_lot(const std::filesystem::path& dossier, int code_milieu);
// The stem of a batch picture: its file name without the extension.
CString nom_lot(const std::filesystem::path& fichier);

// Copies the audit trail's backup "svg_at_vel.zip" of the common documents
// folder to "zent_audit_trail.zip" on the desktop, replacing it atomically.
// False when it could not (nothing is shown: the command ignores errors).
bool copie_sauvegarde_audit_trail_bureau();
