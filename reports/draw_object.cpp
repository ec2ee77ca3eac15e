/*
 * Turns the template values of a report object, in inches and tenths of a point, into rectangles,
 * fonts and pens in device units. The template constructor copies the values once; rectangle_dc
 * and police_dc work from them at each call, so one object can be drawn at several resolutions.
 */
#include "reports/draw_object.h"

#include "platform/core/numeric.h"

int pouces_vers_unites(double pouces, int resolution) noexcept { return to_int_round(resolution * pouces); }
// A size of 100 is 10 points: at 600 units per inch, 10 x 600 / 72 = 83.3, so 83.
int hauteur_police(int taille, int resolution) noexcept { return to_int_round(taille / 10.0 * resolution / 72.0); }

CDrawObject::CDrawObject(int type) : m_type(type) {}

CDrawObject::CDrawObject(const ObjetModele& m)
    : m_top(m.haut), m_left(m.gauche), m_right(m.droite), m_bottom(m.bas), m_name(m.nom), m_filled(m.rempli),
      m_fill_color(m.couleur_remplissage), m_font_name(m.police), m_font_size(m.taille), m_bold(m.gras),
      m_italic(m.italique), m_underline(m.souligne), m_strike_out(m.barre), m_text_color(m.couleur_texte),
      m_alignment(m.alignement), m_text(m.texte), m_type(m.type)
{
    m_border.Set(m.bordure);
    m_column_line.Set(m.lignes_colonnes);
    m_row_line.Set(m.lignes_rangees);
}

CDrawObject::~CDrawObject() = default;

CRect CDrawObject::rectangle_dc(const CDC* dc, int resolution) const
{
    CRect r(pouces_vers_unites(m_left, resolution), pouces_vers_unites(m_top, resolution),
            pouces_vers_unites(m_right, resolution), pouces_vers_unites(m_bottom, resolution));
    // Without a device context there is no offset to take away.
    const int dx = dc ? dc->GetDeviceCaps(PHYSICALOFFSETX) : 0;
    const int dy = dc ? dc->GetDeviceCaps(PHYSICALOFFSETY) : 0;
    r.left -= dx;
    r.right -= dx;
    r.top -= dy;
    r.bottom -= dy;
    return r;
}

CFont CDrawObject::police_dc(int resolution) const
{
    CFont f;
    f.face = m_font_name;
    f.height = hauteur_police(m_font_size, resolution);
    f.weight = m_bold ? FW_BOLD : FW_NORMAL;
    f.italic = m_italic != 0;
    f.underline = m_underline != 0;
    f.strikeout = m_strike_out != 0;
    return f;
}

int CDrawObject::y_pdf(HPDF_Page page, double pouces)
{
    // PDF positions count up from the bottom of the page, hence the subtraction: on a page 595
    // points high, 1 inch from the top is 595 - 70 = 525.
    const int h = to_int_trunc(HPDF_Page_GetHeight(page));
    return h - pouces_vers_unites(pouces, RESOLUTION_PDF);
}

CPen stylo_bordure(const CBorderLine& line, int resolution)
{
    return CPen(line.GetPenStyle(), pouces_vers_unites(line.GetWidth(), resolution), line.GetColor());
}
