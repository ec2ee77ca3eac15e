#pragma once
// CDC: the drawing surface the data model and the windows draw on. The calls
// and their rules are those of the original graphics interface (colours as
// COLORREF, right and bottom edges of figures excluded, LineTo not painting
// its end point, ...), so drawing code reads as it always did. The window
// layer implements it over QPainter (screen, memory image, printer); tests of
// Qt-free code can derive a recording surface. Nothing here includes Qt.
//
// Pens, brushes, fonts and regions are plain values. SelectObject stores a copy
// and returns the previous one, so "select, draw, select the old one back"
// works without lifetime worries:
//     CPen old = dc.SelectObject(CPen(PS_SOLID, 2, RGB(255, 0, 0)));
//     dc.Polygon(points, n);
//     dc.SelectObject(old);

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <cstdint>
#include <vector>

// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Hatch styles.
enum : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
// Brush styles.
enum : int { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };
// Stock objects.
enum : int {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4, NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8
};
// Polygon fill modes.
enum : int { ALTERNATE = 1, WINDING = 2 };
// Background modes for text and hatches.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Stretch modes.
enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
// Raster operation of the block copies (only a plain copy is supported).
enum : DWORD { SRCCOPY = 0x00CC0020 };
// Region results of the clipping calls.
enum : int { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// Device capabilities.
enum : int {
    HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90,
    // Printers: where the printable area starts on the paper, in device units.
    PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113
};
// Font weights.
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

// DrawText formats.
enum : UINT {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000
};
// TextOut alignment.
enum : UINT {
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24
};

struct CPen {
    int style = PS_SOLID;
    int width = 1;  // 0 draws one pixel wide, as 1
    COLORREF color = RGB(0, 0, 0);

    CPen() = default;
    CPen(int pen_style, int pen_width, COLORREF pen_color) : style(pen_style), width(pen_width), color(pen_color) {}
    friend bool operator==(const CPen&, const CPen&) = default;
};

struct CBrush {
    int style = BS_SOLID;
    int hatch = HS_HORIZONTAL;  // with BS_HATCHED
    COLORREF color = RGB(255, 255, 255);

    CBrush() = default;
    explicit CBrush(COLORREF solid) : color(solid) {}
    CBrush(int hatch_style, COLORREF hatch_color) : style(BS_HATCHED), hatch(hatch_style), color(hatch_color) {}
    static CBrush Null() { CBrush b; b.style = BS_NULL; return b; }
    friend bool operator==(const CBrush&, const CBrush&) = default;
};

struct CFont {
    CString face = u"Sans Serif";
    // Logical height as the original platform reads it: negative = character
    // height in pixels, positive = cell height, 0 = the default size.
    int height = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    void CreateFont(int font_height, int font_weight, bool font_italic, bool font_underline, const CString& font_face)
    {
        *this = CFont();
        height = font_height;
        weight = font_weight;
        italic = font_italic;
        underline = font_underline;
        face = font_face;
    }
    friend bool operator==(const CFont&, const CFont&) = default;
};

// A polygon region (empty until made), filled in its fill mode.
struct CRgn {
    std::vector<CPoint> points;
    int fill_mode = ALTERNATE;

    void CreatePolygonRgn(const CPoint* pts, int count, int mode)
    {
        points.clear();
        if (pts && count > 0)
            points.assign(pts, pts + count);
        fill_mode = mode;
    }
};

// World transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
    float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;
    friend bool operator==(const XFORM&, const XFORM&) = default;
};

// Pixels handed to StretchDIBits: 8 bits (grey, or through `palette` of 256
// entries when given), 24 bits B, G, R or 32 bits B, G, R, x.
struct BitmapBits {
    int width = 0;
    int height = 0;
    int stride = 0;          // bytes per row
    int bits_per_pixel = 24;
    bool bottom_up = false;  // first row in memory is the bottom row
    const std::uint8_t* data = nullptr;
    const COLORREF* palette = nullptr;
};

class CDC {
public:
    virtual ~CDC() = default;

