/*
 * Splits the rows of a report grid into pages and draws one page of them. ComputePages must run
 * once the rows are filled and before Draw, which takes its row range from m_pages and draws
 * nothing for a page that has none. Draw then treats each row as a separator or as cells laid out
 * in the columns, and moves down by the same height for either kind.
 */
#include "reports/draw_grid.h"

#include "reports/draw_text.h"
#include "platform/core/numeric.h"

#include <algorithm>

CColumn::CColumn(const ColonneModele& m)
    : m_width(m.largeur), m_font_name(m.police), m_font_size(m.taille), m_italic(m.italique), m_bold(m.gras),
      m_strike_out(m.barre), m_alignment(m.alignement), m_title(m.titre)
{
}

CFont CColumn::MakeFont(int resolution) const
{
    CFont f;
    f.face = m_font_name;
    f.height = hauteur_police(m_font_size, resolution);
    f.italic = m_italic != 0;
    f.underline = m_underline != 0;
    f.strikeout = m_strike_out != 0;
    f.weight = m_bold ? FW_BOLD : FW_NORMAL;
    return f;
}

CDrawGrid::CDrawGrid(const ObjetModele& m) : CDrawObject(m), m_rows_per_inch(m.rangees_par_pouce)
{
    for (const ColonneModele& c : m.colonnes)
        m_columns.Add(std::make_unique<CColumn>(c));
}

int CDrawGrid::IsBold(CString& text) { return retire_tag(text, TAG_GRAS); }
int CDrawGrid::IsItalic(CString& text) { return retire_tag(text, TAG_ITALIQUE); }
int CDrawGrid::IsBoldSeparator(CString& text) { return retire_tag(text, TAG_SEPARATEUR_GRAS); }
int CDrawGrid::IsSeparator(CString& text) { return retire_tag(text, TAG_SEPARATEUR); }
int CDrawGrid::IsDoubleSeparator(CString& text) { return retire_tag(text, TAG_DOUBLE_SEPARATEUR); }

int CDrawGrid::RowsPerPage() const { return rangees_par_page(m_rows_per_inch, GetHeight()); }

// Starts from an empty list, so calling it again does not add up pages. Reset and AddRow leave the
// ranges as they were, so call it again after the rows change.
int CDrawGrid::ComputePages()
{
    m_pages.DeleteAll();
    for (const PlageRangees& p : plages_rangees(m_rows, RowsPerPage())) {
        auto range = std::make_unique<CPageLength>();
        range->Set(p.premiere, p.fin);
        m_pages.Add(std::move(range));
    }
    return m_pages.GetCount();
}

std::vector<CString> cellules_rangee(const CString& rangee)
{
    std::vector<CString> c;
    std::u16string_view v = rangee.view();
    // Empty cells are kept so that later ones stay in their column: "a||b" gives "a", "" and "b".
    // An empty row gives one empty cell.
    for (;;) {
        const size_t pos = v.find(u'|');
        c.emplace_back(v.substr(0, pos));
        if (pos == std::u16string_view::npos)
            return c;
        v.remove_prefix(pos + 1);
    }
}

