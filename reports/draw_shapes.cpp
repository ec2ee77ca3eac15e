/*
 * Draws boxes, ellipses and lines on a device context, and boxes and lines on PDF pages. On paper,
 * boxes and ellipses share a template that selects pen and brush, runs the figure and puts the
 * stock objects back. The PDF methods set width and colours, build a path, paint it and then reset
 * the colours, because graphics state stays on the page for the next object.
 */
#include "reports/draw_shapes.h"

HPDF_RGBColor couleur_forme_pdf(COLORREF c) noexcept
{
    return {GetRValue(c) / 256.0f, GetGValue(c) / 256.0f, GetBValue(c) / 256.0f};
}

namespace {

template <class Figure>
void dessine_figure(const CBorderLine& border, int filled, COLORREF fill, CDC* dc, const CRect& r,
                    int resolution, Figure figure)
{
    CPen pen;
    // Without a border a null pen must still be selected, or the figure would be outlined with
    // whatever pen was in force.
    if (border.GetDrawn())
        pen = stylo_bordure(border, resolution);
    else
        pen = CPen(PS_NULL, 0, 0);
    // The null brush leaves what lies under an unfilled figure visible.
    const CBrush brush = filled ? CBrush(fill) : CBrush::Null();
    dc->SelectObject(pen);
    dc->SelectObject(brush);
    figure(r);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
}

}  // namespace

void CDrawBox::Draw(int, CDC* dc, int resolution)
{
    if (!dc)
        return;
    dessine_figure(m_border, m_filled, m_fill_color, dc, rectangle_dc(dc, resolution), resolution,
                   [dc](const CRect& r) { dc->Rectangle(r); });
}

void CDrawEllipse::Draw(int, CDC* dc, int resolution)
{
    if (!dc)
        return;
    dessine_figure(m_border, m_filled, m_fill_color, dc, rectangle_dc(dc, resolution), resolution,
                   [dc](const CRect& r) { dc->Ellipse(r); });
}

void CDrawBox::DrawPdf(int, HPDF_Page* pdf_page, HPDF_Doc*, CString)
{
    if (!pdf_page || !*pdf_page)
        return;
    HPDF_Page page = *pdf_page;
    const bool bordure = m_border.GetDrawn() != 0;
    const bool rempli = m_filled != 0;
    if (bordure) {
        HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(pouces_vers_unites(m_border.GetWidth(), RESOLUTION_PDF)));
        const HPDF_RGBColor c = couleur_forme_pdf(m_border.GetColor());
        HPDF_Page_SetRGBStroke(page, c.r, c.g, c.b);
    }
    if (rempli) {
        const HPDF_RGBColor c = couleur_forme_pdf(m_fill_color);
        HPDF_Page_SetRGBFill(page, c.r, c.g, c.b);
    }
    const int x = x_pdf(m_left);
    const int y = y_pdf(page, m_top);
    const int largeur = x_pdf(m_right) - x;
    // Measured from the top edge, so the height is negative when m_bottom maps lower on the page;
    // a PDF rectangle accepts that and covers the same area.
    const int hauteur = y_pdf(page, m_bottom) - y;
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(largeur),
                        static_cast<HPDF_REAL>(hauteur));
    // Painting consumes the path, so a fill followed by a separate stroke would have nothing left
    // to outline; one call must do both.
    if (rempli && bordure)
        HPDF_Page_FillStroke(page);
    else if (rempli)
        HPDF_Page_Fill(page);
    else
        HPDF_Page_Stroke(page);
    HPDF_Page_SetRGBFill(page, 1, 1, 1);
    HPDF_Page_SetRGBStroke(page, 0, 0, 0);
}

void CDrawLine::Draw(int, CDC* dc, int resolution)
{
    if (!dc)
        return;
    dc->SelectObject(stylo_bordure(m_border, resolution));
    const CRect r = rectangle_dc(dc, resolution);
    dc->MoveTo(r.left, r.top);
    dc->LineTo(r.right, r.bottom);
    dc->SelectStockObject(BLACK_PEN);
}

void CDrawLine::DrawPdf(int, HPDF_Page* pdf_page, HPDF_Doc*, CString)
{
    if (!pdf_page || !*pdf_page)
        return;
    HPDF_Page page = *pdf_page;
    HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(pouces_vers_unites(m_border.GetWidth(), RESOLUTION_PDF)));
    const HPDF_RGBColor c = couleur_forme_pdf(m_border.GetColor());
    HPDF_Page_SetRGBStroke(page, c.r, c.g, c.b);
    HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x_pdf(m_left)), static_cast<HPDF_REAL>(y_pdf(page, m_top)));
    HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x_pdf(m_right)), static_cast<HPDF_REAL>(y_pdf(page, m_bottom)));
    HPDF_Page_Stroke(page);
    // Reset only after the stroke, since a path takes the colour in force when it is painted.
    HPDF_Page_SetRGBStroke(page, 0, 0, 0);
    // Zero is PDF's thinnest line. It stays in force for a following box without border, as
    // CDrawBox::DrawPdf() sets a width only for a bordered one.
    HPDF_Page_SetLineWidth(page, 0);
}
