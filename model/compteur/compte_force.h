#pragma once
// A count typed by hand in place of the automatic one (the force-count
// dialog): what the dialog gives back and how the working sample takes it.

#include "platform/core/cstring.h"

#include <array>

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

// True when no count of `saisie` (its total, its classes) is above
// `compte_max` nor negative.
bool compte_force_recevable(const CompteForce& saisie, long long compte_max);

// The working sample takes the entered counts: total, per-class counts,
// class 0 = the rest; the automatic flags cleared, the colony diameters
// zeroed; its volume and concentrations as every forced record's
// (concentrations_forcees): the set's plated volume, or the counted spiral
// volume for a spiral set. A concentration whose divisor (the dilution
// applied to that volume) is 0 is concentration_non_calculable.
void applique_compte_force(CEchantillon_compteur& echantillon, const CompteForce& saisie);
