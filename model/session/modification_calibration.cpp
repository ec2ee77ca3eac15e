/*
 * Makes a change of calibration values as one audited step. The new set is built on a copy, its
 * differences become audit lines, and the caller's applique receives it only in the last stage.
 * The field descriptions feed changements_non_dits, which serves both the equality test and the
 * check that the lines cover the change.
 */
#include "model/session/modification_calibration.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <span>

namespace {

using V = ValeursCalibration;

CString texte_distorsion(float distorsion) { return CString::Formatted(u"%g", static_cast<double>(distorsion)); }

} // namespace

const std::vector<ChampDecrit<ValeursCalibration>>& champs_calibration()
{
    // Built once, on the first call, and shared by later ones. The last argument ties a field to
    // the line lignes_calibration writes for it; the two fields with 0 have no line there.
    static const std::vector<ChampDecrit<V>> champs = {
        champ<V>("diametre_plaque_etalon", [](const V& v) -> const auto& { return v.diametre_plaque_etalon; },
                 ligne_calibration::diametre_etalon),
        champ<V>("valeur_compensation", [](const V& v) -> const auto& { return v.valeur_compensation; }, 0),
        champ<V>("distorsion", [](const V& v) -> const auto& { return v.distorsion; }, ligne_calibration::distorsion),
        champ_entrees<V>("balance_blancs", 2, [](const V& v, int i) -> const auto& { return v.balance_blancs[i]; }, 0),
    };
    return champs;
}

bool calibrations_egales(const ValeursCalibration& a, const ValeursCalibration& b)
{
    // No lines are passed, so no difference counts as told and an empty result means equal values.
    return changements_non_dits(std::span(champs_calibration()), a, b, {}).empty();
}

std::vector<LigneDecrite> lignes_calibration(const ValeursCalibration& avant, const ValeursCalibration& apres)
{
    std::vector<LigneDecrite> lignes;
    if (!memes_valeurs(avant.distorsion, apres.distorsion))
        lignes.push_back({format_message(load_string(IDS_AUDIT_DISTORSION),
                                         {texte_distorsion(apres.distorsion), texte_distorsion(avant.distorsion)}),
                          ligne_calibration::distorsion});
    if (avant.diametre_plaque_etalon != apres.diametre_plaque_etalon) {
        // Only the old value gets the undefined wording; an empty new diameter is passed as it is.
        // The new value comes first: a change from 85 to 90 passes 90, then 85.
        const CString ancien =
            avant.diametre_plaque_etalon.IsEmpty() ? load_string(IDS_VALEUR_NON_DEFINIE) : avant.diametre_plaque_etalon;
        lignes.push_back({format_message(load_string(IDS_AUDIT_DIAMETRE_ETALON), {apres.diametre_plaque_etalon, ancien}),
                          ligne_calibration::diametre_etalon});
    }
    return lignes;
}

IssueModification modifie_calibration(AuditSink& audit, const CString& utilisateur,
                                      const ValeursCalibration& actuelles,
                                      const std::function<void(ValeursCalibration&)>& change,
                                      const std::function<void(const ValeursCalibration&)>& applique)
{
    ValeursCalibration nouvelles = actuelles;
    std::vector<LigneDecrite> decrites;
    ModificationFonctions modification;
    // Must run before the other two functions, which use the nouvelles and decrites filled here.
    // No defait is set, as only these locals change before applique is called.
    modification.fait = [&] {
        change(nouvelles);
        decrites = lignes_calibration(actuelles, nouvelles);
        return changements_non_dits(std::span(champs_calibration()), actuelles, nouvelles, decrites).empty();
    };
    modification.donne_lignes = [&] {
        std::vector<AuditLine> lignes;
        for (const LigneDecrite& l : decrites)
            lignes.push_back({utilisateur, l.texte});
        return lignes;
    };
    // A calibration value scales every zone measured after it: in place
    // only once its line is written.
    modification.rend_definitive = [&] {
        applique(nouvelles);
        return true;
    };
    return applique_modification(audit, modification);
}
