#pragma once
// What an edit of the current inhibition-zone set changes in the sample
// under review: its antibiotics' rules, its bacterium, its standard, and
// whether its plate must be measured again.

#include "model/antibio/regles_antibiotiques.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/parametre_antibio.h"

#include <vector>

// The rule of the set's position `i` (its stored 1-based row), null when the
// position has none or its row is outside the rules.
const CRegle_antibiotique* regle_position(const Cparametre_antibio& p, int i,
                                          const std::vector<CRegle_antibiotique>& regles);
// Positions without a rule lose their antibiotic in the set.
void efface_antibiotiques_sans_regle(Cparametre_antibio& p, const std::vector<CRegle_antibiotique>& regles);
// The set's standard chosen in its editor; false (nothing changed) when the
// set already has it.
bool choisit_norme_parametre(Cparametre_antibio& p, int norme);
// The set's position `position` (1-based) takes the rule `item` (1-based
// among `regles`; 0: none) and that rule's code as its antibiotic (empty
// outside the rules). False, nothing changed, for a position outside the
// set's 16 or a negative item.
bool choisit_antibiotique_parametre(Cparametre_antibio& p, int position, int item,
                                    const std::vector<CRegle_antibiotique>& regles);
// The sample's set takes the antibiotics and rule rows of `p`, at every
// position.
void prend_antibiotiques_parametre(CEchantillon_antibio& e, const Cparametre_antibio& p);
// The sample's antibiotic `i` takes `regle` and is marked interpreted; without
// a rule (null) it loses its antibiotic, rule texts, interpretation and
// breakpoints. True when it has a rule.
bool applique_regle_position(CEchantillon_antibio& e, int i, const CRegle_antibiotique* regle);
// The sample takes the set's bacterium (its 1-based place among
// `bacteries`, empty name outside them). False, nothing changed, when it
// already had it.
bool change_bacterie(CEchantillon_antibio& e, int indice, const std::vector<CString>& bacteries);
// Whether the sample was measured on the set's plate: same antibiotic count,
// disc type and disc diameter.
bool meme_plaque(const CEchantillon_antibio& e, const Cparametre_antibio& p);
// The sample takes the set's standard and rules label.
void applique_norme(CEchantillon_antibio& e, const Cparametre_antibio& p);
