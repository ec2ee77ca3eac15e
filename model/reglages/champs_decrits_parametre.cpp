#include "model/reglages/champs_decrits_parametre.h"

#include <vector>

namespace {

using P = Cparametre;
namespace L = ligne_parametre;

// A field of a colony-counter set read by its member.
template <auto Membre>
ChampDecrit<P> membre(const char* nom, std::uint64_t dit_par)
{
    return champ<P>(nom, [](const P& p) -> const auto& { return p.*Membre; }, dit_par);
}

// A field of several entries.
template <auto Membre>
ChampDecrit<P> entrees(const char* nom, int nombre, std::uint64_t dit_par)
{
    return champ_entrees<P>(nom, nombre, [](const P& p, int i) -> const auto& { return (p.*Membre)[i]; }, dit_par);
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
        membre<&P::m_version>("version", 0),
        membre<&P::m_nom>("name", 0),
        membre<&P::m_type_ensemencement>("inoculation", 0),
        membre<&P::m_surface>("surface", 0),
        membre<&P::m_diametre_boite>("dish diameter", 0),
        entrees<&P::m_volumes_secteurs>("sector volumes", NOMBRE_VOLUMES_SECTEURS, 0),
        membre<&P::m_volume_inocule>("inoculated volume", 0),
        membre<&P::m_volume_spirale>("spiral volume", 0),
        membre<&P::m_ensemenceur>("plater", 0),
        membre<&P::m_mode_depot>("deposit mode", 0),
        membre<&P::m_grille_standard>("standard grid", 0),
        membre<&P::m_ufc_min>("CFU min", L::ufc_min),
        membre<&P::m_ufc_max>("CFU max", L::ufc_max),
        membre<&P::m_ufc_caracteristiques_min>("characteristic CFU min", L::ufc_caracteristiques_min),
        membre<&P::m_ufc_caracteristiques_max>("characteristic CFU max", L::ufc_caracteristiques_max),
        membre<&P::m_limites>("limits", L::limites),
        membre<&P::m_diametre_debris>("min diameter of colonies", L::debris),
        membre<&P::m_sensibilite>("sensitivity", L::sensibilite),
        membre<&P::m_sensibilite_couleur>("colour sensitivity", 0),
        membre<&P::m_type_milieu_personnalise>("custom medium", 0),
        membre<&P::m_fond>("background", 0),
        membre<&P::m_eclairage_haut>("top lights", 0),
        membre<&P::m_eclairage_bas>("bottom lights", 0),
        membre<&P::m_reserve_1>("first reserved value", 0),
        membre<&P::m_reserve_2>("second reserved value", 0),
        membre<&P::m_couleur_marquage>("marking colour", 0),
        membre<&P::m_type_marquage>("marking style", 0),
        {"colour classes", NOMBRE_ENTREES_CLASSES,
         [](const P& a, const P& b, int i) { return memes_classes(a.m_classes[i], b.m_classes[i]); }, 0},
        membre<&P::m_nombre_classes_definies>("defined classes", 0),
        membre<&P::m_couleur_exclue>("excluded colour", 0),
        entrees<&P::m_indices_classes>("class indexes", NOMBRE_ENTREES_CLASSES, 0),
        membre<&P::m_persistant>("kept in the settings", 0),
        membre<&P::m_milieu>("medium", 0),
    };
    return champs;
}

namespace {

using PA = Cparametre_antibio;

template <auto Membre>
ChampDecrit<PA> membre_antibio(const char* nom, std::uint64_t dit_par)
{
    return champ<PA>(nom, [](const PA& p) -> const auto& { return p.*Membre; }, dit_par);
}

template <auto Membre>
ChampDecrit<PA> entrees_antibio(const char* nom, std::uint64_t dit_par)
{
    return champ_entrees<PA>(nom, NOMBRE_ANTIBIOTIQUES_MAX, [](const PA& p, int i) -> const auto& { return (p.*Membre)[i]; },
                             dit_par);
}

} // namespace

std::span<const ChampDecrit<Cparametre_antibio>> champs_decrits_parametre(const Cparametre_antibio*)
{
    static const std::vector<ChampDecrit<PA>> champs = {
        membre_antibio<&PA::m_version>("version", 0),
        membre_antibio<&PA::m_nom>("name", 0),
        membre_antibio<&PA::m_nombre_antibiotiques>("antibiotic count", 0),
        membre_antibio<&PA::m_type_disque>("disc type", 0),
        membre_antibio<&PA::m_reserve_1>("first reserved value", 0),
        membre_antibio<&PA::m_reserve_2>("second reserved value", 0),
        membre_antibio<&PA::m_diametre_disque>("disc diameter", 0),
        membre_antibio<&PA::m_bacterie>("bacterium", 0),
        membre_antibio<&PA::m_indice_bacterie>("bacterium index", 0),
        entrees_antibio<&PA::m_codes_antibiotiques>("antibiotic codes", 0),
        entrees_antibio<&PA::m_antibiotiques>("antibiotics", 0),
        membre_antibio<&PA::m_antibiotiques_par_nom>("antibiotics by name", 0),
        membre_antibio<&PA::m_persistant>("kept in the settings", 0),
        membre_antibio<&PA::m_fond>("background", 0),
        membre_antibio<&PA::m_eclairage_haut>("top lights", 0),
        membre_antibio<&PA::m_eclairage_bas>("bottom lights", 0),
        membre_antibio<&PA::m_eclairage_defini>("lighting set", 0),
        membre_antibio<&PA::m_reserve_3>("third reserved value", 0),
        membre_antibio<&PA::m_norme>("standard", 0),
        membre_antibio<&PA::m_version_regles>("rules version", 0),
        membre_antibio<&PA::m_gelose>("agar", 0),
    };
    return champs;
}
