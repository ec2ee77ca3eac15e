#pragma once
// The colony-counter sets as the windows change them: the form's counting
// parameters and limits switch, the plater's special set, a reset's reload,
// each a traced command of the model's (jeux_parametres.h).

#include "model/compteur/message_ensemenceur.h"
#include "model/compteur/saisie_reglage.h"
#include "model/reglages/jeux_parametres.h"

#include <array>
#include <optional>

class JeuxCompteur final : public JeuxParametres<Cliste_parametre> {
public:
    using JeuxParametres::JeuxParametres;

    // A counting parameter typed in the form for `set` (applique_saisie).
    struct Saisie {
        IssueModification issue = IssueModification::refusee;
        EffetSaisie effet;  // what follows the change made
    };
    Saisie saisit(const ContexteParametres& contexte, const Cparametre* set, ReglageSaisi champ, double valeur,
                  bool robot);

    // The limits switch of `set` with the four limit fields as they read
    // (applique_case_limites).
    struct CaseLimites {
        IssueModification issue = IssueModification::refusee;
        EffetCaseLimites effet;
    };
    CaseLimites change_limites(const ContexteParametres& contexte, const Cparametre* set, bool actives,
                               const std::array<int, 4>& tapees);

    // The plater's special set (message_ensemenceur.h): its place; when
    // absent it is created first in the list, the set, its file and the
    // line an editor writes for a new set one unit (indice -1: refused,
    // told, no set). Then prepared from the message: the prepared values
    // are the sample's alone, held apart from the file (tenu_a_part).
    ParametreSpecial assure_special(const ContexteParametres& contexte);
    std::optional<EffetEnsemenceur> prepare_special(int special, const ChampsEnsemenceur& champs,
                                                    const CTauxDilution& dilution);

    // The list loaded again from the mode's file (after a factory reset).
    void recharge(const CReglages_application& app);

protected:
    bool tenu_a_part(const Cparametre* set) const override;
};

// The run's own, over the run's list.
JeuxCompteur& jeux_parametres_compteur();
