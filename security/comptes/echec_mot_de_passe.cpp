/*
 * Counts a wrong password on the stored account and locks it at the policy's limit. The audit unit
 * is opened first and held to the end, around the store change made through modifie, so the lock
 * and its line stand or fall together. A second modifie undoes the first when the line fails.
 */
#include "security/comptes/echec_mot_de_passe.h"

#include "platform/core/message_format.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"

#include <optional>

EchecMotDePasse compte_echec_mot_de_passe(CComptesUtilisateurs& comptes, AuditSink& audit, const CString& chemin_ini,
                                          int index, const CString& nom, int code_absent)
{
    EchecMotDePasse r;
    const int limite = tentatives_avant_verrouillage(
        GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, code_absent, chemin_ini));
    // Index 0 is the built-in account, and a limit of 0 means it never locks.
    if (index <= 0 || index >= comptes.m_nb_comptes || limite == 0)
        return r;
    const std::unique_ptr<AuditUnit> unite = audit.open_unit();
    if (!unite)
        return r;
    // Counted on the store as it is now: the failures another copy counted
    // meanwhile count too, and none is lost.
    std::optional<CCompte_utilisateur> avant;
    comptes.modifie([&](std::vector<CCompte_utilisateur>& liste) {
        // Searched by name, as the index may no longer fit the list just read again.
        for (size_t i = 1; i < liste.size(); ++i) {
            CCompte_utilisateur& c = liste[i];
            if (c.m_nom_utilisateur != nom)
                continue;
            avant = c;
            r.compte = true;
            ++c.m_nb_tentatives;
            // With a limit of 3, a count of 0 becomes 1 and leaves 2 attempts; a count of 2
            // becomes 3 and locks.
            if (c.m_nb_tentatives >= limite) {
                c.m_verrouille = 1;
                c.m_nb_tentatives = 0;
                r.verrouille = true;
            } else {
                r.restantes = limite - c.m_nb_tentatives;
            }
            return true;
        }
        return false;
    });
    if (r.verrouille && !unite->write({{nom, format_message(load_string(IDS_VERROUILLE_TENTATIVES), {nom})}}) &&
        avant) {
        // No lock without its line: the account as it was.
        comptes.modifie([&](std::vector<CCompte_utilisateur>& liste) {
            for (CCompte_utilisateur& c : liste)
                if (c.m_nom_utilisateur == nom) {
                    // Only these two fields go back, so other fields saved meanwhile are kept.
                    c.m_verrouille = avant->m_verrouille;
                    c.m_nb_tentatives = avant->m_nb_tentatives;
                    return true;
                }
            return false;
        });
        r = EchecMotDePasse{};
    }
    return r;
}
