/*
 * Splits a parameter set into named groups of members that are compared and copied as a unit. Each
 * group holds two functions made from its member pointers: one tells whether two sets agree on the
 * whole group, the other copies the group from one set to another and leaves the rest of the
 * target alone. Members in no group, such as m_version and m_persistant, are neither compared nor
 * copied by these functions.
 */
#include "model/reglages/champs_parametre.h"

#include <algorithm>
#include <array>

namespace {

template <class T>
bool meme(const T& a, const T& b)
{
    return a == b;
}

// Being an ordinary function, it is preferred to the template above for colour classes, also when
// the array overload below compares them one by one.
bool meme(const CClasse_couleur& a, const CClasse_couleur& b)
{
    return a.m_presente == b.m_presente && a.m_couleur == b.m_couleur && a.m_nom == b.m_nom;
}

// Without this overload an array member would reach the general template, where == would compare
// addresses and not contents.
template <class T, std::size_t N>
bool meme(const T (&a)[N], const T (&b)[N])
{
    return std::equal(a, a + N, b, [](const T& x, const T& y) { return meme(x, y); });
}

template <class T>
void prend_membre(T& cible, const T& source)
{
    cible = source;
}

// Arrays cannot be assigned with =, so their elements are copied one at a time.
template <class T, std::size_t N>
void prend_membre(T (&cible)[N], const T (&source)[N])
{
    std::copy(source, source + N, cible);
}

// The folds run over the members in the order given; the comparison stops at the first that
// differs, the copy takes them all. For "CFU limits", sets with (10, 300) and (10, 250) agree on
// m_ufc_min but not on m_ufc_max, so the group differs and copying it brings both values.
template <class Parametre, auto... Membres>
constexpr ChampParametre<Parametre> champ(const char* nom)
{
    return {nom, [](const Parametre& a, const Parametre& b) { return (meme(a.*Membres, b.*Membres) && ...); },
            [](Parametre& cible, const Parametre& source) { (prend_membre(cible.*Membres, source.*Membres), ...); }};
}

using C = Cparametre_champs;
using P = Cparametre;

// The inoculation, the dish and the countable surface depend on each other
// (the surface and the spiral's sectors are computed from the rest): they
// travel together; so do the colour classes and their indexes.
const std::array champs_compteur{
    champ<P, &C::m_nom>("name"),
    champ<P, &C::m_type_ensemencement, &C::m_surface, &C::m_diametre_boite, &C::m_volumes_secteurs,
          &C::m_ensemenceur, &C::m_mode_depot, &C::m_grille_standard>("inoculation and dish"),
    champ<P, &C::m_volume_inocule>("inoculated volume"),
    champ<P, &C::m_volume_spirale>("spiral volume"),
    champ<P, &C::m_ufc_min, &C::m_ufc_max>("CFU limits"),
    champ<P, &C::m_ufc_caracteristiques_min, &C::m_ufc_caracteristiques_max>("characteristic CFU limits"),
    champ<P, &C::m_limites>("limits to colony total number"),
    champ<P, &C::m_diametre_debris>("min diameter of colonies"),
    champ<P, &C::m_sensibilite>("sensitivity"),
    champ<P, &C::m_sensibilite_couleur>("colour sensitivity"),
    champ<P, &C::m_milieu, &C::m_type_milieu_personnalise>("medium"),
    champ<P, &C::m_fond>("background"),
    champ<P, &C::m_eclairage_haut>("top lights"),
    champ<P, &C::m_eclairage_bas>("bottom lights"),
    champ<P, &C::m_reserve_2>("reserved value"),
    champ<P, &C::m_couleur_marquage>("marking colour"),
    champ<P, &C::m_type_marquage>("marking style"),
    champ<P, &C::m_classes, &C::m_nombre_classes_definies, &C::m_couleur_exclue, &C::m_indices_classes>(
        "colour classes"),
};

using CA = Cparametre_antibio_champs;
using PA = Cparametre_antibio;

// The discs' count, kind and antibiotics go together: an antibiotic is
// chosen for a position of a given plate.
const std::array champs_antibio{
    champ<PA, &CA::m_nom>("name"),
    champ<PA, &CA::m_nombre_antibiotiques, &CA::m_type_disque, &CA::m_codes_antibiotiques, &CA::m_antibiotiques,
          &CA::m_antibiotiques_par_nom>("antibiotics"),
    champ<PA, &CA::m_diametre_disque>("disc diameter"),
    champ<PA, &CA::m_bacterie, &CA::m_indice_bacterie>("bacterium"),
    champ<PA, &CA::m_norme>("standard"),
    champ<PA, &CA::m_gelose>("agar"),
    champ<PA, &CA::m_fond, &CA::m_eclairage_haut, &CA::m_eclairage_bas, &CA::m_eclairage_defini>("lighting"),
};

} // namespace

// The argument only picks the table by its type and is not read; the span returned views an array
// that lasts as long as the program.
std::span<const ChampParametre<Cparametre>> champs_parametre(const Cparametre*) { return champs_compteur; }
std::span<const ChampParametre<Cparametre_antibio>> champs_parametre(const Cparametre_antibio*)
{
    return champs_antibio;
}
