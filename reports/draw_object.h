#pragma once
// The drawing objects of a report page. Each object is a rectangle in inches
// with a name and the attributes of its template line; it draws itself on a
// device context (screen, memory image, printer) at the resolution the caller
// passes, or on a PDF page, where one template inch is 70 PDF points.

#include "model/rapports/modele_rapport.h"
#include "platform/core/cstring.h"
#include "platform/core/dc.h"

#include <hpdf.h>

// Device units per inch on a PDF page: 70, not 72, so the templates laid out
// for 11.96 x 8.36 inches fit a landscape A4 page.
inline constexpr int RESOLUTION_PDF = 70;

// Conversions to device units: value x R + 0.5, truncated.
int pouces_vers_unites(double pouces, int resolution) noexcept;
// Cell height of a font of `taille` tenths of a point.
int hauteur_police(int taille, int resolution) noexcept;

class CDrawObject {
public:
    explicit CDrawObject(int type);
    // Takes the values a template line gave.
    explicit CDrawObject(const ObjetModele& modele);
    virtual ~CDrawObject();
    CDrawObject(const CDrawObject&) = delete;
    CDrawObject& operator=(const CDrawObject&) = delete;

    // Draws page `page` on `dc` at `resolution` device units per inch.
    virtual void Draw(int page, CDC* dc, int resolution) = 0;
    // Draws on a PDF page (the page and document handles stay the caller's).
    virtual void DrawPdf(int page, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language) = 0;
    // Empties the variable content (nothing in the base).
    virtual void Reset() {}

    int GetType() const { return m_type; }
    const CString& GetName() const { return m_name; }
    CString GetText() const { return m_text; }
    void SetText(const CString& text) { m_text = text; }

    // Rectangle in inches.
    double GetHeight() const { return m_bottom - m_top; }
    double GetLeft() const { return m_left; }
    double GetTop() const { return m_top; }
    double GetRight() const { return m_right; }
    double GetBottom() const { return m_bottom; }

    int GetFontSize() const { return m_font_size; }
    COLORREF GetTextColor() const { return m_text_color; }
    void SetTextColor(COLORREF c) { m_text_color = c; }
    int GetAlignment() const { return m_alignment; }

    // The rectangle in device units, moved by minus the printer's physical
    // offsets so that positions count from the paper's edge.
    CRect rectangle_dc(const CDC* dc, int resolution) const;
    // The template font for a device context.
    CFont police_dc(int resolution) const;
    // PDF coordinates: x = 70 x + 0.5; y = page height - (70 y + 0.5).
    static int x_pdf(double pouces) { return pouces_vers_unites(pouces, RESOLUTION_PDF); }
    static int y_pdf(HPDF_Page page, double pouces);

protected:

    double m_top = 0, m_left = 0, m_right = 0, m_bottom = 0;
    CString m_name;
    CBorderLine m_border;
    CBorderLine m_column_line;
    CBorderLine m_row_line;
    int m_filled = 0;
    COLORREF m_fill_color = 0;
    CString m_font_name;
    int m_font_size = 0;
    int m_bold = 0, m_italic = 0, m_underline = 0, m_strike_out = 0;
    COLORREF m_text_color = 0;
    int m_alignment = 0;
    CString m_text;
    int m_type = 0;
};

// A pen of a line's style, width (inches at the resolution) and colour.
CPen stylo_bordure(const CBorderLine& line, int resolution);
