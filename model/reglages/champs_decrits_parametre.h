#pragma once
// Every field of a parameter set of each mode, with the kinds of line that
// tell its change (difference_tracee.h): a command whose copy of a set
// changes a field that none of its lines tells is refused.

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
} // namespace ligne_parametre

std::span<const ChampDecrit<Cparametre>> champs_decrits_parametre(const Cparametre*);
std::span<const ChampDecrit<Cparametre_antibio>> champs_decrits_parametre(const Cparametre_antibio*);

template <class Parametre>
std::span<const ChampDecrit<Parametre>> champs_decrits()
{
    return champs_decrits_parametre(static_cast<const Parametre*>(nullptr));
}
