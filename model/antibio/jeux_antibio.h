#pragma once
// The inhibition-zone sets as the windows change them: the order, a
// deletion (jeux_parametres.h), and what the rules file read for a set
// gives it: the label beside its standard, its rule rows and bacterium
// index, the antibiotics its standard has no rule for.

#include "model/antibio/regles_antibiotiques.h"
#include "model/reglages/jeux_parametres.h"

#include <vector>

class JeuxAntibio final : public JeuxParametres<Cliste_parametre_antibio> {
public:
    using JeuxParametres::JeuxParametres;

    // The rules file's label for `set` (shown beside the standard, never
    // stored). Nothing for a set the list does not hold.
    void note_version_regles(const Cparametre_antibio* set, const CString& libelle);
    // What the rules read for `set` give it (indexe_regles.h): a set kept
    // by antibiotic index takes its codes, then each position its rule's
    // row, and the set its bacterium's index.
    void codes_depuis_index(const Cparametre_antibio* set);
    void indexe_antibiotiques(const Cparametre_antibio* set, const std::vector<CRegle_antibiotique>& regles);
    void indexe_bacterie(const Cparametre_antibio* set, std::vector<CString>& bacteries);
    // The positions of `set` without a rule in `regles` lose their
    // antibiotic (efface_antibiotiques_sans_regle).
    void efface_sans_regle(const Cparametre_antibio* set, const std::vector<CRegle_antibiotique>& regles);
};

// The run's own, over the run's list.
JeuxAntibio& jeux_parametres_antibio();
