#pragma once
// Links an inhibition-zone parameter set to the rules its document loaded:
// the bacterium's place in the bacteria list and each antibiotic's row in
// the rules table. Rows are valid only for the rules they were computed on.

#include "model/antibio/regles_antibiotiques.h"
#include "model/parametre_antibio.h"

#include <vector>

// The 1-based position of the set's bacterium among the names, each name
// trimmed of surrounding blanks in place; 0 when absent. An empty list
// changes nothing.
void indexe_bacterie(Cparametre_antibio& parametre, std::vector<CString>& bacteries);
// For positions 1 to the antibiotic count: the 1-based row of the first rule
// whose code is the position's name exactly; 0 for an empty or absent name.
// The names stay.
void indexe_antibiotiques(Cparametre_antibio& parametre, const std::vector<CRegle_antibiotique>& regles);
// The 1-based row of the first rule whose code is `code` exactly; 0 for an
// empty or absent code.
int ligne_regle(const CString& code, const std::vector<CRegle_antibiotique>& regles);
// The antibiotic count as a number of positions (0 to 16).
int positions_antibiotiques(const Cparametre_antibio& parametre);

// The built-in antibiotic code of a stored code index (1 to 57); the empty
// code for 0 and for any index outside the table.
CString code_antibiotique_indice(int indice);
// Sets positions 1 to the antibiotic count to the codes of their stored
// indexes (sets written before antibiotics were kept by code).
void codes_antibiotiques_depuis_index(Cparametre_antibio& parametre);
