#pragma once
// The session spreadsheet export both modes run from their report views: a
// workbook for the desktop's spreadsheet application when the desktop names
// one, else (after the notice, while the application's option asks for it)
// a CSV file the user chooses. Both start with the same title block and
// then take the rows of the mode's results list.
//
// Workbook: title rows 1 to 4 (versions; operator; date, the UTC day; the
// session), row 5 empty, the list's header in row 6 and its rows from row 7;
// date and time columns formatted. CSV: the three title lines (no session
// line), the list's header and rows; the encoding follows the language.

#include "model/export_tableur.h"
#include "reports/automation.h"
#include "reports/publication_classeur.h"

#include <functional>

class CTextFileWrite;

// What the export takes from a results list.
class ListeExportable {
public:
    virtual ~ListeExportable() = default;
    // Before a workbook: a list shown as icons shows its details (the rows
    // to export), and stays so.
    virtual void passe_en_details() = 0;
    // Items of the list and columns of its header, hidden ones included.
    virtual int nombre_lignes() const = 0;
    virtual int nombre_colonnes() const = 0;
    // The header and the rows into the array from `premiere_ligne` on.
    virtual void exporte_excel(VARIANT* tableau, int premiere_ligne) = 0;
    // The header line and the rows.
    virtual void exporte_csv(CTextFileWrite& fichier) = 0;
};

// Where the CSV file goes and how it is encoded.
struct ChoixFichierCsv {
    CString code_langue;
    // Offered while no chooser of the run was confirmed; a confirmed choice
    // is told to `marque_dossier_documents_propose`.
    CString dossier_documents;
    bool dossier_documents_propose = true;
    std::function<void()> marque_dossier_documents_propose;
    // The file's line, and the workbook's.
    TraceExport trace;
    // The name the chooser offers (a bare name; empty: none).
    CString nom_propose;
};

struct ContexteExportTableur {
    TitreExportTableur titre;
    ChoixFichierCsv csv;
    // No application opens workbooks: the application's notice (shown while
    // its option is on).
    std::function<void()> avertit_tableur_absent;
};

// The whole export.
void exporte_tableur(ListeExportable& liste, const ContexteExportTableur& contexte);

// The CSV file alone: chooser, title lines, the list's lines (false when
// cancelled or not written).
bool exporte_csv_tableur(ListeExportable& liste, const ContexteExportTableur& contexte);

// The workbook through the spreadsheet application (released here).
void exporte_classeur(IDispatch* application, ListeExportable& liste, const TitreExportTableur& titre);

// Asks for a CSV file (cancel: false, nothing written) and writes it whole
// through `ecrit`, in the language's encoding, as one traced unit with its
// line: the former file at that name is replaced once the file is complete,
// and put back when the line cannot be written. A failure is shown once the
// trail is let go, with the file's name and the cause.
bool ecrit_csv_choisi(const ChoixFichierCsv& choix, const std::function<void(CTextFileWrite&)>& ecrit);

// A workbook cell as an automation value (an empty cell stays empty).
VARIANT variant_cellule(const CelluleTableur& cellule);

// Rows of cells into the array from (premiere_ligne, 1).
void remplit_tableau(SAFEARRAY& tableau, int premiere_ligne, const std::vector<std::vector<CelluleTableur>>& lignes);
