#pragma once
// The cell rules every CSV file of the program follows: quoting, the
// protection of cells a spreadsheet would take for a formula, and the
// decimal sign of its figures.

#include "platform/core/cstring.h"
#include "platform/core/locale_info.h"

// The text is a number as a spreadsheet reads one: an optional sign, digits
// with at most one decimal point or comma, an optional exponent.
bool est_nombre_csv(const CString& texte);

// A cell that a spreadsheet would run as a formula (its text starts with
// = + - @, a tab or a carriage return and is not a number) gets a leading
// "'"; other texts are returned as they are.
CString protege_formule_csv(const CString& texte);

// The cell between double quotes, every double quote inside doubled, the
// formula protection inside the quotes.
CString guillemets_csv(const CString& texte);

// Every line break (CR LF, a lone LF or a lone CR) as " - ", so that a cell
// stays on its line.
CString sur_une_ligne_csv(const CString& texte);

// A cell of a file whose values are separated by `separateur`: between
// double quotes (see guillemets_csv) when it holds the separator or a double
// quote, else with the formula protection alone.
CString cellule_csv(const CString& texte, const CString& separateur);

// The decimal sign of the figures of a file whose values are separated by
// `separateur`: ',' where the separator is ';' (what a spreadsheet of a
// locale writing ',' reads as a number), else '.'.
CString signe_decimal_csv(const CString& separateur);