    // ---- drawing state (kept here; every call reads it) ----
    CPen SelectObject(const CPen& pen) { CPen old = m_pen; m_pen = pen; return old; }
    CBrush SelectObject(const CBrush& brush) { CBrush old = m_brush; m_brush = brush; return old; }
    CFont SelectObject(const CFont& font) { CFont old = m_font; m_font = font; return old; }
    void SelectStockObject(int object);
    const CPen& GetCurrentPen() const { return m_pen; }
    const CBrush& GetCurrentBrush() const { return m_brush; }
    const CFont& GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF c) { COLORREF old = m_text_color; m_text_color = c; return old; }
    COLORREF GetTextColor() const { return m_text_color; }
    COLORREF SetBkColor(COLORREF c) { COLORREF old = m_bk_color; m_bk_color = c; return old; }
    COLORREF GetBkColor() const { return m_bk_color; }
    int SetBkMode(int mode) { int old = m_bk_mode; m_bk_mode = mode; return old; }
    int GetBkMode() const { return m_bk_mode; }
    int SetPolyFillMode(int mode) { int old = m_fill_mode; m_fill_mode = mode; return old; }
    int GetPolyFillMode() const { return m_fill_mode; }
    UINT SetTextAlign(UINT align) { UINT old = m_text_align; m_text_align = align; return old; }
    UINT GetTextAlign() const { return m_text_align; }
    int SetStretchBltMode(int mode) { int old = m_stretch_mode; m_stretch_mode = mode; return old; }
    int GetStretchBltMode() const { return m_stretch_mode; }

    CPoint MoveTo(int x, int y) { CPoint old = m_position; m_position = {x, y}; return old; }
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }

    // ---- lines and figures (outlined with the pen, filled with the brush) ----
    // A line from the current position to (x, y), which becomes the current
    // position; the end point itself is not painted.
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    bool Polyline(const CPoint* points, int count);
    // Lines from the current position through the points; the last point
    // becomes the current position.
    bool PolylineTo(const CPoint* points, int count);
    bool Polygon(const CPoint* points, int count);
    // Interior l..r-1 x t..b-1 filled, outline on its edge.
    bool Rectangle(int l, int t, int r, int b) { return draw_rectangle(CRect(l, t, r, b)); }
    bool Rectangle(const CRect& r) { return draw_rectangle(r); }
    bool Ellipse(int l, int t, int r, int b) { return draw_ellipse(CRect(l, t, r, b)); }
    bool Ellipse(const CRect& r) { return draw_ellipse(r); }
    // Counter-clockwise from the ray through `start` to the ray through `end`,
    // on the ellipse bounded by the rectangle (normalised first).
    bool Arc(const CRect& r, CPoint start, CPoint end) { return draw_arc(r, start, end); }
    bool Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) { return Arc(CRect(l, t, r, b), {x3, y3}, {x4, y4}); }

    // ---- fills without outline ----
    // Fills with the colour and, like the original, leaves it as background colour.
    void FillSolidRect(const CRect& r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(CRect(x, y, x + cx, y + cy), c); }

    // ---- text in the current font and text colour; background per bk mode ----
    bool TextOut(int x, int y, const CString& text) { return draw_text_at(x, y, text); }
    // Returns the height of the text; with DT_CALCRECT only measures, setting
    // the rectangle's right and bottom.
    int DrawText(const CString& text, CRect& rect, UINT format) { return draw_text(text, rect, format); }
    virtual CSize GetTextExtent(const CString& text) const = 0;

    // ---- clipping ----
    // The region is in device coordinates; a null region removes clipping.
    // Returns the region kind (RGN_ERROR on failure).
    virtual int SelectClipRgn(const CRgn* region) = 0;
    // In logical coordinates, intersected with the clipping in force.
    virtual int IntersectClipRect(const CRect& r) = 0;
    int IntersectClipRect(int l, int t, int r, int b) { return IntersectClipRect(CRect(l, t, r, b)); }

    // ---- pixels from elsewhere ----
    // Copies source rectangle (sx, sy, sw, sh) of `bits` (rows counted from the
    // top) onto (x, y, w, h). Returns the number of lines copied, 0 on error.
    virtual int StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const BitmapBits& bits) = 0;
    // Copies from another surface of the same layer (a memory surface).
    bool BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop = SRCCOPY)
    {
        return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
    }
    virtual bool StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop = SRCCOPY) = 0;

    // ---- coordinates ----
    // Logical (0, 0) is the device's top-left corner; the world transform
    // maps logical points to device points.
    void SetWorldTransform(const XFORM& xf) { m_world = xf; }
    void ResetWorldTransform() { m_world = XFORM(); }
    const XFORM& GetWorldTransform() const { return m_world; }

    // Saves the whole state (objects, colours, modes, position, transform,
    // clipping); RestoreDC(-1) restores the last saved one.
    int SaveDC();
    bool RestoreDC(int saved);

    // ---- device ----
    virtual int GetDeviceCaps(int index) const = 0;
    // Printing surfaces only; elsewhere they fail (StartDoc returns <= 0).
    virtual int StartDoc(const CString& /*title*/) { return -1; }
    virtual int StartPage() { return -1; }
    virtual int EndPage() { return -1; }
    virtual int EndDoc() { return -1; }
    virtual int AbortDoc() { return -1; }

protected:
    // What an implementation draws. Points are logical; the implementation
    // applies the world transform, then clips.
    virtual bool draw_lines(const CPoint* points, int count) = 0;  // open polyline, last point not painted
    virtual bool draw_polygon(const CPoint* points, int count) = 0;
    virtual bool draw_rectangle(const CRect& r) = 0;
    virtual bool draw_ellipse(const CRect& r) = 0;
    virtual bool draw_arc(const CRect& r, CPoint start, CPoint end) = 0;
    virtual void fill_rect(const CRect& r, const CBrush& brush) = 0;
    virtual bool draw_text_at(int x, int y, const CString& text) = 0;
    virtual int draw_text(const CString& text, CRect& rect, UINT format) = 0;
    // Save and restore what the implementation keeps (its clipping).
    virtual void save_device() = 0;
    virtual void restore_device() = 0;

private:
    struct State {
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF text_color;
        COLORREF bk_color;
        int bk_mode;
        int fill_mode;
        UINT text_align;
        int stretch_mode;
        CPoint position;
        XFORM world;
    };

    CPen m_pen;
    CBrush m_brush;
    CFont m_font;
    COLORREF m_text_color = RGB(0, 0, 0);
    COLORREF m_bk_color = RGB(255, 255, 255);
    int m_bk_mode = OPAQUE;
    int m_fill_mode = ALTERNATE;
    UINT m_text_align = TA_LEFT | TA_TOP;
    int m_stretch_mode = BLACKONWHITE;
    CPoint m_position;
    XFORM m_world;
    std::vector<State> m_saved;
};
