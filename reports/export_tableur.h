#pragma once
// The session spreadsheet export both modes' report views run: a new
// workbook in the spreadsheet application when the desktop has one (title
// block, the grid's header in row 6 and its rows from row 7, dates and times
// formatted), else, after the warning, a CSV file the user names (title
// lines, then the grid's lines). The grid itself is written by the mode.

#include "platform/core/cstring.h"
#include "reports/automation.h"

#include <functional>

class CTextFileWrite;

struct Export_tableur {
    // Title block.
    CString titre;        // texte_titre_tableur
    CString utilisateur;
    CString session;      // the session file's name, or the document's title
    CString code_langue;  // the CSV file's encoding
    // The Documents folder offered by the CSV chooser until a folder was
    // confirmed once in the run (`dossier_propose`, then set).
    CString dossier_documents;
    bool* dossier_propose = nullptr;
    // The grid: its size for the workbook's array (rows and every column).
    std::function<int()> lignes;
    std::function<int()> colonnes;
    // Before any output: the grid shows rows to export (icon display left).
    std::function<void()> prepare;
    // The grid's header at `premiere_ligne` of the array, its rows below.
    std::function<void(SAFEARRAY&, int premiere_ligne)> remplit_classeur;
    // The grid's lines into the CSV file.
    std::function<void(CTextFileWrite&, char16_t separateur)> ecrit_csv;
    // The warning before the CSV fallback (shown only while its option is on).
    std::function<void()> avertit;
};

// The whole export: workbook when possible, else CSV.
void exporte_tableur_session(const Export_tableur& e);
// The workbook with the spreadsheet application's object.
void exporte_classeur_session(const Export_tableur& e, IDispatch* application);
// The CSV file: chooser, then the file; false when cancelled or not written.
bool exporte_csv_session(const Export_tableur& e);
