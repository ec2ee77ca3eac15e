#pragma once
// Every field of a counter record, with the lines of its history that tell
// its change: the record dialog's edit keeps a copy only when each field it
// changes is told by one of the edit's lines (difference_tracee.h).

#include "model/difference_tracee.h"
#include "model/echantillons/echantillon_compteur.h"

#include <cstdint>
#include <vector>

// The kinds of line of a counter record's history of changes.
namespace ligne_compteur {
constexpr std::uint64_t numero = 1u << 0;               // sample number changed (and its justification)
constexpr std::uint64_t dilution = 1u << 1;             // dilution rate changed
constexpr std::uint64_t sensibilite = 1u << 2;          // sensitivity level changed
constexpr std::uint64_t taille_zone = 1u << 3;          // size of target region changed
constexpr std::uint64_t zone_deplacee = 1u << 4;        // target region moved
constexpr std::uint64_t exclusions = 1u << 5;           // exclusion zones added or removed
constexpr std::uint64_t compte = 1u << 6;               // the record's count forced, changed or automatic again
constexpr std::uint64_t compte_classe = 1u << 7;        // a class's count forced, changed or automatic again
constexpr std::uint64_t marques = 1u << 8;              // colonies added, removed or restored by hand
constexpr std::uint64_t parametres = 1u << 9;           // some parameter changed
constexpr std::uint64_t diametre_boite = 1u << 10;      // dish diameter changed
constexpr std::uint64_t volume = 1u << 11;              // dispensed volume changed
constexpr std::uint64_t sensibilite_couleur = 1u << 12; // colour sensitivity changed
constexpr std::uint64_t classes = 1u << 13;             // colour classes added or removed
constexpr std::uint64_t couleurs = 1u << 14;            // a class's colour changed
constexpr std::uint64_t commentaire = 1u << 15;         // the comment typed by the user

// What the record's set tells with lines of its own; each other field of
// the set is told by "some parameter changed".
constexpr std::uint64_t reglages = sensibilite | parametres | diametre_boite | volume | sensibilite_couleur |
                                   classes | couleurs;
// The changes after which the record is counted again (or its count forced
// or corrected by hand): its counts, sizes, limit statuses and notes follow.
constexpr std::uint64_t recompte = sensibilite | taille_zone | zone_deplacee | exclusions | compte | compte_classe |
                                   marques | parametres | diametre_boite | sensibilite_couleur | classes | couleurs;
// Those after which the concentrations are computed again.
constexpr std::uint64_t concentrations = recompte | dilution | volume;
} // namespace ligne_compteur

// Every field of a counter record's parameter set, and of the record. The
// history and its count are not listed: the edit keeps the record's own and
// adds its entries. The detected colony marks are not listed either: never
// stored, they are the display of the count the record shows, taken with
// the copy.
const std::vector<ChampDecrit<Cparametre>>& champs_parametre_compteur();
const std::vector<ChampDecrit<CEchantillon_compteur>>& champs_fiche_compteur();
