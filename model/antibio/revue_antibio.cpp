#include "model/antibio/revue_antibio.h"

#include "model/antibio/fiche_antibio.h"

IssueRevue trace_corrections_revue(CEchantillon_antibio& revu, const CEchantillon_antibio& reference,
                                   const CEchantillon_antibio& avant_revue, const OrigineDisques& origine,
                                   int nombre_antibiotiques, const CEntree_historique& modele, AuditSink& audit)
{
    const std::vector<CString> messages = messages_corrections(reference, revu, origine, nombre_antibiotiques);
    if (messages.empty())
        return IssueRevue::sans_correction;
    if (ajoute_entrees_historique(revu, messages, modele, audit))
        return IssueRevue::tracee;
    // A correction is never kept without its line: the discs, zones and
    // what each slot was interpreted with go back; the rest of the record
    // (number, comment, deletion, set, history) changes only traced.
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        revu.m_disques[i] = avant_revue.m_disques[i];
        revu.m_rayons_zones[i] = avant_revue.m_rayons_zones[i];
        revu.m_noms_antibiotiques[i] = avant_revue.m_noms_antibiotiques[i];
        revu.m_codes_antibiotiques[i] = avant_revue.m_codes_antibiotiques[i];
        revu.m_interpretations[i] = avant_revue.m_interpretations[i];
        revu.m_seuils_bas[i] = avant_revue.m_seuils_bas[i];
        revu.m_seuils_haut[i] = avant_revue.m_seuils_haut[i];
        revu.m_seuils_bas_2[i] = avant_revue.m_seuils_bas_2[i];
        revu.m_seuils_haut_2[i] = avant_revue.m_seuils_haut_2[i];
        revu.m_remarques[i] = avant_revue.m_remarques[i];
        revu.m_notes_regles[i] = avant_revue.m_notes_regles[i];
    }
    revu.m_nombre_zones = avant_revue.m_nombre_zones;
    revu.m_rayon_disques = avant_revue.m_rayon_disques;
    return IssueRevue::annulee;
}

bool trace_changement_parametre_revue(CEchantillon_antibio& revu, const CEchantillon_antibio& reference,
                                      const OrigineDisques& origine, int nombre_antibiotiques,
                                      const CString& texte, const CEntree_historique& modele, AuditSink& audit)
{
    // The corrections are told with the antibiotics they were made under,
    // before the set changes them.
    std::vector<CString> textes = messages_corrections(reference, revu, origine, nombre_antibiotiques);
    textes.push_back(texte);
    return ajoute_entrees_historique(revu, textes, modele, audit);
}
