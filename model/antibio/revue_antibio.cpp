/*
 * Applies one hand-made correction or set change to a sample and turns the difference into history
 * messages. corrige_copie does the work on a CEchantillon_antibio; corrige_revue runs it inside
 * the list's modifie, which supplies the record and collects the audit lines, and
 * change_parametre_revue uses the same route with a text given by its caller.
 */
#include "model/antibio/revue_antibio.h"

#include "model/antibio/fiche_antibio.h"

bool corrige_copie(CEchantillon_antibio& e, const CorrectionRevue& correction, int nombre_antibiotiques,
                   std::vector<CString>& textes)
{
    // The correction edits e in place, so this earlier state serves both as the base of the
    // comparison and as the way back.
    const CEchantillon_antibio avant = e;
    OrigineDisques origine;
    // Nothing is restored on this path: a correction that returns false must leave e untouched.
    if (!correction(e, origine))
        return false;
    const std::vector<CString> messages = audite_corrections(avant, e, origine, nombre_antibiotiques);
    if (messages.empty()) {
        // Below what the record shows (a ring within its tenth of a
        // millimetre): no entry tells it, so nothing changes.
        e = avant;
        return false;
    }
    textes.insert(textes.end(), messages.begin(), messages.end());
    return true;
}

IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionRevue& correction, int nombre_antibiotiques,
                                const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
        std::vector<CString> textes;
        // Returning false here comes before any entry or line is noted.
        if (!corrige_copie(e, correction, nombre_antibiotiques, textes))
            return false;
        note_entrees_historique(e, textes, modele, lignes);
        return true;
    });
}

IssueModification change_parametre_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                         const CString& texte,
                                         const std::function<void(CEchantillon_antibio&)>& applique,
                                         const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
        if (applique)
            applique(e);
        note_entrees_historique(e, {texte}, modele, lignes);
        return true;
    });
}
