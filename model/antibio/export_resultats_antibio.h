#pragma once
// The inhibition-zone grid as the session exports write it: the columns they
// take (shown ones, in display order), its CSV lines, and each cell as a
// workbook value (diameters, calculated and retained, as numbers, dates and
// times as values, every other text, the breakpoints too, a text as shown).

#include "model/antibio/table_resultats_antibio.h"
#include "platform/core/locale_info.h"

#include <vector>

class CTextFileWrite;

// Columns of width above 0, in display order.
// The text of cell `colonne` as the grid shows it: its diameters with the
// user's decimal sign.
CString texte_affiche_resultats_antibio(const TableResultatsAntibio& table, int colonne, const CString& texte,
                                        const Locale& locale = current_locale());

std::vector<int> colonnes_exportees_antibio(const TableResultatsAntibio& table);

// The header line, then one line per row; deleted samples are left out.
void ecrit_csv_resultats_antibio(CTextFileWrite& fichier, const TableResultatsAntibio& table, char16_t separateur);

struct CelluleClasseur {
    enum Genre { vide, texte, nombre, date } genre = vide;
    CString chaine;
    double valeur = 0;  // number, or serial date (a time alone below 1)
};
// Cell (ligne, colonne) of the grid for the workbook; dates are read with the
// resource date format `format_date`. Unreadable dates and times give 0.
CelluleClasseur cellule_classeur_antibio(const TableResultatsAntibio& table, int ligne, int colonne,
                                          const CString& format_date);
