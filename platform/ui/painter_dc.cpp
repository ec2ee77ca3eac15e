/*
 * Draws the GDI-style calls of a device context through a QPainter, on a widget, an in-memory
 * image or a printer. The DC's own state (pen, brush, font, colors, world transform) is the master
 * copy: drawing calls push what they need of it into the painter first, so state left there by an
 * earlier call does not matter. PainterDC only borrows its painter and refuses to draw until an
 * active one is attached. The derived classes own the painter and attach it once it has begun; for
 * a printer that happens between StartDoc and EndDoc or AbortDoc.
 */
#include "platform/ui/painter_dc.h"

#include "platform/ui/qt_convert.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPrinter>
#include <QWidget>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

Qt::BrushStyle hatch_pattern(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::HorPattern;
    }
}

// A style other than null or hatched ends as a solid fill in the brush's color.
QBrush to_qt_brush(const CBrush& b)
{
    switch (b.style) {
    case BS_NULL: return QBrush(Qt::NoBrush);
    case BS_HATCHED: return QBrush(to_qt_color(b.color), hatch_pattern(b.hatch));
    default: return QBrush(to_qt_color(b.color));
    }
}

QPolygon to_qt_polygon(const CPoint* points, int count)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

// Outline rectangle of a figure drawn with a pen: the figure covers l..r-1.
QRect figure_rect(CRect r)
{
    r.NormalizeRect();
    return QRect(r.left, r.top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1));
}

