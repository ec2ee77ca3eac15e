#pragma once
// The program's own workbook: one sheet of typed cells (text, number, date)
// and number formats on ranges, kept in memory and written once as a real
// .xlsx file. Formats are applied when the file is written, so a format put
// on a range after its values still applies to them.

#include "platform/core/cstring.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A rectangle of cells, rows and columns counted from 0, both ends included.
struct PlageCellules {
    int premiere_ligne = 0;
    int premiere_colonne = 0;
    int derniere_ligne = 0;
    int derniere_colonne = 0;
    int lignes() const { return derniere_ligne - premiere_ligne + 1; }
    int colonnes() const { return derniere_colonne - premiere_colonne + 1; }
    bool contient(int ligne, int colonne) const
    {
        return ligne >= premiere_ligne && ligne <= derniere_ligne && colonne >= premiere_colonne &&
               colonne <= derniere_colonne;
    }
    friend bool operator==(const PlageCellules&, const PlageCellules&) = default;
};

// Reads an address such as "B3", "A1:E10" or "AA7:AA12" (letters in either
// case, "$" marks allowed, corners in any order); nothing for any other text
// or a cell beyond the sheet.
std::optional<PlageCellules> lit_adresse_plage(const CString& adresse);
// The letters of column `colonne` (0 is "A", 26 is "AA").
CString nom_colonne(int colonne);

class CClasseur {
public:
    static constexpr int lignes_max = 1048576;
    static constexpr int colonnes_max = 16384;
    static constexpr int longueur_texte_max = 32767;
    // The display of a date cell without a format of its own.
    static constexpr const char16_t* format_date = u"m/d/yyyy";
    static constexpr const char16_t* format_heure = u"hh:mm:ss";

    struct Cellule {
        enum class Genre { texte, nombre, date };
        Genre genre = Genre::texte;
        CString texte;
        double nombre = 0;  // for a date: days since 30 December 1899
    };

    // Cells are addressed from (0, 0); addresses outside the sheet are ignored.
    // A text is always a text cell: a leading apostrophe (the spreadsheet's
    // mark for a text) is dropped, a text starting with "=" stays a text, and
    // a text longer than a cell holds is cut at the limit.
    void ecrit_texte(int ligne, int colonne, const CString& texte);
    void ecrit_nombre(int ligne, int colonne, double nombre);
    void ecrit_date(int ligne, int colonne, double serial);
    void efface(int ligne, int colonne);
    // The number format text of every cell of the range, as the spreadsheet reads it.
    void format_nombre(const PlageCellules& plage, const CString& format);

    const Cellule* cellule(int ligne, int colonne) const;
    // The format the cell is written with; empty for the general format.
    CString format_effectif(int ligne, int colonne) const;
    bool vide() const { return m_cellules.empty(); }

    // Writes the .xlsx file at `chemin` (UTF-8), the writer's own work files in
    // `dossier_travail`. False with the writer's message in `erreur`; the
    // caller removes what a failed write left.
    bool ecrit_xlsx(const std::string& chemin, const std::string& dossier_travail, CString& erreur) const;

private:
    void pose(int ligne, int colonne, Cellule cellule);

    std::map<std::pair<int, int>, Cellule> m_cellules;
    std::vector<std::pair<PlageCellules, CString>> m_formats;  // in the order given; the last one wins
};
