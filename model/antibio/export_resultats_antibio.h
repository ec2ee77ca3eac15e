#pragma once
// The inhibition-zone grid as the session exports write it: the columns they
// take (shown ones, in display order), its CSV lines, and each cell as a
// workbook value (diameters, calculated and retained, as numbers, dates and
// times as values, every other text, the breakpoints too, a text as shown).
// Each formats the rows' figures by its own rule; none reads a shown text
// back.

#include "model/antibio/table_resultats_antibio.h"
#include "platform/core/locale_info.h"

#include <vector>

class CTextFileWrite;

// The text of cell `colonne` as the grid shows it: its figures with the
// user's decimal sign.
CString texte_affiche_resultats_antibio(const LigneResultatAntibio& ligne, int colonne,
                                        const Locale& locale = current_locale());

// Columns of width above 0, in display order.
std::vector<int> colonnes_exportees_antibio(const TableResultatsAntibio& table);

// The header line, then one line per row; deleted samples are left out. The
// rows' figures take the decimal sign the separator calls for.
void ecrit_csv_resultats_antibio(CTextFileWrite& fichier, const TableResultatsAntibio& table, char16_t separateur);

struct CelluleClasseur {
    enum Genre { vide, texte, nombre, date } genre = vide;
    CString chaine;
    double valeur = 0;  // number, or serial date (a time alone below 1)
};
// Cell (ligne, colonne) of the grid for the workbook: the row's figures as
// numbers, its dates and times as serial values, every other cell (a date
// that does not read as one too) as its text.
CelluleClasseur cellule_classeur_antibio(const TableResultatsAntibio& table, int ligne, int colonne);
