/*
 * Builds two tables that pair each listed field of a counter record, or of its parameter set, with
 * a way to read or compare it and a mask of the history lines that can account for its change. The
 * record's table ends with the parameter set's table, taken over under the "m_parametre." prefix,
 * so a field of the set is described in one place for both uses. Each table is made on the first
 * call of its accessor and handed out by constant reference afterwards. The masks come from
 * ligne_compteur; a mask of 0 means that no line of the edit accounts for a change of that field.
 */
#include "model/compteur/champs_fiche_compteur.h"

#include <iterator>

namespace {

namespace L = ligne_compteur;
using P = Cparametre;
using E = CEchantillon_compteur;

// Two mark lists alike in every mark, in order.
bool memes_marques(const CListe_colonies& a, const CListe_colonies& b)
{
    // The counts must agree before the loop, because the iterator on b is advanced without being
    // tested against its end. A shorter b would otherwise be read past its last mark.
    if (a.GetCount() != b.GetCount())
        return false;
    auto j = b.begin();
    for (const CMarque_colonie& m : a) {
        // Both lists advance in step, so the same marks stored in another order count as a
        // difference.
        const CMarque_colonie& n = *j++;
        // The members are compared directly, with no tolerance: the smallest change of a position,
        // radius or value makes the lists differ. A member added to CMarque_colonie has to be
        // added here too, or its change goes unnoticed.
        if (m.x != n.x || m.y != n.y || m.classe != n.classe || m.rayon != n.rayon || m.surface != n.surface ||
            m.compte != n.compte || m.valeur != n.valeur)
            return false;
    }
    // Two empty lists also end here and are alike.
    return true;
}

// Two exclusion lists are alike when est_egal accepts them and, in addition, the polygons at the
// same position agree on m_fermee. The entries are dereferenced without a test, so neither list
// may hold a null one.
bool memes_polygones(const CListe_exclusions& a, const CListe_exclusions& b)
{
    // The count is tested first, which spares the fuller comparison when it already differs and
    // guarantees that the parallel walk below stays inside b.
    if (a.GetCount() != b.GetCount() || !a.est_egal(b))
        return false;
    auto j = b.begin();
    // The flag gets a pass of its own, so that opening or closing an outline counts as a change
    // even when est_egal finds the two lists equal.
    for (const auto& p : a)
        if (p->m_fermee != (*j++)->m_fermee)
            return false;
    return true;
}

// Lists the parameter set field by field. The accessors return references to members, so reading a
// field copies neither strings nor arrays, and an accessor must not return a temporary. Array
// members go through champ_entrees with their entry count and an index. Most fields carry only
// L::parametres; those with a more precise line carry that one instead, and the class indices and
// the number of defined classes accept either of two. A new field of Cparametre needs an entry
// here, otherwise its change is not looked at.
std::vector<ChampDecrit<P>> liste_parametre()
{
    // Whether the set is kept in the settings and the reserved int stay
    // with the object (Cparametre::copie): a copy never carries them.
    std::vector<ChampDecrit<P>> c = {
        champ<P>("m_version", [](const P& p) -> const auto& { return p.m_version; }, L::parametres),
        champ<P>("m_nom", [](const P& p) -> const auto& { return p.m_nom; }, L::parametres),
        champ<P>("m_type_ensemencement", [](const P& p) -> const auto& { return p.m_type_ensemencement; }, L::parametres),
        champ<P>("m_surface", [](const P& p) -> const auto& { return p.m_surface; }, L::parametres),
        champ<P>("m_diametre_boite", [](const P& p) -> const auto& { return p.m_diametre_boite; }, L::diametre_boite),
        champ_entrees<P>("m_volumes_secteurs", NOMBRE_VOLUMES_SECTEURS,
                         [](const P& p, int i) -> const auto& { return p.m_volumes_secteurs[i]; }, L::parametres),
        champ<P>("m_volume_inocule", [](const P& p) -> const auto& { return p.m_volume_inocule; }, L::volume),
        champ<P>("m_volume_spirale", [](const P& p) -> const auto& { return p.m_volume_spirale; }, L::parametres),
        champ<P>("m_ensemenceur", [](const P& p) -> const auto& { return p.m_ensemenceur; }, L::parametres),
        champ<P>("m_mode_depot", [](const P& p) -> const auto& { return p.m_mode_depot; }, L::parametres),
        champ<P>("m_grille_standard", [](const P& p) -> const auto& { return p.m_grille_standard; }, L::parametres),
        champ<P>("m_ufc_min", [](const P& p) -> const auto& { return p.m_ufc_min; }, L::parametres),
        champ<P>("m_ufc_max", [](const P& p) -> const auto& { return p.m_ufc_max; }, L::parametres),
        champ<P>("m_ufc_caracteristiques_min", [](const P& p) -> const auto& { return p.m_ufc_caracteristiques_min; },
                 L::parametres),
        champ<P>("m_ufc_caracteristiques_max", [](const P& p) -> const auto& { return p.m_ufc_caracteristiques_max; },
                 L::parametres),
        champ<P>("m_limites", [](const P& p) -> const auto& { return p.m_limites; }, L::parametres),
        champ<P>("m_diametre_debris", [](const P& p) -> const auto& { return p.m_diametre_debris; }, L::parametres),
        champ<P>("m_sensibilite", [](const P& p) -> const auto& { return p.m_sensibilite; }, L::sensibilite),
        champ<P>("m_sensibilite_couleur", [](const P& p) -> const auto& { return p.m_sensibilite_couleur; },
                 L::sensibilite_couleur),
        champ<P>("m_type_milieu_personnalise", [](const P& p) -> const auto& { return p.m_type_milieu_personnalise; },
                 L::parametres),
        champ<P>("m_fond", [](const P& p) -> const auto& { return p.m_fond; }, L::parametres),
        champ<P>("m_eclairage_haut", [](const P& p) -> const auto& { return p.m_eclairage_haut; }, L::parametres),
        champ<P>("m_eclairage_bas", [](const P& p) -> const auto& { return p.m_eclairage_bas; }, L::parametres),
        champ<P>("m_reserve_2", [](const P& p) -> const auto& { return p.m_reserve_2; }, L::parametres),
        champ<P>("m_couleur_marquage", [](const P& p) -> const auto& { return p.m_couleur_marquage; }, L::parametres),
        champ<P>("m_type_marquage", [](const P& p) -> const auto& { return p.m_type_marquage; }, L::parametres),
        champ_entrees<P>("m_classes.m_presente", NOMBRE_ENTREES_CLASSES,
                         [](const P& p, int i) -> const auto& { return p.m_classes[i].m_presente; }, L::classes),
        champ_entrees<P>("m_classes.m_couleur", NOMBRE_ENTREES_CLASSES,
                         [](const P& p, int i) -> const auto& { return p.m_classes[i].m_couleur; }, L::couleurs),
        champ_entrees<P>("m_classes.m_nom", NOMBRE_ENTREES_CLASSES,
                         [](const P& p, int i) -> const auto& { return p.m_classes[i].m_nom; }, L::parametres),
        champ<P>("m_nombre_classes_definies", [](const P& p) -> const auto& { return p.m_nombre_classes_definies; },
                 L::classes | L::parametres),
        champ<P>("m_couleur_exclue", [](const P& p) -> const auto& { return p.m_couleur_exclue; }, L::parametres),
        champ_entrees<P>("m_indices_classes", NOMBRE_ENTREES_CLASSES,
                         [](const P& p, int i) -> const auto& { return p.m_indices_classes[i]; },
                         L::classes | L::parametres),
        champ<P>("m_milieu", [](const P& p) -> const auto& { return p.m_milieu; }, L::parametres),
    };
    return c;
}

// Lists the record's own fields, then those of its parameter set. Three kinds of mask appear: a
// direct one, such as L::numero; a derived one, such as L::recompte or L::concentrations, for
// results that follow from another change; and 0 for fields that no line of this edit may explain.
// Choosing too wide a mask lets an unrelated line account for a change; too narrow a one leaves a
// legitimate consequence unexplained.
std::vector<ChampDecrit<E>> liste_fiche()
{
    // The derived masks differ by two bits. L::recompte is 0x77FC and holds neither dilution (0x2)
    // nor volume (0x800); L::concentrations adds both and is 0x7FFE. A new dilution alone
    // therefore accounts for m_concentration, since 0x7FFE & 0x2 is not 0, but not for
    // m_nombre_ufc, since 0x77FC & 0x2 is 0. This is also why m_volume names L::volume beside
    // L::recompte.
    std::vector<ChampDecrit<E>> c = {
        champ<E>("m_numero", [](const E& e) -> const auto& { return e.m_numero; }, L::numero),
        // The database export, the review workflow and the deletion are
        // commands of their own, with their lines: never this edit's.
        champ<E>("m_valide", [](const E& e) -> const auto& { return e.m_valide; }, 0),
        champ<E>("m_statut_revision", [](const E& e) -> const auto& { return e.m_statut_revision; }, 0),
        champ<E>("m_reviseur", [](const E& e) -> const auto& { return e.m_reviseur; }, 0),
        champ<E>("m_approbateur", [](const E& e) -> const auto& { return e.m_approbateur; }, 0),
        champ<E>("m_nombre_ufc", [](const E& e) -> const auto& { return e.m_nombre_ufc; }, L::recompte),
        champ<E>("m_compte_automatique", [](const E& e) -> const auto& { return e.m_compte_automatique; }, L::compte),
        champ_compare<E>("m_taux_dilution",
                         [](const E& a, const E& b) {
                             // Type, value and denominator are compared as stored, so two rates of
                             // equal worth written differently, for example with another type,
                             // still count as a change.
                             return a.m_taux_dilution.m_type == b.m_taux_dilution.m_type &&
                                    a.m_taux_dilution.m_valeur == b.m_taux_dilution.m_valeur &&
                                    a.m_taux_dilution.m_denominateur == b.m_taux_dilution.m_denominateur;
                         },
                         L::dilution),
        champ<E>("m_concentration", [](const E& e) -> const auto& { return e.m_concentration; }, L::concentrations),
        champ<E>("m_nombre_classes", [](const E& e) -> const auto& { return e.m_nombre_classes; }, L::recompte),
        champ_entrees<E>("m_ufc_classe", NOMBRE_CATEGORIES_MAX,
                         [](const E& e, int i) -> const auto& { return e.m_ufc_classe[i]; }, L::recompte),
        champ_entrees<E>("m_concentration_classe", NOMBRE_CATEGORIES_MAX,
                         [](const E& e, int i) -> const auto& { return e.m_concentration_classe[i]; },
                         L::concentrations),
        // A changed set counts every class automatically again.
        champ_entrees<E>("m_automatique_classe", NOMBRE_CLASSES_MAX + 1,
                         [](const E& e, int i) -> const auto& { return e.m_automatique_classe[i]; },
                         L::compte | L::compte_classe | L::reglages),
        champ_entrees<E>("m_diametres_classe", NOMBRE_CLASSES_MAX + 1,
                         [](const E& e, int i) -> const auto& { return e.m_diametres_classe[i]; }, L::recompte),
        champ<E>("m_volume", [](const E& e) -> const auto& { return e.m_volume; }, L::recompte | L::volume),
        champ<E>("m_champ_mm", [](const E& e) -> const auto& { return e.m_champ_mm; }, 0),
        champ<E>("m_heure_comptage", [](const E& e) -> const auto& { return e.m_heure_comptage; }, 0),
        champ<E>("m_date_comptage", [](const E& e) -> const auto& { return e.m_date_comptage; }, 0),
        champ<E>("m_heure_revision", [](const E& e) -> const auto& { return e.m_heure_revision; }, 0),
        champ<E>("m_date_revision", [](const E& e) -> const auto& { return e.m_date_revision; }, 0),
        champ<E>("m_heure_approbation", [](const E& e) -> const auto& { return e.m_heure_approbation; }, 0),
        champ<E>("m_date_approbation", [](const E& e) -> const auto& { return e.m_date_approbation; }, 0),
        champ<E>("m_statut_limite_total", [](const E& e) -> const auto& { return e.m_statut_limite_total; },
                 L::recompte),
        champ<E>("m_statut_limite_caracteristique",
                 [](const E& e) -> const auto& { return e.m_statut_limite_caracteristique; }, L::recompte),
        champ<E>("m_relief", [](const E& e) -> const auto& { return e.m_relief; }, 0),
        // The program rewrites the notes of the comment (the colonies marked
        // by hand, the counts beyond the limits) after a change of the count;
        // the user's own typing has its line.
        champ<E>("m_commentaire", [](const E& e) -> const auto& { return e.m_commentaire; },
                 L::commentaire | L::recompte),
        champ<E>("m_diametres", [](const E& e) -> const auto& { return e.m_diametres; }, L::recompte),
        champ_entrees<E>("m_images.chemin", 2, [](const E& e, int i) -> const auto& { return e.m_images[i].chemin; }, 0),
        champ_entrees<E>("m_images.taille", 2, [](const E& e, int i) -> const auto& { return e.m_images[i].taille; }, 0),
        champ_entrees<E>("m_images.en_memoire", 2,
                         [](const E& e, int i) -> const auto& { return e.m_images[i].en_memoire; }, 0),
        champ<E>("m_hauteur_image", [](const E& e) -> const auto& { return e.m_hauteur_image; }, 0),
        champ<E>("m_largeur_image", [](const E& e) -> const auto& { return e.m_largeur_image; }, 0),
        // A changed geometry of the set rebuilds the outline.
        champ<E>("m_mire.m_type", [](const E& e) -> const auto& { return e.m_mire.m_type; },
                 L::parametres | L::taille_zone | L::zone_deplacee),
        champ<E>("m_mire.m_centre", [](const E& e) -> const auto& { return e.m_mire.m_centre; }, L::zone_deplacee),
        champ<E>("m_mire.m_rayon", [](const E& e) -> const auto& { return e.m_mire.m_rayon; }, L::taille_zone),
        champ_entrees<E>("m_mire.m_rayons", NOMBRE_RAYONS_MIRE,
                         [](const E& e, int i) -> const auto& { return e.m_mire.m_rayons[i]; },
                         L::taille_zone | L::parametres),
        champ<E>("m_mire.m_rectangle", [](const E& e) -> const auto& { return e.m_mire.m_rectangle; },
                 L::taille_zone | L::zone_deplacee),
        champ<E>("m_mire.m_drapeau", [](const E& e) -> const auto& { return e.m_mire.m_drapeau; }, 0),
        champ_compare<E>("m_exclusions", [](const E& a, const E& b) { return memes_polygones(a.m_exclusions, b.m_exclusions); },
                         L::exclusions),
        // A recount takes a removed mark's class and size from the colony
        // it finds again.
        champ_compare<E>("m_colonies_ajoutees",
                         [](const E& a, const E& b) { return memes_marques(a.m_colonies_ajoutees, b.m_colonies_ajoutees); },
                         L::marques | L::recompte),
        champ_compare<E>("m_colonies_supprimees",
                         [](const E& a, const E& b) {
                             // Removed marks use the same ordered comparison as added ones: a mark
                             // that moves from one list to the other shows up as a difference in
                             // both fields.
                             return memes_marques(a.m_colonies_supprimees, b.m_colonies_supprimees);
                         },
                         L::marques | L::recompte),
        champ<E>("m_supprime", [](const E& e) -> const auto& { return e.m_supprime; }, 0),
        champ<E>("m_prorata", [](const E& e) -> const auto& { return e.m_prorata; }, 0),
    };
    // The set's fields keep the masks given in liste_parametre; the lambda only leads from a
    // record to its embedded set, by reference. The prefix keeps names apart that could occur in
    // both, such as a field of the set and one of the record. The call also makes the set's table
    // complete before it is read.
    ajoute_champs_partie(c, "m_parametre.", champs_parametre_compteur(),
                         [](const E& e) -> const Cparametre& { return e.m_parametre; });
    return c;
}

} // namespace

// The returned reference stays valid until the program's static objects are destroyed, so callers
// may keep it and need not copy the table.
const std::vector<ChampDecrit<Cparametre>>& champs_parametre_compteur()
{
    // A function-local static is initialised once, on first use, even when several threads arrive
    // together. It also avoids depending on the initialisation order of other source files.
    static const std::vector<ChampDecrit<Cparametre>> champs = liste_parametre();
    return champs;
}

const std::vector<ChampDecrit<CEchantillon_compteur>>& champs_fiche_compteur()
{
    // Initialising this table calls champs_parametre_compteur. The dependence must stay one-way:
    // if liste_parametre asked for the record's table in turn, the initialisation would re-enter
    // itself, which is undefined behaviour.
    static const std::vector<ChampDecrit<CEchantillon_compteur>> champs = liste_fiche();
    return champs;
}
