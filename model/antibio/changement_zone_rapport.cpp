/*
 * Applies a change to one zone of a sample and collects what the report must redraw for it. The
 * three entry points work alike: check the index, update the sample through the interpretation
 * functions, then read the category, texts and figures back from it. The update has to come first,
 * since the cells are made from the sample's new state. Cells are prepared for both displays at
 * once, whichever one is showing.
 */
#include "model/antibio/changement_zone_rapport.h"

#include "model/antibio/table_resultats_antibio.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/zones_rapport.h"

namespace {

bool valide(int z) { return z >= 0 && z < NOMBRE_ANTIBIOTIQUES_MAX; }

CelluleZone cellule_chiffre(int colonne, const ChiffreResultat& chiffre)
{
    return {colonne, texte_chiffre(chiffre, u"."), chiffre};
}

} // namespace

ResultatZoneRapport change_antibiotique_zone(CEchantillon_antibio& e, int z, std::optional<int> norme_document)
{
    ResultatZoneRapport r;
    if (!valide(z))
        return r;
    r.applique = true;
    // The document's standard wins over the one stored in the sample's own set, which serves only
    // when none is given.
    r.categorie = reinterprete_zone_antibiotique(e, z, norme_document.value_or(e.m_parametre.m_norme));
    r.interpretee = zone_interpretee(e, z);
    // An x of 0 marks a slot without a disc. The sample has been updated and the category is
    // returned, but there is no cell to rewrite.
    if (e.m_disques[z].x == 0)
        return r;
    const CString categorie = r.interpretee ? e.m_interpretations[z] : CString();
    r.details = {{colonne_antibiotique_details(z), e.m_noms_antibiotiques[z]},
                 {colonne_categorie_details(z), categorie}};
    r.multilignes = {{COL_ANTIBIOTIQUE, e.m_noms_antibiotiques[z]},
                     {COL_CATEGORIE, categorie},
                     {COL_SEUILS, r.interpretee ? texte_seuils_zone(e, z) : CString()},
                     {COL_INCERTITUDE, r.interpretee ? texte_incertitude_zone(e, z) : CString()}};
    return r;
}

ResultatZoneRapport perd_regle_zone(CEchantillon_antibio& e, int z)
{
    ResultatZoneRapport r;
    if (!valide(z))
        return r;
    efface_zone(e, z);
    r.applique = true;
    // Read after efface_zone, so this is the category of the cleared zone and not the former one.
    r.categorie = e.m_disques[z].categorie;
    r.interpretee = zone_interpretee(e, z);
    const CString espace = u" ";
    r.details = {{colonne_antibiotique_details(z), espace}, {colonne_categorie_details(z), espace}};
    for (int c : {COL_ANTIBIOTIQUE, COL_CATEGORIE, COL_SEUILS, COL_INCERTITUDE})
        r.multilignes.push_back({c, espace});
    return r;
}

ResultatZoneRapport zone_editee_rapport(CEchantillon_antibio& e, int z)
{
    ResultatZoneRapport r;
    if (!valide(z))
        return r;
    reinterprete_zone_editee(e, z);
    const float mm = diametre_zone_mm(e, z);
    const ChiffreResultat diametre = chiffre_simple(mm, u"%.1f");
    // The whole-number diameter comes from the measured value, not from the text rounded to one
    // decimal, so it is not rounded twice.
    const ChiffreResultat retenu{ChiffreResultat::Genre::entier, static_cast<double>(diametre_entier(mm)), u"%d", false};
    r.applique = true;
    r.categorie = e.m_disques[z].categorie;
    r.interpretee = zone_interpretee(e, z);
    r.details = {cellule_chiffre(colonne_diametre_details(z), diametre)};
    // Without an interpretation these cells are left out rather than emptied, so the caller gets
    // nothing to write over them. The diameter and comment cells are sent in both cases.
    if (r.interpretee) {
        r.details.push_back({colonne_categorie_details(z), e.m_interpretations[z]});
        r.multilignes = {{COL_CATEGORIE, e.m_interpretations[z]},
                         {COL_SEUILS, texte_seuils_zone(e, z)},
                         {COL_INCERTITUDE, texte_incertitude_zone(e, z)}};
    }
    r.multilignes.push_back(cellule_chiffre(COL_DIAMETRE, diametre));
    r.multilignes.push_back(cellule_chiffre(COL_RETENU, retenu));
    r.multilignes.push_back({COL_COMMENTAIRE, texte_auto_manuel(e, z)});
    return r;
}
