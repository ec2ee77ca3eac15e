#pragma once
// Every field of a parameter set of each mode, with the kinds of line that
// tell its change (difference_tracee.h): a command whose copy of a set
// changes a field that none of its lines tells is refused. An editor's Save
// compares the set as the file gives it back (forme_stockee.h): what the
// file computes again on reading (the surface, the classes' count and
// indexes) is told by the lines of what it is computed from, and what the
// file does not keep (the rules' indexes and version, the reserved values
// that stay with the set) is never compared there.

#include "model/difference_tracee.h"
#include "model/parametre.h"
#include "model/parametre_antibio.h"

#include <cstdint>
#include <span>

// The kinds of line of a colony-counter set's change.
namespace ligne_parametre {
inline constexpr std::uint64_t sensibilite = 1u << 0;
inline constexpr std::uint64_t debris = 1u << 1;
inline constexpr std::uint64_t ufc_min = 1u << 2;
inline constexpr std::uint64_t ufc_max = 1u << 3;
inline constexpr std::uint64_t ufc_caracteristiques_min = 1u << 4;
inline constexpr std::uint64_t ufc_caracteristiques_max = 1u << 5;
inline constexpr std::uint64_t limites = 1u << 6;
// The editor's lines. Its heading tells what the editor changes with no
// line of its own: the set's name (the heading names it), the excluding
// colour's shade.
inline constexpr std::uint64_t entete = 1u << 7;
inline constexpr std::uint64_t ensemencement = 1u << 8;
inline constexpr std::uint64_t diametre_boite = 1u << 9;
inline constexpr std::uint64_t volume_inocule = 1u << 10;
inline constexpr std::uint64_t volume_spirale = 1u << 11;
inline constexpr std::uint64_t ensemenceur = 1u << 12;
inline constexpr std::uint64_t mode_depot = 1u << 13;
inline constexpr std::uint64_t grille = 1u << 14;
inline constexpr std::uint64_t volume_secteur = 1u << 15;
inline constexpr std::uint64_t milieu = 1u << 16;
inline constexpr std::uint64_t type_marquage = 1u << 17;
inline constexpr std::uint64_t couleur_marquage = 1u << 18;
inline constexpr std::uint64_t classe = 1u << 19;
inline constexpr std::uint64_t couleur_exclue = 1u << 20;
inline constexpr std::uint64_t sensibilite_couleur = 1u << 21;
inline constexpr std::uint64_t eclairage = 1u << 22;
} // namespace ligne_parametre

// The kinds of line of an inhibition-zone set's change (its editor's). The
// heading tells the name, and what the rules read again move with no line
// of their own (the bacterium's index, the lighting's being set, the
// antibiotics being chosen by name).
namespace ligne_antibio {
inline constexpr std::uint64_t entete = 1u << 0;
inline constexpr std::uint64_t gelose = 1u << 1;
inline constexpr std::uint64_t norme = 1u << 2;
inline constexpr std::uint64_t type_disque = 1u << 3;
inline constexpr std::uint64_t diametre_disque = 1u << 4;
inline constexpr std::uint64_t nombre_antibiotiques = 1u << 5;
inline constexpr std::uint64_t bacterie = 1u << 6;
inline constexpr std::uint64_t antibiotique = 1u << 7;
inline constexpr std::uint64_t eclairage = 1u << 8;
} // namespace ligne_antibio

std::span<const ChampDecrit<Cparametre>> champs_decrits_parametre(const Cparametre*);
std::span<const ChampDecrit<Cparametre_antibio>> champs_decrits_parametre(const Cparametre_antibio*);

template <class Parametre>
std::span<const ChampDecrit<Parametre>> champs_decrits()
{
    return champs_decrits_parametre(static_cast<const Parametre*>(nullptr));
}
