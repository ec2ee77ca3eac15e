#pragma once
// What the session spreadsheet exports of both modes share, whatever grid
// they write: the title text, the CSV file's encoding by language, its title
// lines, the rule of one CSV cell, spreadsheet column names, and the dates
// and times of the grid's cells read back as values.

#include "platform/core/cstring.h"

#include <optional>

class CTextFileWrite;

// "ZENT<model>, version <product> <firmware>".
CString texte_titre_tableur(const CString& modele, const CString& version, const CString& firmware);
// The text-file encoding of a CSV export: ANSI for the French and English
// modules (and none), UTF-16LE with its byte-order mark for the others.
int codage_csv_tableur(const CString& code_langue);
// The three title lines, each starting with the separator (the first column
// stays empty): title; operator and user; date and its time text.
void ecrit_titre_csv(CTextFileWrite& fichier, char16_t separateur, const CString& titre, const CString& utilisateur,
                     const CString& date_heure);
// One cell of a CSV line: every line break becomes " - "; a cell that a
// spreadsheet would run as a formula gets its leading "'" unless
// `formule_exclue` (texts the program makes from numbers); a cell holding
// the separator or a double quote is quoted, its quotes doubled.
CString cellule_csv_tableur(const CString& texte, char16_t separateur, bool formule_exclue = false);
// Column name of 1-based column `colonne`: "A".."Z", "AA".."AZ", "BA"...
CString nom_colonne_tableur(int colonne);

// A date text read with a strftime form of day, month and year ("%m/%d/%Y",
// "%d/%m/%Y", "%Y-%m-%d", two-digit years as 20yy): its serial date; none when
// the text does not follow the form.
std::optional<double> lit_date_tableur(const CString& texte, const CString& format);
// "hh:mm[:ss]" as a fraction of a day; none when unreadable.
std::optional<double> lit_heure_tableur(const CString& texte);
