#pragma once
// The cell rules of the inhibition-zone grid's spreadsheet exports that the
// shared export (model/export_tableur.h) does not have: a CSV cell that may
// be left without formula protection (the breakpoint and range texts), and
// the grid's date and time texts read back as values.

#include "platform/core/cstring.h"

#include <optional>

// One cell of a CSV line: every line break becomes " - "; a cell that a
// spreadsheet would run as a formula gets its leading "'" unless
// `formule_exclue` (texts the program makes from numbers); a cell holding
// the separator or a double quote is quoted, its quotes doubled.
CString cellule_csv_tableur(const CString& texte, char16_t separateur, bool formule_exclue = false);

// A date text read with a strftime form of day, month and year ("%m/%d/%Y",
// "%d/%m/%Y", "%Y-%m-%d", two-digit years as 20yy): its serial date; none when
// the text does not follow the form.
std::optional<double> lit_date_tableur(const CString& texte, const CString& format);
// "hh:mm[:ss]" as a fraction of a day; none when unreadable.
std::optional<double> lit_heure_tableur(const CString& texte);
