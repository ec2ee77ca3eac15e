#pragma once
// A parameter set deleted from its list as one traced edit: the set leaves
// the list, the list file is written without it and its line goes to the
// trail, or none of them. A file that cannot be written, or a trail that
// refuses the line, puts the set back at its place (and the file as it
// was); the user is told which.

#include "model/modification_tracee.h"
#include "platform/core/cstring.h"

#include <functional>
#include <memory>

template <class Liste>
struct SuppressionParametre {
    IssueModification issue = IssueModification::refusee;
    // The set taken out (kept until the views have let go of it); none
    // unless the deletion was made.
    std::unique_ptr<std::remove_pointer_t<decltype(std::declval<Liste&>().element(0))>> retire;
};

// `enregistre` writes the list to its file (false: not written, told).
// An emptied list receives a new default set, as a list is never empty.
template <class Liste>
SuppressionParametre<Liste> supprime_parametre(AuditSink& audit, const CString& utilisateur, Liste& liste,
                                               int indice, const CString& ligne,
                                               const std::function<bool()>& enregistre)
{
    using Parametre = std::remove_pointer_t<decltype(liste.element(0))>;
    SuppressionParametre<Liste> resultat;
    bool defaut_ajoute = false;
    const auto remet = [&] {
        if (defaut_ajoute)
            liste.retire(0);
        defaut_ajoute = false;
        liste.ajoute(std::move(resultat.retire));
        liste.deplace(liste.GetCount() - 1, indice);
    };
    ModificationFonctions suppression;
    suppression.fait = [&] {
        resultat.retire = liste.retire(indice);
        if (liste.IsEmpty()) {
            liste.ajoute(std::make_unique<Parametre>());
            defaut_ajoute = true;
        }
        if (enregistre())
            return true;
        remet();
        return false;
    };
    suppression.donne_lignes = [&] { return std::vector<AuditLine>{{utilisateur, ligne}}; };
    suppression.defait = [&] {
        remet();
        enregistre();
    };
    if (indice < 0 || indice >= liste.GetCount())
        return resultat;
    resultat.issue = applique_modification(audit, suppression);
    return resultat;
}