// A region without points gives an empty path, which SelectClipRgn reports as NULLREGION.
// Otherwise the outline is closed from the last point back to the first.
QPainterPath region_path(const CRgn& region)
{
    QPainterPath shape;
    if (region.points.empty())
        return shape;
    QPolygonF polygon;
    for (const auto& p : region.points)
        polygon << QPointF(p.x, p.y);
    shape.addPolygon(polygon);
    shape.closeSubpath();
    shape.setFillRule(region.fill_mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return shape;
}

// Angle in degrees, counter-clockwise on screen, of the ray from the centre
// of `r` through `p`, the ellipse being squeezed to a circle first.
double ray_angle(const QRectF& r, CPoint p)
{
    const double dx = (p.x - r.center().x()) / std::max(1.0, r.width());
    const double dy = (r.center().y() - p.y) / std::max(1.0, r.height());
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

} // namespace

PainterDC::PainterDC(QPainter* painter, QPaintDevice* device)
{
    attach(painter, device);
}

PainterDC::~PainterDC() = default;

// Neither pointer is owned. The painter must already have begun, or the antialiasing switch is
// skipped; a null painter makes ready() false while the device still answers GetDeviceCaps.
void PainterDC::attach(QPainter* painter, QPaintDevice* device)
{
    m_painter = painter;
    m_device = device;
    if (m_painter && m_painter->isActive())
        m_painter->setRenderHint(QPainter::Antialiasing, false);
}

bool PainterDC::ready() const { return m_painter && m_painter->isActive(); }

// Common start of the polygon, rectangle and ellipse calls: loads the transform, pen, brush and
// background into the painter. False means nothing was set and the caller must not draw.
bool PainterDC::begin_filled_figure()
{
    if (!ready())
        return false;
    apply_transform();
    apply_pen();
    apply_brush();
    apply_background();
    return true;
}

// XFORM and QTransform both multiply row vectors, so the six members go over in the same order
// without transposing.
QTransform PainterDC::transform() const
{
    const XFORM& w = GetWorldTransform();
    return QTransform(w.eM11, w.eM12, w.eM21, w.eM22, w.eDx, w.eDy);
}

void PainterDC::apply_transform() const { m_painter->setTransform(transform()); }

// Loads the current pen. Widths of 0 and 1 both count as one device pixel; wider pens scale with
// the transform and get round ends and joins.
void PainterDC::apply_pen() const
{
    const CPen& p = GetCurrentPen();
    if (p.style == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    QPen pen(to_qt_color(p.color));
    const bool cosmetic = p.width <= 1;
    if (cosmetic) {
        // One device pixel whatever the transform; the flat cap leaves out the
        // end point of a line, as the original LineTo does.
        pen.setWidth(0);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    } else {
        pen.setWidth(p.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    // Styled pens exist only one pixel wide; wider ones draw solid.
    if (cosmetic && p.style != PS_SOLID) {
        switch (p.style) {
        case PS_DASH: pen.setDashPattern({18, 6}); break;
        case PS_DOT: pen.setDashPattern({3, 3}); break;
        case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); break;
        case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    }
    m_painter->setPen(pen);
}

void PainterDC::apply_brush() const
{
    m_painter->setBrush(to_qt_brush(GetCurrentBrush()));
    // A fixed origin keeps the hatch lines of neighbouring figures in step.
    m_painter->setBrushOrigin(0, 0);
}

void PainterDC::apply_font() const { m_painter->setFont(to_qt_font(GetCurrentFont())); }

// In opaque mode Qt paints the gaps of dashed pens and hatched brushes with this background color.
void PainterDC::apply_background() const
{
    m_painter->setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    m_painter->setBackground(QBrush(to_qt_color(GetBkColor())));
}

// Wide pens go to Qt as one polyline, while pens up to one pixel wide are plotted point by point.
// A null pen counts as success with nothing drawn; fewer than two points is a failure.
bool PainterDC::draw_lines(const CPoint* points, int count)
{
    if (!ready() || count < 2)
        return false;
    const CPen& pen = GetCurrentPen();
    if (pen.style == PS_NULL)
        return true;
    if (pen.width > 1) {
        apply_transform();
        apply_pen();
        apply_background();
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawPolyline(to_qt_polygon(points, count));
        return true;
    }
    // One-pixel lines are rasterised here, in device pixels, so that every
    // segment leaves out its end point whatever its direction, and styled
    // pens count their dashes in pixels along the whole line.
    static const std::vector<int> k_patterns[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    // The pen style is the index into the table; a style outside PS_SOLID to PS_DASHDOTDOT falls
    // back to the empty pattern, a solid line.
    const std::vector<int>& pattern = k_patterns[pen.style >= PS_SOLID && pen.style <= PS_DASHDOTDOT ? pen.style : 0];
    int pattern_length = 0;
    for (int n : pattern)
        pattern_length += n;
    const QTransform t = transform();
    QList<QPoint> ink, gaps;
    // Counts plotted pixels and is not reset between segments, so the dashes run on around
    // corners.
    int step = 0;
    QPoint from = t.map(QPoint(points[0].x, points[0].y));
    for (int i = 1; i < count; ++i) {
        const QPoint to = t.map(QPoint(points[i].x, points[i].y));
        int x = from.x(), y = from.y();
        // Bresenham's line for all directions: dy is kept negative, and err tells which axis moves
        // next.
        const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
        const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
        int err = dx + dy;
        // Stops before the end point is plotted. From (0,0) to (3,1) it plots (0,0), (1,0) and
        // (2,1); the point (3,1) is left to the next segment, if there is one. A segment of zero
        // length plots nothing.
        while (x != to.x() || y != to.y()) {
            bool on = true;
            if (pattern_length > 0) {
                // Finds the dash or gap this pixel falls in; even entries are ink, odd ones gaps.
                // With {9, 6, 3, 6}, step 16 leaves 7 after the first entry and 1 after the
                // second, which lies in entry 2: ink.
                int at = step % pattern_length;
                for (size_t k = 0; k < pattern.size(); ++k) {
                    if (at < pattern[k]) {
                        on = k % 2 == 0;
                        break;
                    }
                    at -= pattern[k];
                }
            }
            (on ? ink : gaps).append(QPoint(x, y));
            ++step;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        from = to;
    }
    // The points are already in device pixels, so the transform must not apply a second time.
    // Later drawing calls load their own transform again.
    m_painter->resetTransform();
    if (GetBkMode() == OPAQUE && !gaps.isEmpty()) {
        m_painter->setPen(QPen(to_qt_color(GetBkColor()), 0));
        m_painter->drawPoints(gaps.data(), static_cast<int>(gaps.size()));
    }
    m_painter->setPen(QPen(to_qt_color(pen.color), 0));
    m_painter->drawPoints(ink.data(), static_cast<int>(ink.size()));
    return true;
}

bool PainterDC::draw_polygon(const CPoint* points, int count)
{
    if (!begin_filled_figure())
        return false;
    m_painter->drawPolygon(to_qt_polygon(points, count), GetPolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return true;
}

// With a pen, 10..20 covers pixels 10 to 19; with the null pen the fill covers 10 to 18.
bool PainterDC::draw_rectangle(const CRect& r)
{
    if (!begin_filled_figure())
        return false;
    if (GetCurrentPen().style == PS_NULL) {
        // Without an outline the filled area is one pixel smaller each way.
        QRect fill = figure_rect(r);
        m_painter->fillRect(fill, m_painter->brush());
        return true;
    }
    m_painter->drawRect(figure_rect(r));
    return true;
}

bool PainterDC::draw_ellipse(const CRect& r)
{
    if (!begin_filled_figure())
        return false;
    m_painter->drawEllipse(figure_rect(r));
    return true;
}

// Runs counter-clockwise from the ray through `start` to the ray through `end`; neither point has
// to lie on the ellipse.
bool PainterDC::draw_arc(const CRect& r, CPoint start, CPoint end)
{
    if (!ready())
        return false;
    apply_transform();
    apply_pen();
    apply_background();
    const QRect rect = figure_rect(r);
    const QRectF area(rect);
    const double a0 = ray_angle(area, start);
    // A negative difference is brought round to a positive sweep: from 90 degrees to 0 gives -90,
    // then 270. Qt takes sixteenths of a degree, so that becomes a16 = 1440 and s16 = 4320.
    double span = ray_angle(area, end) - a0;
    while (span <= 0)
        span += 360.0;  // the same ray both ways: the whole ellipse
    const int a16 = static_cast<int>(std::lround(a0 * 16));
    const int s16 = static_cast<int>(std::lround(span * 16));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawArc(rect, a16, s16);
    return true;
}

// Uses the given brush and leaves the DC's current brush and pen out of it.
void PainterDC::fill_rect(const CRect& r, const CBrush& brush)
{
    if (!ready() || r.IsRectEmpty())
        return;
    apply_transform();
    apply_background();
    m_painter->fillRect(to_qt(r), to_qt_brush(brush));
}

// Needs the device but no painter, so text can be measured for a printer before StartDoc. The
// result does not include the world transform.
CSize PainterDC::GetTextExtent(const CString& text) const
{
    const QFontMetrics metrics(to_qt_font(GetCurrentFont()), m_device);
    return CSize(metrics.horizontalAdvance(to_qt(text)), metrics.height());
}

bool PainterDC::draw_text_at(int x, int y, const CString& text)
{
    if (!ready())
        return false;
    apply_transform();
    apply_font();
    const QString s = to_qt(text);
    const QFontMetrics metrics(m_painter->font(), m_device);
    const int width = metrics.horizontalAdvance(s);
    const UINT align = GetTextAlign();
    int left = x;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the whole value
    // is compared first; testing the single bit first would take centred text for right-aligned.
    // For x = 100 and a width of 40, centred text starts at 80 and right-aligned text at 60.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - metrics.ascent();
    else if (align & TA_BOTTOM)
        top = y - metrics.height();
    const QRect box(left, top, width, metrics.height());
    if (GetBkMode() == OPAQUE)
        m_painter->fillRect(box, to_qt_color(GetBkColor()));
    // The background is painted above, in the text's box: the painter's own
    // opaque mode (left by an earlier figure) would paint it once more.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setPen(to_qt_color(GetTextColor()));
    // Qt places text by its baseline, hence the ascent added to the top; with TA_BASELINE the two
    // cancel out and the baseline is at y.
    m_painter->drawText(QPoint(left, top + metrics.ascent()), s);
    return true;
}

// Returns the height of the text, or 0 when there is no active painter. With DT_CALCRECT it only
// measures: `rect` gets a new right and bottom, and nothing is drawn.
int PainterDC::draw_text(const CString& text, CRect& rect, UINT format)
{
    if (!ready())
        return 0;
    apply_transform();
    apply_font();
    QString s = to_qt(text);
    int flags = 0;
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    // Vertical placement applies to single lines only, as on the original.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        flags |= Qt::AlignVCenter;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    // Unless DT_NOPREFIX is given, "&" is not shown but underlines the character after it.
    if (!(format & DT_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    const QRect box = to_qt(rect);
    const QFontMetrics metrics(m_painter->font(), m_device);
    // The text is shortened before the measuring below, so DT_CALCRECT sees the version with the
    // ellipsis.
    if (format & DT_END_ELLIPSIS)
        s = metrics.elidedText(s, Qt::ElideRight, box.width());
    if (format & DT_CALCRECT) {
        // Wrapped text is measured within the width of `rect`, at least 1; otherwise 1 << 20
        // stands for unlimited room. Vertical alignment is taken out of the flags because only the
        // size counts here.
        const int width = (format & DT_WORDBREAK) ? std::max(1, box.width()) : 1 << 20;
        const QRect needed = metrics.boundingRect(QRect(box.left(), box.top(), width, 1 << 20), flags & ~Qt::AlignVertical_Mask, s);
        rect.right = rect.left + needed.width();
        rect.bottom = rect.top + needed.height();
        return needed.height();
    }
    QRect used;
    // Keeps the clip, background mode and pen set below from outliving this call.
    m_painter->save();
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(box, Qt::IntersectClip);
    if (GetBkMode() == OPAQUE)
        m_painter->fillRect(metrics.boundingRect(box, flags, s), to_qt_color(GetBkColor()));
    // As above: the background is this function's own fill, if any.
    m_painter->setBackgroundMode(Qt::TransparentMode);
    m_painter->setPen(to_qt_color(GetTextColor()));
    m_painter->drawText(box, flags, s, &used);
    m_painter->restore();
    return used.height();
}

// Replaces the clip, or removes it when `region` is null. An empty region clips everything away.
int PainterDC::SelectClipRgn(const CRgn* region)
{
    if (!ready())
        return RGN_ERROR;
    if (!region) {
        m_painter->setClipping(false);
        return SIMPLEREGION;
    }
    m_painter->resetTransform();  // regions are in device coordinates
    const QPainterPath path = region_path(*region);
    m_painter->setClipPath(path, Qt::ReplaceClip);
    return path.isEmpty() ? NULLREGION : COMPLEXREGION;
}

int PainterDC::IntersectClipRect(const CRect& r)
{
    if (!ready())
        return RGN_ERROR;
    apply_transform();
    CRect n = r;
    n.NormalizeRect();
    // With no clip in force there is nothing to intersect with, so the rectangle becomes the clip
    // itself. Unlike SelectClipRgn, it is taken in logical coordinates.
    m_painter->setClipRect(to_qt(n), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return m_painter->clipBoundingRect().isEmpty() ? NULLREGION : COMPLEXREGION;
}

// Chiefly for the clip, which lives only in the painter; pen, brush and font are loaded again from
// the DC when drawing. Each save needs its matching restore.
void PainterDC::save_device()
{
    if (ready())
        m_painter->save();
}

void PainterDC::restore_device()
{
    if (ready())
        m_painter->restore();
}

// Draws part of a bitmap held in memory, scaled to w x h. Returns `sh` on success and 0 for
// missing data, an empty size, a depth other than 8, 24 or 32 bits, or a stride too short for a
// row.
int PainterDC::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const BitmapBits& bits)
{
    if (!ready() || !bits.data || bits.width <= 0 || bits.height <= 0)
        return 0;
    QImage::Format format;
    switch (bits.bits_per_pixel) {
    case 8: format = bits.palette ? QImage::Format_Indexed8 : QImage::Format_Grayscale8; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return 0;
    }
    // Bytes a row needs at least, rounded up: 5 pixels of 24 bits need 15.
    const int min_stride = (bits.width * bits.bits_per_pixel + 7) / 8;
    if (bits.stride < min_stride)
        return 0;
    // Wraps the caller's memory without copying it, so the data must stay valid until the drawing
    // below is done.
    QImage source(bits.data, bits.width, bits.height, bits.stride, format);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table(256);
        // Reads 256 entries, so a palette must have that many even if the pixels use fewer.
        for (int i = 0; i < 256; ++i)
            table[i] = to_qt_color(bits.palette[i]).rgb();
        source.setColorTable(table);
    }
    if (bits.bottom_up)
        source = source.mirrored(false, true);
    apply_transform();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, GetStretchBltMode() == HALFTONE);
    m_painter->drawImage(QRectF(x, y, w, h), source, QRectF(sx, sy, sw, sh));
    return sh;
}

// Copies only from another PainterDC that has an image, and only with SRCCOPY; anything else
// returns false with nothing drawn.
bool PainterDC::StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop)
{
    auto* from = dynamic_cast<PainterDC*>(source);
    if (!ready() || rop != SRCCOPY || !from || !from->image())
        return false;
    // The source rectangle is in the source's logical coordinates.
    const QRect src = from->transform().mapRect(QRect(sx, sy, sw, sh));
    apply_transform();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, GetStretchBltMode() == HALFTONE);
    m_painter->drawImage(QRect(x, y, w, h), *from->image(), src);
    return true;
}

int PainterDC::GetDeviceCaps(int index) const
{
    if (!m_device)
        return 0;
    switch (index) {
    case HORZRES: return m_device->width();
    case VERTRES: return m_device->height();
    case HORZSIZE: return m_device->widthMM();
    case VERTSIZE: return m_device->heightMM();
    case LOGPIXELSX: return m_device->logicalDpiX();
    case LOGPIXELSY: return m_device->logicalDpiY();
    default: return 0;
    }
}

// The base starts without a painter because the image does not exist yet while it is constructed.
// Sizes below 1 are raised to 1, since a painter cannot begin on an empty image.
CMemoryDC::CMemoryDC(int width, int height, COLORREF background)
    : PainterDC(nullptr, nullptr), m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    m_image.fill(to_qt_color(background));
    m_own_painter = std::make_unique<QPainter>(&m_image);
    attach(m_own_painter.get(), &m_image);
}

CMemoryDC::~CMemoryDC()
{
    // Ends painting while the image still exists; members are destroyed only after this body.
    if (m_own_painter)
        m_own_painter->end();
}

// Qt lets a painter begin on a widget only during its paint event. Elsewhere the painter stays
// inactive and the drawing calls refuse.
CPaintDC::CPaintDC(QWidget* widget) : PainterDC(nullptr, nullptr)
{
    m_own_painter = std::make_unique<QPainter>(widget);
    attach(m_own_painter.get(), widget);
}

CPaintDC::~CPaintDC()
{
    if (m_own_painter)
        m_own_painter->end();
}

// The printer is attached as a device only: capabilities can be asked at once, drawing needs
// StartDoc.
CPrinterDC::CPrinterDC(QPrinter* printer) : PainterDC(nullptr, printer), m_printer(printer) {}

// A job still open is ended here, not aborted.
CPrinterDC::~CPrinterDC()
{
    if (m_own_painter && m_own_painter->isActive())
        m_own_painter->end();
}

int CPrinterDC::GetDeviceCaps(int index) const
{
    if ((index == PHYSICALOFFSETX || index == PHYSICALOFFSETY) && m_printer) {
        // Painting starts at the printable area; its corner on the paper, in
        // device pixels, comes from the page layout.
        const QRect paper = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
        const QRect printable = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        // In full-page mode painting starts at the corner of the paper, so there is no offset.
        if (m_printer->fullPage())
            return 0;
        return index == PHYSICALOFFSETX ? printable.left() - paper.left() : printable.top() - paper.top();
    }
    // Before StartDoc the printer itself answers.
    return PainterDC::GetDeviceCaps(index);
}

// Opens the job and makes drawing possible. Returns -1 if a job is already open or the printer
// cannot begin; in the second case the painter is dropped, so another attempt can be made.
int CPrinterDC::StartDoc(const CString& title)
{
    if (!m_printer || m_own_painter)
        return -1;
    m_printer->setDocName(to_qt(title));
    m_own_painter = std::make_unique<QPainter>();
    if (!m_own_painter->begin(m_printer)) {
        m_own_painter.reset();
        return -1;
    }
    attach(m_own_painter.get(), m_printer);
    m_pages = 0;
    return 1;
}

int CPrinterDC::StartPage()
{
    if (!m_own_painter || m_page_started)
        return -1;
    // Beginning the painter already opened the first page, so newPage runs only from the second
    // one on: three pages call it twice.
    if (m_pages > 0 && !m_printer->newPage())
        return -1;
    m_page_started = true;
    return 1;
}

int CPrinterDC::EndPage()
{
    if (!m_page_started)
        return -1;
    m_page_started = false;
    // Counts finished pages, which is how StartPage knows whether it needs a new sheet.
    ++m_pages;
    return 1;
}

int CPrinterDC::EndDoc()
{
    if (!m_own_painter)
        return -1;
    const bool ok = m_own_painter->end();
    m_own_painter.reset();
    // The printer stays attached without a painter, so capabilities still work and StartDoc can
    // open another job.
    attach(nullptr, m_printer);
    return ok ? 1 : -1;
}

int CPrinterDC::AbortDoc()
{
    if (!m_own_painter)
        return -1;
    // The abort has to come while the job is active, since ending the painter first would complete
    // it.
    m_printer->abort();
    m_own_painter->end();
    m_own_painter.reset();
    attach(nullptr, m_printer);
    return 1;
}
