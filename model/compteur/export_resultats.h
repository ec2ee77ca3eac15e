#pragma once
// What the counter results list gives its outputs: the clipboard copy of
// every row, the CSV rows and the typed cells of a workbook. All read the row
// table the list shows and the column layout it shows it with, so what
// leaves the program is what the list displays; each formats the rows'
// figures by its own rule, none reads a shown text back.
//
// Rows of deleted samples are left out everywhere. The clipboard takes every
// column in index order; the CSV and workbook rows take the columns whose
// width is above 0 in display order, packed to the left.

#include "model/compteur/table_resultats.h"
#include "model/export_tableur.h"
#include "platform/core/locale_info.h"

#include <vector>

// The Dilution column.
inline constexpr int COLONNE_DILUTION = 3;

// The columns the CSV and workbook rows take: width above 0 in the shared
// layout, in its display order.
std::vector<int> colonnes_exportees(const TableResultats& table);

// A dilution fraction as a spreadsheet cannot take it for a date: the
// decimal sign and "0" before the first "/" (1/10 gives 1.0/10).
CString protege_fraction(const CString& texte, const CString& decimal);

// The clipboard text: the titles of every column separated by tabs, an empty
// line, then each kept row, every cell followed by a tab, lines ended by
// CR LF. Cells are on one line, the fraction protected, formulas marked.
// The text of cell `colonne` as the list shows it: its figures with the
// user's decimal sign.
CString texte_affiche_resultats(const LigneResultat& ligne, int colonne, const Locale& locale = current_locale());

CString texte_presse_papiers(const TableResultats& table, const Locale& locale = current_locale());

// The CSV header line and rows, each ended by CR LF, with the locale's list
// separator; cells as in the clipboard, quoted when they hold the separator
// or a double quote.
CString texte_csv_resultats(const TableResultats& table, const Locale& locale = current_locale());

// The workbook rows: the titles, then one row per kept row, each with the
// exported columns. Texts stay texts (sample numbers always), the rows'
// figures are numbers, dates and times serial values.
std::vector<std::vector<CelluleTableur>> cellules_tableur_resultats(const TableResultats& table,
                                                                     const Locale& locale = current_locale());
