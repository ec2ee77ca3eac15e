/*
 * Hands the audit line and the removal from the lists to applique_modification as two callbacks,
 * then turns its outcome into the answer.
 */
#include "app/retrait_copie.h"

#include "model/modification_tracee.h"
#include "platform/core/message_box.h"
#include "resource_ids.h"

bool retire_copie_tracee(AuditSink& audit, const std::vector<CListe_recuperation>& listes, const CString& copie,
                         const CString& nom, const AuditLine& ligne)
{
    bool retiree = false;
    ModificationFonctions retrait;
    retrait.donne_lignes = [&] { return std::vector<AuditLine>{ligne}; };
    retrait.rend_definitive = [&] {
        // retire stands left of ||, so every list not ancienne is asked even after one succeeded;
        // a single success gives true.
        for (const CListe_recuperation& liste : listes)
            if (!liste.est_ancienne())
                retiree = liste.retire(copie) || retiree;
        return retiree;
    };
    const IssueModification issue = applique_modification(audit, retrait);
    // Only sans_trace is told to the user; another outcome than faite just returns false.
    if (issue == IssueModification::sans_trace)
        message_box(IDS_RECUPERATION_GARDEE, MB_OK | MB_ICONEXCLAMATION, {nom, copie});
    return issue == IssueModification::faite;
}
