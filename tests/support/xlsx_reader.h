#pragma once
// Reads an .xlsx file back for tests: the zip container, the sheets, the
// shared strings and the number formats. Every cell comes back with its kind,
// its value and the number format text it is shown with, so a test can check
// a written workbook cell by cell.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct XlsxCell {
    enum class Kind { text, number, boolean, error };
    Kind kind = Kind::text;
    std::string text;    // text cells (UTF-8), and the text of an error cell
    double number = 0;   // number and boolean cells (dates are numbers)
    std::string format;  // number format text: "General", "m/d/yyyy", "hh:mm:ss", ...
    std::string formula; // the formula the cell holds, empty for a plain value
};

struct XlsxSheet {
    std::string name;
    std::map<std::string, XlsxCell> cells;  // by address: "A1", "AB7"
    std::map<int, double> widths;           // widths set by the writer, by 1-based column
    // The width column `column` (1-based) is shown with, in characters.
    double width(int column) const;
    // The cell at `address`, or nullptr when the sheet has nothing there.
    const XlsxCell* find(const std::string& address) const;
    // The cell at `address`; throws when it is absent.
    const XlsxCell& at(const std::string& address) const;
    // The text of a text cell, "" when absent; throws for another kind.
    std::string text(const std::string& address) const;
    // Highest row and column (1-based) holding a cell; 0 for an empty sheet.
    int last_row() const;
    int last_column() const;
};

struct XlsxWorkbook {
    std::vector<XlsxSheet> sheets;  // in workbook order
};

// The 1-based column of a cell address ("AB7": 28).
int column_of(const std::string& address);
// The characters a cell shows: the longest line of a text (in UTF-16 units),
// a date or time in full ("12/31/2026", "23:59:59"), a number in the
// general format's shortest form.
int shown_characters(const XlsxCell& cell);
// Cells shown in a column narrower than what they show (capped at
// `cap` characters, a screen's reasonable width): their addresses.
std::vector<std::string> cells_wider_than_their_column(const XlsxSheet& sheet, double cap = 58);

// Reads the workbook; throws std::runtime_error for a file that is not one.
XlsxWorkbook read_xlsx(const std::filesystem::path& path);

// Every file of a zip archive by name; throws std::runtime_error.
std::map<std::string, std::string> read_zip(const std::filesystem::path& path);
