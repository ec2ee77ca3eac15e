#pragma once
// A change of a parameter set made outside its editor (the counter form's
// counting parameters, the zone settings' value boxes) as one traced edit:
// the set's change, its lines and the set file written, or nothing of them.
// The model's own: windows reach it through the sets' typed commands
// (jeux_parametres.h), never with a change of their own.

#include "model/modification_tracee.h"
#include "platform/core/cstring.h"

#include <functional>
#include <vector>

// `actualise`, before anything (outside the trail's unit), gives the set
// what other programs saved of it since, so that its lines say what the
// file holds (false: the change is refused, told). `change` makes the change
// on `parametre` and gives its lines (none: no change, nothing written);
// `enregistre` writes the set file, false when it could not (told, the
// former file kept). A file that cannot be written
// gives the set back what it held, and no line is written (refusee); when
// the lines cannot be written the set is given back and the file written
// again: the file never holds a change the trail does not.
#if defined(ZENT_MODELE_INTERNE) || defined(ZENT_TESTS)
template <class Parametre>
IssueModification modifie_parametre(AuditSink& audit, const CString& utilisateur, Parametre& parametre,
                                    const std::function<std::vector<CString>(Parametre&)>& change,
                                    const std::function<bool()>& enregistre,
                                    const std::function<bool()>& actualise = {})
{
    if (actualise && !actualise())
        return IssueModification::refusee;
    const Parametre avant(parametre);
    std::vector<CString> messages;
    ModificationFonctions modification;
    modification.fait = [&] {
        messages = change(parametre);
        if (!messages.empty() && enregistre && !enregistre()) {
            parametre.copie(avant);
            messages.clear();
            return false;
        }
        return true;
    };
    modification.donne_lignes = [&] { return lignes_signees(utilisateur, messages); };
    modification.defait = [&] {
        parametre.copie(avant);
        if (!messages.empty() && enregistre)
            enregistre();
        messages.clear();
    };
    return applique_modification(audit, modification);
}
#endif