void CDrawGrid::Draw(int page, CDC* dc, int resolution)
{
    if (!dc)
        return;
    // Pages are numbered across the report, ranges from 0: with m_first_page at 3, page 4 takes
    // range 1.
    const CPageLength* range = m_pages.Get(page - m_first_page);
    if (!range)
        return;
    const CRect r = rectangle_dc(dc, resolution);
    const int colonnes = m_columns.GetCount();
    std::vector<int> largeurs(static_cast<size_t>(colonnes));
    int fixe = 0;
    for (int j = 0; j < colonnes; ++j) {
        largeurs[static_cast<size_t>(j)] = pouces_vers_unites(m_columns.Get(j)->GetWidth(), resolution);
        fixe += largeurs[static_cast<size_t>(j)];
    }
    // A missing row density counts as one row per inch, which avoids a division by zero. At 600
    // dots per inch and 6 rows per inch, h is 100.
    const int par_pouce = m_rows_per_inch <= 0 ? 1 : m_rows_per_inch;
    const int h = static_cast<int>(static_cast<double>(dc->GetDeviceCaps(LOGPIXELSY)) / par_pouce + 0.5);
    // A column of width 0 takes what the others leave: in 1000 units with columns of 300 and 200,
    // it gets 500. Each such column gets the whole remainder, so the layout has room for just one.
    const int libre = r.Width() - fixe;
    auto largeur = [&](int j) {
        const int w = largeurs[static_cast<size_t>(j)];
        return m_columns.Get(j)->GetWidth() == 0 ? libre : w;
    };

    const int ancien_fond = dc->SetBkMode(TRANSPARENT);
    const COLORREF ancienne_couleur = dc->GetTextColor();
    const CFont ancienne_police = dc->GetCurrentFont();

    if (m_border.GetDrawn()) {
        dc->SelectObject(stylo_bordure(m_border, resolution));
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(r);
        dc->SelectStockObject(NULL_PEN);
    }
    if (m_column_line.GetDrawn()) {
        dc->SelectObject(stylo_bordure(m_column_line, resolution));
        int x = r.left;
        for (int j = 0; j + 1 < colonnes; ++j) {
            x += largeur(j);
            dc->MoveTo(x, r.top);
            dc->LineTo(x, r.bottom);
        }
        dc->SelectStockObject(NULL_PEN);
    }

    const int marge_cadre = std::max(1, pouces_vers_unites(m_border.GetWidth(), resolution));
    const int marge_colonne = std::max(1, pouces_vers_unites(m_column_line.GetWidth(), resolution));
    int y = r.top;
    // The second bound matters when rows were removed after ComputePages: the range may then reach
    // past the end of m_rows.
    for (int i = range->GetFirst(); i < range->GetEnd() && i < static_cast<int>(m_rows.size()); ++i) {
        // Works on a copy, because the tag tests take the text by non-const reference and m_rows
        // must stay intact for the next drawing.
        CString rangee = m_rows[static_cast<size_t>(i)];
        // Separator lines sit on quarters of the row: with h = 100, at 25, and at 50 for the
        // second line of a double one. The bold pen is then 12 wide.
        const int q = h / 4;
        auto trait = [&](int yy) {
            dc->MoveTo(r.left, yy);
            dc->LineTo(r.right, yy);
        };
        if (IsSeparator(rangee) != 0) {
            dc->SelectStockObject(BLACK_PEN);
            trait(y + q);
        } else if (IsDoubleSeparator(rangee) != 0) {
            dc->SelectStockObject(BLACK_PEN);
            trait(y + q);
            trait(y + 2 * q);
        } else if (IsBoldSeparator(rangee) != 0) {
            dc->SelectObject(CPen(PS_SOLID, q / 2, RGB(0, 0, 0)));
            trait(y + q);
            dc->SelectStockObject(BLACK_PEN);
        } else {
            const std::vector<CString> c = cellules_rangee(rangee);
            int x = r.left;
            for (int j = 0; j < colonnes; ++j) {
                const CColumn* col = m_columns.Get(j);
                CString texte = j < static_cast<int>(c.size()) ? c[static_cast<size_t>(j)] : CString();
                const int w = largeur(j);
                CFont police = col->MakeFont(resolution);
                const bool gras = IsBold(texte) != 0;
                const bool italique = IsItalic(texte) != 0;
                // Italic wins over bold.
                if (italique) {
                    // Only the bold of the tag is set aside; a column that is bold itself keeps
                    // its weight.
                    police.italic = true;
                } else if (gras) {
                    police.weight = FW_BOLD;
                }
                // A quarter of the font size on each side, and room for the
                // frame or the column line.
                int marge = to_int_round(resolution / 72.0 * col->GetFontSize() / 40.0);
                // A font size of 100 at 600 units per inch gives 600 / 72 x 100 / 40 = 20.8, so
                // 21, before the line's width is added.
                if (j == 0 && m_border.GetDrawn())
                    marge += marge_cadre;
                if (j > 0 && m_column_line.GetDrawn())
                    marge += marge_colonne;
                CRect cellule(x + marge, y, x + w - marge, y + h);
                dc->SelectObject(police);
                dc->DrawText(texte, cellule,
                             (static_cast<UINT>(col->GetAlignment()) | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX));
                x += w;
            }
            if (m_row_line.GetDrawn()) {
                dc->SelectObject(stylo_bordure(m_row_line, resolution));
                trait(y + h);
            }
        }
        y += h;
    }

    // Gives the caller back its background mode, text colour and font. The pen is not saved: it is
    // left as NULL_PEN.
    dc->SetBkMode(ancien_fond);
    dc->SetTextColor(ancienne_couleur);
    dc->SelectObject(ancienne_police);
    dc->SelectStockObject(NULL_PEN);
}
