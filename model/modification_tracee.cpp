#include "model/modification_tracee.h"

IssueModification applique_modification(AuditSink& audit, ModificationTracee& modification)
{
    // The trail is held from here to the end: nothing can come between the
    // check and the lines.
    const std::unique_ptr<AuditUnit> trace = audit.open_unit();
    if (!trace)
        return IssueModification::sans_trace;
    if (!modification.applique())
        return IssueModification::refusee;
    // A change that no line tells is never kept, whatever its kind.
    const std::vector<AuditLine> lignes = modification.lignes();
    if (lignes.empty()) {
        modification.annule();
        return IssueModification::refusee;
    }
    if (!trace->write(lignes)) {
        modification.annule();
        return IssueModification::sans_trace;
    }
    return modification.valide() ? IssueModification::faite : IssueModification::non_validee;
}

std::vector<AuditLine> lignes_signees(const CString& utilisateur, const std::vector<CString>& messages)
{
    std::vector<AuditLine> lignes;
    lignes.reserve(messages.size());
    for (const CString& message : messages)
        lignes.push_back({utilisateur, message});
    return lignes;
}
