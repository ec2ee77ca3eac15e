#pragma once
// Boxes, ellipses and lines of report pages.

#include "reports/draw_object.h"

class CDrawBox : public CDrawObject {
public:
    CDrawBox() : CDrawObject(OBJET_RAPPORT_BOITE) {}
    explicit CDrawBox(const ObjetModele& m) : CDrawObject(m) {}
    void Draw(int page, CDC* dc, int resolution) override;
    // Filled and outlined as the template says; a box with neither border nor
    // fill is outlined with the stroke in force on the page.
    void DrawPdf(int page, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language) override;
};

class CDrawEllipse : public CDrawObject {
public:
    CDrawEllipse() : CDrawObject(OBJET_RAPPORT_ELLIPSE) {}
    explicit CDrawEllipse(const ObjetModele& m) : CDrawObject(m) {}
    void Draw(int page, CDC* dc, int resolution) override;
    // Ellipses appear on printed pages only.
    void DrawPdf(int, HPDF_Page*, HPDF_Doc*, CString) override {}
};

class CDrawLine : public CDrawObject {
public:
    CDrawLine() : CDrawObject(OBJET_RAPPORT_LIGNE) {}
    explicit CDrawLine(const ObjetModele& m) : CDrawObject(m) {}
    // From (left, top) to (right, bottom), always drawn.
    void Draw(int page, CDC* dc, int resolution) override;
    void DrawPdf(int page, HPDF_Page* pdf_page, HPDF_Doc* pdf, CString language) override;
};

// A shape colour on a PDF page: each byte divided by 256 (white is 0.99609375).
HPDF_RGBColor couleur_forme_pdf(COLORREF c) noexcept;
