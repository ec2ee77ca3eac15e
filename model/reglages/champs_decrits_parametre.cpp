#include "model/reglages/champs_decrits_parametre.h"

#include <vector>

namespace {

using P = Cparametre;
using PA = Cparametre_antibio;
namespace L = ligne_parametre;

// A field of a set of either mode (T, whose member it may inherit) read by
// its member.
template <class T, auto Membre>
ChampDecrit<T> membre(const char* nom, std::uint64_t dit_par)
{
    return champ<T>(nom, [](const T& p) -> const auto& { return p.*Membre; }, dit_par);
}

// A field of several entries.
template <class T, auto Membre>
ChampDecrit<T> entrees(const char* nom, int nombre, std::uint64_t dit_par)
{
    return champ_entrees<T>(nom, nombre, [](const T& p, int i) -> const auto& { return (p.*Membre)[i]; }, dit_par);
}

bool memes_classes(const CClasse_couleur& a, const CClasse_couleur& b)
{
    return a.m_presente == b.m_presente && a.m_couleur == b.m_couleur && a.m_nom == b.m_nom;
}

} // namespace

std::span<const ChampDecrit<Cparametre>> champs_decrits_parametre(const Cparametre*)
{
    // What only the parameter-set editor changes is told by none of the
    // commands listed here yet: a copy that changes it is refused.
    static const std::vector<ChampDecrit<P>> champs = {
        membre<P, &P::m_version>("version", 0),
        membre<P, &P::m_nom>("name", 0),
        membre<P, &P::m_type_ensemencement>("inoculation", 0),
        membre<P, &P::m_surface>("surface", 0),
        membre<P, &P::m_diametre_boite>("dish diameter", 0),
        entrees<P, &P::m_volumes_secteurs>("sector volumes", NOMBRE_VOLUMES_SECTEURS, 0),
        membre<P, &P::m_volume_inocule>("inoculated volume", 0),
        membre<P, &P::m_volume_spirale>("spiral volume", 0),
        membre<P, &P::m_ensemenceur>("plater", 0),
        membre<P, &P::m_mode_depot>("deposit mode", 0),
        membre<P, &P::m_grille_standard>("standard grid", 0),
        membre<P, &P::m_ufc_min>("CFU min", L::ufc_min),
        membre<P, &P::m_ufc_max>("CFU max", L::ufc_max),
        membre<P, &P::m_ufc_caracteristiques_min>("characteristic CFU min", L::ufc_caracteristiques_min),
        membre<P, &P::m_ufc_caracteristiques_max>("characteristic CFU max", L::ufc_caracteristiques_max),
        membre<P, &P::m_limites>("limits", L::limites),
        membre<P, &P::m_diametre_debris>("min diameter of colonies", L::debris),
        membre<P, &P::m_sensibilite>("sensitivity", L::sensibilite),
        membre<P, &P::m_sensibilite_couleur>("colour sensitivity", 0),
        membre<P, &P::m_type_milieu_personnalise>("custom medium", 0),
        membre<P, &P::m_fond>("background", 0),
        membre<P, &P::m_eclairage_haut>("top lights", 0),
        membre<P, &P::m_eclairage_bas>("bottom lights", 0),
        membre<P, &P::m_reserve_1>("first reserved value", 0),
        membre<P, &P::m_reserve_2>("second reserved value", 0),
        membre<P, &P::m_couleur_marquage>("marking colour", 0),
        membre<P, &P::m_type_marquage>("marking style", 0),
        {"colour classes", NOMBRE_ENTREES_CLASSES,
         [](const P& a, const P& b, int i) { return memes_classes(a.m_classes[i], b.m_classes[i]); }, 0},
        membre<P, &P::m_nombre_classes_definies>("defined classes", 0),
        membre<P, &P::m_couleur_exclue>("excluded colour", 0),
        entrees<P, &P::m_indices_classes>("class indexes", NOMBRE_ENTREES_CLASSES, 0),
        membre<P, &P::m_persistant>("kept in the settings", 0),
        membre<P, &P::m_milieu>("medium", 0),
    };
    return champs;
}

std::span<const ChampDecrit<Cparametre_antibio>> champs_decrits_parametre(const Cparametre_antibio*)
{
    static const std::vector<ChampDecrit<PA>> champs = {
        membre<PA, &PA::m_version>("version", 0),
        membre<PA, &PA::m_nom>("name", 0),
        membre<PA, &PA::m_nombre_antibiotiques>("antibiotic count", 0),
        membre<PA, &PA::m_type_disque>("disc type", 0),
        membre<PA, &PA::m_reserve_1>("first reserved value", 0),
        membre<PA, &PA::m_reserve_2>("second reserved value", 0),
        membre<PA, &PA::m_diametre_disque>("disc diameter", 0),
        membre<PA, &PA::m_bacterie>("bacterium", 0),
        membre<PA, &PA::m_indice_bacterie>("bacterium index", 0),
        entrees<PA, &PA::m_codes_antibiotiques>("antibiotic codes", NOMBRE_ANTIBIOTIQUES_MAX, 0),
        entrees<PA, &PA::m_antibiotiques>("antibiotics", NOMBRE_ANTIBIOTIQUES_MAX, 0),
        membre<PA, &PA::m_antibiotiques_par_nom>("antibiotics by name", 0),
        membre<PA, &PA::m_persistant>("kept in the settings", 0),
        membre<PA, &PA::m_fond>("background", 0),
        membre<PA, &PA::m_eclairage_haut>("top lights", 0),
        membre<PA, &PA::m_eclairage_bas>("bottom lights", 0),
        membre<PA, &PA::m_eclairage_defini>("lighting set", 0),
        membre<PA, &PA::m_reserve_3>("third reserved value", 0),
        membre<PA, &PA::m_norme>("standard", 0),
        membre<PA, &PA::m_version_regles>("rules version", 0),
        membre<PA, &PA::m_gelose>("agar", 0),
    };
    return champs;
}
