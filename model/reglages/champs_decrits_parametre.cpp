/*
 * Describes the fields of a parameter set of either mode, each with a name, a way to read or
 * compare it, and a bit mask of the kinds of line that tell its change. Small templates make most
 * entries from a member pointer, while fields that need their own comparison, such as the colour
 * classes, supply a function. A mode's table is built at the first call and then shared by its
 * callers through a read-only span. A mask of 0 names no kind of line at all.
 */
#include "model/reglages/champs_decrits_parametre.h"

#include <algorithm>
#include <vector>

namespace {

using P = Cparametre;
using PA = Cparametre_antibio;
namespace L = ligne_parametre;
namespace LA = ligne_antibio;

// A field of a set of either mode (T, whose member it may inherit) read by
// its member.
template <class T, auto Membre>
ChampDecrit<T> membre(const char* nom, std::uint64_t dit_par)
{
    // The member pointer is a template argument, so the lambda has nothing to capture. The
    // explicit reference return type hands out the member itself; a plain auto return would copy
    // the field at each read.
    return champ<T>(nom, [](const T& p) -> const auto& { return p.*Membre; }, dit_par);
}

// A field of several entries.
template <class T, auto Membre>
ChampDecrit<T> entrees(const char* nom, int nombre, std::uint64_t dit_par)
{
    // The parentheses are needed because [] binds tighter than .*, and the index would otherwise
    // apply to the member pointer. Nothing here checks i, so nombre must not exceed the number of
    // elements in the member.
    return champ_entrees<T>(nom, nombre, [](const T& p, int i) -> const auto& { return (p.*Membre)[i]; }, dit_par);
}

// An absent class still has its colour and name compared, so two sets that both lack a class can
// differ by what is stored in it.
bool memes_classes(const CClasse_couleur& a, const CClasse_couleur& b)
{
    return a.m_presente == b.m_presente && a.m_couleur == b.m_couleur && a.m_nom == b.m_nom;
}

} // namespace

// The pointer only selects the overload for this kind of set and is never read, which is why
// champs_decrits can pass a typed null.
std::span<const ChampDecrit<Cparametre>> champs_decrits_parametre(const Cparametre*)
{
    // A mask joined with | lists several kinds of line that may each account for the field: the
    // surface carries 1 << 8 and 1 << 9, that is 256 + 512 = 768. A member left out of this table
    // is not described to those who use it, so a new member of the set needs an entry here.
    static const std::vector<ChampDecrit<P>> champs = {
        membre<P, &P::m_version>("version", 0),
        membre<P, &P::m_nom>("name", L::entete),
        membre<P, &P::m_type_ensemencement>("inoculation", L::ensemencement),
        // What the file computes again from the rest is told by the lines
        // of what it is computed from.
        membre<P, &P::m_surface>("surface", L::ensemencement | L::diametre_boite),
        membre<P, &P::m_diametre_boite>("dish diameter", L::diametre_boite),
        entrees<P, &P::m_volumes_secteurs>("sector volumes", NOMBRE_VOLUMES_SECTEURS, L::volume_secteur),
        membre<P, &P::m_volume_inocule>("inoculated volume", L::volume_inocule),
        membre<P, &P::m_volume_spirale>("spiral volume", L::volume_spirale),
        membre<P, &P::m_ensemenceur>("plater", L::ensemenceur),
        membre<P, &P::m_mode_depot>("deposit mode", L::mode_depot),
        membre<P, &P::m_grille_standard>("standard grid", L::grille),
        membre<P, &P::m_ufc_min>("CFU min", L::ufc_min),
        membre<P, &P::m_ufc_max>("CFU max", L::ufc_max),
        membre<P, &P::m_ufc_caracteristiques_min>("characteristic CFU min", L::ufc_caracteristiques_min),
        membre<P, &P::m_ufc_caracteristiques_max>("characteristic CFU max", L::ufc_caracteristiques_max),
        membre<P, &P::m_limites>("limits", L::limites),
        // A medium may come with its own smallest colony.
        membre<P, &P::m_diametre_debris>("min diameter of colonies", L::debris | L::milieu),
        membre<P, &P::m_sensibilite>("sensitivity", L::sensibilite),
        membre<P, &P::m_sensibilite_couleur>("colour sensitivity", L::sensibilite_couleur),
        // A ready-to-use inoculation brings its medium's colony kind.
        membre<P, &P::m_type_milieu_personnalise>("custom medium", L::milieu | L::ensemencement),
        membre<P, &P::m_fond>("background", L::eclairage),
        membre<P, &P::m_eclairage_haut>("top lights", L::eclairage),
        membre<P, &P::m_eclairage_bas>("bottom lights", L::eclairage),
        membre<P, &P::m_reserve_1>("first reserved value", 0),
        membre<P, &P::m_reserve_2>("second reserved value", 0),
        membre<P, &P::m_couleur_marquage>("marking colour", L::couleur_marquage),
        membre<P, &P::m_type_marquage>("marking style", L::type_marquage),
        {"colour classes", INDICE_COULEUR_EXCLUE,
         [](const P& a, const P& b, int i) { return memes_classes(a.m_classes[i], b.m_classes[i]); }, L::classe},
        {"excluding colour class", 1,
         [](const P& a, const P& b, int) {
             // The excluding class sits at INDICE_COULEUR_EXCLUE, just past the elements the
             // previous entry covers (0 to INDICE_COULEUR_EXCLUE - 1). It has its own entry
             // because other kinds of line tell its change; with a single element, the index
             // argument is left unused.
             return memes_classes(a.m_classes[INDICE_COULEUR_EXCLUE], b.m_classes[INDICE_COULEUR_EXCLUE]);
         },
         L::couleur_exclue | L::entete},
        membre<P, &P::m_nombre_classes_definies>("defined classes", L::classe | L::couleur_exclue),
        membre<P, &P::m_couleur_exclue>("excluded colour", L::couleur_exclue),
        // One field: a class added or removed moves the indexes after it.
        champ_compare<P>(
            "class indexes",
            [](const P& a, const P& b) { return std::ranges::equal(a.m_indices_classes, b.m_indices_classes); },
            L::classe | L::couleur_exclue),
        membre<P, &P::m_persistant>("kept in the settings", 0),
        membre<P, &P::m_milieu>("medium", L::milieu),
    };
    // The span only views the vector. It stays valid after the return because the vector is static
    // and const, so its elements never move.
    return champs;
}

