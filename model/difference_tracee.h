#pragma once
// The whole difference of an edited copy from the thing it was taken from,
// against the lines the edit writes. Each field of the thing is listed once
// with the kinds of line that tell its change; a field the copy changes that
// none of the edit's lines tells makes the edit refused, so that nothing is
// ever kept without its line. The lists are the things' own (records of
// both modes, calibration); this is the one sweep they share.

#include "platform/core/cstring.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// One line an edit writes, with the kinds of change it tells (bits of the
// thing's own list) and the entry it is about (a zone of a plate), -1 for
// every entry.
struct LigneDecrite {
    CString texte;
    std::uint64_t genres = 0;
    int entree = -1;
};

std::vector<CString> textes_lignes(const std::vector<LigneDecrite>& lignes);

// One field of a thing: its name, its number of entries (1 for a plain
// field), whether entry i is the same in both, and the kinds of line that
// tell its change (0: no line tells it; the edit that changes it is refused).
template <class T>
struct ChampDecrit {
    std::string nom;
    int entrees = 1;
    std::function<bool(const T&, const T&, int)> egal;
    std::uint64_t dit_par = 0;
};

// Equal values; two floating numbers that are both not numbers are the same
// value (a field kept as it was).
template <class V>
bool memes_valeurs(const V& a, const V& b)
{
    if constexpr (std::is_floating_point_v<V>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}

// A field read by `lit` (a reference into the thing).
template <class T, class Lecture>
ChampDecrit<T> champ(std::string nom, Lecture lit, std::uint64_t dit_par)
{
    return {std::move(nom), 1, [lit](const T& a, const T& b, int) { return memes_valeurs(lit(a), lit(b)); },
            dit_par};
}

// A field of `entrees` entries, entry i read by `lit(thing, i)`.
template <class T, class Lecture>
ChampDecrit<T> champ_entrees(std::string nom, int entrees, Lecture lit, std::uint64_t dit_par)
{
    return {std::move(nom), entrees, [lit](const T& a, const T& b, int i) { return memes_valeurs(lit(a, i), lit(b, i)); },
            dit_par};
}

// A field compared by `egal` (a list, a rate: its own sameness).
template <class T, class Egal>
ChampDecrit<T> champ_compare(std::string nom, Egal egal, std::uint64_t dit_par)
{
    return {std::move(nom), 1, [egal](const T& a, const T& b, int) { return egal(a, b); }, dit_par};
}

// The fields of a part (a record's parameter set), read through `partie`.
template <class T, class U, class Partie>
void ajoute_champs_partie(std::vector<ChampDecrit<T>>& champs, const std::string& prefixe,
                          const std::vector<ChampDecrit<U>>& de_la_partie, Partie partie)
{
    for (const ChampDecrit<U>& c : de_la_partie)
        champs.push_back({prefixe + c.nom, c.entrees,
                          [egal = c.egal, partie](const T& a, const T& b, int i) { return egal(partie(a), partie(b), i); },
                          c.dit_par});
}

// The fields (an entry given as name[i]) the copy changes that no line
// tells: a line of an entry tells that entry only.
template <class T>
std::vector<std::string> changements_non_dits(std::span<const ChampDecrit<T>> champs, const T& original, const T& copie,
                                              const std::vector<LigneDecrite>& lignes)
{
    std::vector<std::string> non_dits;
    for (const ChampDecrit<T>& c : champs)
        for (int i = 0; i < c.entrees; ++i) {
            if (c.egal(original, copie, i))
                continue;
            const bool dit = std::any_of(lignes.begin(), lignes.end(), [&](const LigneDecrite& l) {
                return (l.genres & c.dit_par) != 0 && (l.entree < 0 || c.entrees == 1 || l.entree == i);
            });
            if (!dit)
                non_dits.push_back(c.entrees == 1 ? c.nom : c.nom + "[" + std::to_string(i) + "]");
        }
    return non_dits;
}

// Whether some field with exactly the kinds `genres` differs (the lines
// that stand for every field without a line of its own).
template <class T>
bool difference_de_genre(std::span<const ChampDecrit<T>> champs, const T& a, const T& b, std::uint64_t genres)
{
    for (const ChampDecrit<T>& c : champs)
        if (c.dit_par == genres)
            for (int i = 0; i < c.entrees; ++i)
                if (!c.egal(a, b, i))
                    return true;
    return false;
}
