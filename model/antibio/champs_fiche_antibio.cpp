/*
 * Builds one table that describes the fields of a record, each with a name, a way to read it and a
 * mask of the history lines that can tell its change. liste_parametre describes the parameter set
 * held inside the record, and liste_fiche describes the record itself, then appends the set's
 * fields through ajoute_champs_partie. champs_fiche_antibio builds the table once and hands out
 * the same one afterwards. The masks are the part to keep right: they must agree with the kinds
 * that corrections_decrites puts on its lines, because the two are matched bit by bit.
 */
#include "model/antibio/champs_fiche_antibio.h"

#include "model/antibio/corrections_antibio.h"
#include "model/echantillons/drapeaux_disque.h"

#include <cstdint>

namespace {

namespace L = ligne_antibio;
using P = Cparametre_antibio;
using E = CEchantillon_antibio;

// Number of entries given for each per-slot field. The readers index the arrays without a check of
// their own, so every array listed with N must have at least this many elements.
constexpr int N = NOMBRE_ANTIBIOTIQUES_MAX;

// The record dialog never changes the set a plate was analysed with: a
// change of set is a command of its own, with its lines.
std::vector<ChampDecrit<P>> liste_parametre()
{
    // Whether the set is kept in the settings, the reserved ints and the
    // rules' label stay with the object (Cparametre_antibio::copie).
    return {
        champ<P>("m_version", [](const P& p) -> const auto& { return p.m_version; }, 0),
        champ<P>("m_nom", [](const P& p) -> const auto& { return p.m_nom; }, 0),
        champ<P>("m_nombre_antibiotiques", [](const P& p) -> const auto& { return p.m_nombre_antibiotiques; }, 0),
        champ<P>("m_type_disque", [](const P& p) -> const auto& { return p.m_type_disque; }, 0),
        champ<P>("m_diametre_disque", [](const P& p) -> const auto& { return p.m_diametre_disque; }, 0),
        champ<P>("m_bacterie", [](const P& p) -> const auto& { return p.m_bacterie; }, 0),
        champ<P>("m_indice_bacterie", [](const P& p) -> const auto& { return p.m_indice_bacterie; }, 0),
        champ_entrees<P>("m_codes_antibiotiques", N, [](const P& p, int i) -> const auto& { return p.m_codes_antibiotiques[i]; }, 0),
        champ_entrees<P>("m_antibiotiques", N, [](const P& p, int i) -> const auto& { return p.m_antibiotiques[i]; }, 0),
        champ<P>("m_antibiotiques_par_nom", [](const P& p) -> const auto& { return p.m_antibiotiques_par_nom; }, 0),
        champ<P>("m_fond", [](const P& p) -> const auto& { return p.m_fond; }, 0),
        champ<P>("m_eclairage_haut", [](const P& p) -> const auto& { return p.m_eclairage_haut; }, 0),
        champ<P>("m_eclairage_bas", [](const P& p) -> const auto& { return p.m_eclairage_bas; }, 0),
        champ<P>("m_eclairage_defini", [](const P& p) -> const auto& { return p.m_eclairage_defini; }, 0),
        champ<P>("m_norme", [](const P& p) -> const auto& { return p.m_norme; }, 0),
        champ<P>("m_gelose", [](const P& p) -> const auto& { return p.m_gelose; }, 0),
    };
}

// Lists the record's own fields, then those of its parameter set. A mask of 0 shares no bit with
// any line, so a change to such a field can't be told by the edit's history: the image path, the
// image size and the analysis time are in that case. A mask with several bits means that any one
// of those kinds of line is enough. When a field is added to the record, add it here with the mask
// of the line that reports it, or a comparison made from this table will not see it change.
std::vector<ChampDecrit<E>> liste_fiche()
{
    // A slot's fields follow its disc: moved, its zone changed, or the
    // plate's slots taken again when a disc is added or removed (the
    // interpretation and the rules of each slot with them).
    constexpr std::uint64_t plaque = L::disques;
    // The zone line covers a radius edited on its own. The disc bit is needed as well, because
    // adding or removing a disc can shift the slots, and a slot then holds another disc's radius
    // without any zone line for it.
    constexpr std::uint64_t zone = L::zone | L::disques;
    // Same reasoning for positions: either the slot's own move line or a disc added or removed
    // accounts for a new x or y.
    constexpr std::uint64_t place = L::deplace | L::disques;
    // The disc structure is split into its members, and its flags into single entries, because
    // they don't share one mask: the moved flag goes with the move line, the edited-zone flag with
    // the zone line, and the added and removed flags with the disc lines. Listed as one field, a
    // disc would need one mask for all of them, and a move line would then also excuse a changed
    // radius. The readers return references, so reading a text or an array entry makes no copy.
    std::vector<ChampDecrit<E>> c = {
        champ<E>("m_numero", [](const E& e) -> const auto& { return e.m_numero; }, L::numero),
        champ<E>("m_heure_analyse", [](const E& e) -> const auto& { return e.m_heure_analyse; }, 0),
        champ<E>("m_date_analyse", [](const E& e) -> const auto& { return e.m_date_analyse; }, 0),
        champ<E>("m_commentaire", [](const E& e) -> const auto& { return e.m_commentaire; }, L::commentaire),
        champ<E>("m_chemin_image", [](const E& e) -> const auto& { return e.m_chemin_image; }, 0),
        champ<E>("m_hauteur_image", [](const E& e) -> const auto& { return e.m_hauteur_image; }, 0),
        champ<E>("m_largeur_image", [](const E& e) -> const auto& { return e.m_largeur_image; }, 0),
        champ<E>("m_champ_mm", [](const E& e) -> const auto& { return e.m_champ_mm; }, 0),
        champ<E>("m_taille_image", [](const E& e) -> const auto& { return e.m_taille_image; }, 0),
        champ<E>("m_image_en_memoire", [](const E& e) -> const auto& { return e.m_image_en_memoire; }, 0),
        champ<E>("m_nombre_zones", [](const E& e) -> const auto& { return e.m_nombre_zones; }, plaque),
        champ<E>("m_rayon_disques", [](const E& e) -> const auto& { return e.m_rayon_disques; }, 0),
        champ_entrees<E>("m_rayons_zones", N, [](const E& e, int i) -> const auto& { return e.m_rayons_zones[i]; }, zone),
        champ_entrees<E>("m_noms_antibiotiques", N,
                         [](const E& e, int i) -> const auto& { return e.m_noms_antibiotiques[i]; }, plaque),
        champ_entrees<E>("m_codes_antibiotiques", N,
                         [](const E& e, int i) -> const auto& { return e.m_codes_antibiotiques[i]; }, plaque),
        champ_entrees<E>("m_interpretations", N, [](const E& e, int i) -> const auto& { return e.m_interpretations[i]; },
                         zone),
        champ_entrees<E>("m_seuils_bas", N, [](const E& e, int i) -> const auto& { return e.m_seuils_bas[i]; }, plaque),
        champ_entrees<E>("m_seuils_haut", N, [](const E& e, int i) -> const auto& { return e.m_seuils_haut[i]; }, plaque),
        champ_entrees<E>("m_remarques", N, [](const E& e, int i) -> const auto& { return e.m_remarques[i]; }, plaque),
        champ_entrees<E>("m_disques.x", N, [](const E& e, int i) -> const auto& { return e.m_disques[i].x; }, place),
        champ_entrees<E>("m_disques.y", N, [](const E& e, int i) -> const auto& { return e.m_disques[i].y; }, place),
        champ_entrees<E>("m_disques.angle", N, [](const E& e, int i) -> const auto& { return e.m_disques[i].angle; },
                         plaque),
        // A ring dragged on the session's picture takes its disc's centre.
        champ_entrees<E>("m_disques.rayon_zone", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].rayon_zone; }, zone),
        champ_entrees<E>("m_disques.categorie", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].categorie; }, zone),
        champ_entrees<E>("m_disques.drapeaux[interpreted]", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].drapeaux[DISQUE_INTERPRETE]; },
                         plaque),
        champ_entrees<E>("m_disques.drapeaux[added]", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].drapeaux[DISQUE_AJOUTE]; }, plaque),
        champ_entrees<E>("m_disques.drapeaux[removed]", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].drapeaux[DISQUE_SUPPRIME]; },
                         plaque),
        champ_entrees<E>("m_disques.drapeaux[zone edited]", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].drapeaux[DISQUE_ZONE_EDITEE]; },
                         zone),
        champ_entrees<E>("m_disques.drapeaux[moved]", N,
                         [](const E& e, int i) -> const auto& { return e.m_disques[i].drapeaux[DISQUE_DEPLACE]; }, place),
        champ_entrees<E>("m_seuils_bas_2", N, [](const E& e, int i) -> const auto& { return e.m_seuils_bas_2[i]; },
                         plaque),
        champ_entrees<E>("m_seuils_haut_2", N, [](const E& e, int i) -> const auto& { return e.m_seuils_haut_2[i]; },
                         plaque),
        champ_entrees<E>("m_notes_regles", N, [](const E& e, int i) -> const auto& { return e.m_notes_regles[i]; },
                         plaque),
        // The deletion and the change of standard are commands of their own.
        champ<E>("m_supprime", [](const E& e) -> const auto& { return e.m_supprime; }, 0),
        champ<E>("m_norme", [](const E& e) -> const auto& { return e.m_norme; }, 0),
        champ<E>("m_libelle_regles", [](const E& e) -> const auto& { return e.m_libelle_regles; }, 0),
    };
    // The set's fields are read through the record's m_parametre member. The prefix tells them
    // apart from the record's own fields, since names such as m_norme and m_codes_antibiotiques
    // exist in both. Their masks are all 0, so no correction line can account for a change inside
    // the set.
    ajoute_champs_partie(c, "m_parametre.", liste_parametre(), [](const E& e) -> const P& { return e.m_parametre; });
    return c;
}

} // namespace

const std::vector<ChampDecrit<CEchantillon_antibio>>& champs_fiche_antibio()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The language guarantees that this initialisation runs once, even if several
    // threads arrive together.
    static const std::vector<ChampDecrit<CEchantillon_antibio>> champs = liste_fiche();
    return champs;
}