// The masks here must come from ligne_antibio, whose bits differ from those of ligne_parametre: 1
// << 7 is antibiotique here but entete there. Both are plain 64-bit integers, so the compiler
// would accept a mix of the two.
std::span<const ChampDecrit<Cparametre_antibio>> champs_decrits_parametre(const Cparametre_antibio*)
{
    static const std::vector<ChampDecrit<PA>> champs = {
        membre<PA, &PA::m_version>("version", 0),
        membre<PA, &PA::m_nom>("name", LA::entete),
        membre<PA, &PA::m_nombre_antibiotiques>("antibiotic count", LA::nombre_antibiotiques),
        membre<PA, &PA::m_type_disque>("disc type", LA::type_disque),
        membre<PA, &PA::m_reserve_1>("first reserved value", 0),
        membre<PA, &PA::m_reserve_2>("second reserved value", 0),
        membre<PA, &PA::m_diametre_disque>("disc diameter", LA::diametre_disque),
        membre<PA, &PA::m_bacterie>("bacterium", LA::bacterie),
        membre<PA, &PA::m_indice_bacterie>("bacterium index", LA::bacterie | LA::entete),
        entrees<PA, &PA::m_codes_antibiotiques>("antibiotic codes", NOMBRE_ANTIBIOTIQUES_MAX, 0),
        entrees<PA, &PA::m_antibiotiques>("antibiotics", NOMBRE_ANTIBIOTIQUES_MAX, LA::antibiotique),
        membre<PA, &PA::m_antibiotiques_par_nom>("antibiotics by name", LA::entete),
        membre<PA, &PA::m_persistant>("kept in the settings", 0),
        membre<PA, &PA::m_fond>("background", LA::eclairage),
        membre<PA, &PA::m_eclairage_haut>("top lights", LA::eclairage),
        membre<PA, &PA::m_eclairage_bas>("bottom lights", LA::eclairage),
        membre<PA, &PA::m_eclairage_defini>("lighting set", LA::eclairage | LA::entete),
        membre<PA, &PA::m_reserve_3>("third reserved value", 0),
        membre<PA, &PA::m_norme>("standard", LA::norme),
        membre<PA, &PA::m_version_regles>("rules version", 0),
        membre<PA, &PA::m_gelose>("agar", LA::gelose),
    };
    return champs;
}
