/*
 * Keeps a sample's zones in step with their discs after a radius, an antibiotic or the set of
 * discs changed. Each re-interpretation starts from diametre_zone_mm, takes that diameter to whole
 * millimetres and hands it to reinterprete_zone_echantillon, which works on the sample in place.
 * Callers then read the outcome from the sample's fields, the returned texts or the returned
 * codes.
 */
#include "model/antibio/zones_rapport.h"

#include "model/antibio/analyse_echantillon_antibio.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echelle.h"
#include "platform/core/numeric.h"

#include <algorithm>

namespace {

bool valide(int z) { return z >= 0 && z < NOMBRE_ANTIBIOTIQUES_MAX; }

} // namespace

float diametre_zone_mm(const CEchantillon_antibio& e, int z)
{
    if (!valide(z))
        return 0;
    return 2.0f * pixels_en_mm(static_cast<float>(e.m_disques[z].rayon_zone), e.m_champ_mm, e.m_hauteur_image);
}

TextesZoneModifiee reinterprete_zone_editee(CEchantillon_antibio& e, int z)
{
    if (!valide(z))
        return {};
    const float diametre = diametre_zone_mm(e, z);
    const int d = diametre_entier(diametre);
    // Both texts are returned even for a zone that is not interpreted; only the re-interpretation
    // is skipped.
    if (e.m_disques[z].drapeaux[DISQUE_INTERPRETE])
        reinterprete_zone_echantillon(e, z, d, e.m_parametre.m_norme, VarianteInterpretation::rapport);
    return {CString::Formatted(u"%.1f", static_cast<double>(diametre)), CString::Formatted(u"%d", d)};
}

int reinterprete_zone_antibiotique(CEchantillon_antibio& e, int z, int norme_document)
{
    if (!valide(z))
        return CATEGORIE_NON_INTERPRETEE;
    const int d = diametre_entier(diametre_zone_mm(e, z));
    // Unlike after a ring edit, the document's standard leads here and the sample's own is passed
    // beside it.
    reinterprete_zone_echantillon(e, z, d, norme_document, VarianteInterpretation::rapport, true,
                                  e.m_parametre.m_norme);
    return e.m_disques[z].categorie;
}

void efface_zone(CEchantillon_antibio& e, int z)
{
    if (!valide(z))
        return;
    e.m_interpretations[z].Empty();
    e.m_disques[z].categorie = CATEGORIE_NON_INTERPRETEE;
    e.m_seuils_bas[z] = e.m_seuils_haut[z] = 0;
}

std::vector<int> reinterprete_zones_disques(CEchantillon_antibio& e, int antibiotiques, int norme_document,
                                            const std::vector<CRegle_antibiotique>& regles)
{
    // The clamp keeps z inside the per-zone arrays; a negative count gives an empty result.
    const int n = std::clamp(antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    std::vector<int> codes(static_cast<size_t>(n), CATEGORIE_NON_INTERPRETEE);
    for (int z = 0; z < n; ++z) {
        const float diametre = diametre_zone_mm(e, z);
        e.m_rayons_zones[z] = diametre / 2;
        // Adding 0.5 before truncating rounds half up: 17.5 mm gives 18, 17.4 mm gives 17.
        const int d = to_int_trunc(diametre + 0.5f);
        const int k = e.m_parametre.m_codes_antibiotiques[z];
        // Rows are numbered from 1, so row 1 reads regles[0]; 0 or a number past the table means
        // no rule.
        if (k < 1 || k > static_cast<int>(regles.size())) {
            e.m_disques[z].categorie = CATEGORIE_NON_INTERPRETEE;
            continue;
        }
        applique_regle(e, z, regles[static_cast<size_t>(k - 1)]);
        // The grid shows a zone as interpreted by this flag.
        e.m_disques[z].drapeaux[DISQUE_INTERPRETE] = 1;
        reinterprete_zone_echantillon(e, z, d, norme_document, VarianteInterpretation::rapport, false,
                                      e.m_parametre.m_norme);
        codes[static_cast<size_t>(z)] = e.m_disques[z].categorie;
    }
    return codes;
}
