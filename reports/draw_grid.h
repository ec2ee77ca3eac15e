#pragma once
// Grids of report pages: rows of "|"-separated cells in fixed columns, cut
// into page ranges; the report gives a grid's section as many pages as its
// longest grid needs. Drawn on printed pages only.

#include "model/rapports/pagination_rapport.h"
#include "reports/draw_object.h"

#include <memory>
#include <vector>

// Tags of grid rows and cells.
inline constexpr char16_t TAG_SEPARATEUR[] = u"[%separator%]";
inline constexpr char16_t TAG_DOUBLE_SEPARATEUR[] = u"[%double-separator%]";
inline constexpr char16_t TAG_SEPARATEUR_GRAS[] = u"[%bold-separator%]";

// The cells of a grid row ("|"-separated).
std::vector<CString> cellules_rangee(const CString& rangee);

// An owning array: add at the end, get by index (null when out of range).
template <class T>
class TContainer {
public:
    void Add(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    T* Get(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    void DeleteAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

class CColumn {
public:
    CColumn() = default;
    explicit CColumn(const ColonneModele& m);

    double GetWidth() const { return m_width; }
    void SetWidth(double w) { m_width = w; }
    int GetFontSize() const { return m_font_size; }
    int GetAlignment() const { return m_alignment; }
    const CString& GetTitle() const { return m_title; }

    // The column's font at the resolution.
    CFont MakeFont(int resolution) const;

private:
    double m_width = 0;
    CString m_font_name;
    int m_font_size = 0;
    int m_italic = 0;
    int m_underline = 0;
    int m_bold = 0;
    int m_strike_out = 0;
    int m_alignment = 0;
    CString m_title;
};

class CPageLength {
public:
    int GetFirst() const { return m_first; }
    int GetEnd() const { return m_end; }
    void Set(int first, int end)
    {
        m_first = first;
        m_end = end;
    }

private:
    int m_first = -1;
    int m_end = 0;
};

class CDrawGrid : public CDrawObject {
public:
    CDrawGrid() : CDrawObject(OBJET_RAPPORT_GRILLE) {}
    explicit CDrawGrid(const ObjetModele& m);

    virtual int IsBold(CString& text);
    virtual int IsItalic(CString& text);
    virtual int IsBoldSeparator(CString& text);
    virtual int IsSeparator(CString& text);
    virtual int IsDoubleSeparator(CString& text);

    void Reset() override { m_rows.clear(); }
    void Draw(int page, CDC* dc, int resolution) override;
    void DrawPdf(int, HPDF_Page*, HPDF_Doc*, CString) override {}

    std::vector<CString>& GetRows() { return m_rows; }
    const std::vector<CString>& GetRows() const { return m_rows; }
    void AddRow(const CString& row) { m_rows.push_back(row); }
    void SetFirstPage(int page) { m_first_page = page; }
    int GetColumnCount() const { return m_columns.GetCount(); }

    // Rows a page holds.
    int RowsPerPage() const;
    // Rebuilds the page ranges; returns their number (the grid's pages).
    int ComputePages();

private:
    std::vector<CString> m_rows;
    int m_rows_per_inch = 0;
    int m_first_page = 0;
    TContainer<CColumn> m_columns;
    TContainer<CPageLength> m_pages;
};
