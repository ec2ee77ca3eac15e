/*
 * Draws a set of curves with axes, legend, limit labels and locks, and lets the mouse change the
 * view. A LinePlotWidget passes its Qt events on to the CLinePlot that owns it; painting runs
 * DrawAxes, which lays out the window and fills the hit boxes, then DrawCurves. The mouse methods
 * test those boxes through hover_at, so they act on the layout last drawn. Each curve caches its
 * screen points, which remap_all marks stale when the range or size changes. Printing uses the
 * same drawing code with m_plot set to the page meanwhile.
 */
#include "controls/line_plot.h"

#include "platform/core/number_text.h"
#include "platform/core/numeric.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/print_host.h"
#include "platform/ui/qt_convert.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <cmath>
#include <cstdlib>

namespace {

constexpr COLORREF k_blanc = RGB(255, 255, 255);
constexpr COLORREF k_noir = RGB(0, 0, 0);
constexpr COLORREF k_grille = RGB(220, 220, 220);
constexpr COLORREF k_ombre = RGB(128, 128, 128);
constexpr COLORREF k_clair = RGB(192, 192, 192);

enum class Bord { creux, creux_interieur, saillant_exterieur };

// The framed borders of the window look: sunken two pixels, or one pixel
// sunken or raised.
void dessine_bord(CDC& dc, const CRect& r, Bord bord)
{
    // One frame of one pixel: up the left side and along the top in the first colour, then down
    // the right side and back along the bottom in the second. A line leaves out its end pixel, so
    // the last one runs to left - 1 to cover the corner.
    auto cadre = [&dc](const CRect& q, COLORREF haut_gauche, COLORREF bas_droite) {
        dc.SelectObject(CPen(PS_SOLID, 1, haut_gauche));
        dc.MoveTo(q.left, q.bottom - 1);
        dc.LineTo(q.left, q.top);
        dc.LineTo(q.right - 1, q.top);
        dc.SelectObject(CPen(PS_SOLID, 1, bas_droite));
        dc.LineTo(q.right - 1, q.bottom - 1);
        dc.LineTo(q.left - 1, q.bottom - 1);
    };
    switch (bord) {
    case Bord::creux:
        cadre(r, k_ombre, k_blanc);
        cadre(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), k_noir, k_clair);
        break;
    case Bord::creux_interieur:
        cadre(r, k_ombre, k_blanc);
        break;
    case Bord::saillant_exterieur:
        cadre(r, k_clair, k_noir);
        break;
    }
}

CString nombre(float v, int decimales)
{
    // The format is itself built by formatting: "%%" leaves one percent sign, so 2 decimals give
    // "%0.2f". A negative count is taken as 0.
    CString format;
    format.Format(u"%%0.%uf", static_cast<unsigned>(std::max(0, decimales)));
    return show_number(format, static_cast<double>(v));
}

// Screen coordinate of value v on an axis of `pixels` for the view (lo, hi).
int vers_ecran(float v, EtendueVue vue, int pixels)
{
    // The view must have a span above zero, which etendue_visible sees to for ordinary limits.
    // With a view of 0 to 10 on 200 pixels the scale is 20, and the value 2.5 lands on pixel 50.
    const float echelle = static_cast<float>(pixels) / (vue.haut - vue.bas);
    return to_int_trunc(static_cast<double>(echelle * (v - vue.bas)));
}

CFont police(int hauteur, int graisse)
{
    CFont f;
    f.height = hauteur;
    f.weight = graisse;
    return f;
}

void dessine_cadenas(CDC& dc, const CRect& boite, bool ferme)
{
    // A body of 11 by 9 pixels under its shackle; open, the shackle is lifted
    // and its right leg ends six pixels above the body.
    const int gauche = boite.left + (boite.Width() - 11) / 2;
    // The body's bottom edge stays two pixels above the bottom of the box, whatever the box's
    // height.
    const int corps = boite.bottom - 2 - 9;
    dc.FillSolidRect(gauche, corps, 11, 9, k_noir);
    dc.SelectObject(CPen(PS_SOLID, 1, k_noir));
    const int haut = corps - 5 - (ferme ? 0 : 4);
    dc.MoveTo(gauche + 2, corps);
    dc.LineTo(gauche + 2, haut);
    dc.LineTo(gauche + 8, haut);
    dc.LineTo(gauche + 8, ferme ? corps : corps - 6 + 1);
}

// The readout of one point of a curve.
CString texte_position(const PointCourbe& p)
{
    return CString::Formatted(u"Position: %0.3f    Value: %0.3f", static_cast<double>(p.x), static_cast<double>(p.y));
}

// Every how many divisions an axis label fits, labels being `taille` long
// along an axis `longueur` long cut in `divisions`.
int pas_etiquettes(int taille, int longueur, int divisions)
{
    // Without a length or divisions there is nothing to fit, and a step of 1 keeps the modulo in
    // etiquette_montree valid.
    if (longueur <= 0 || divisions <= 0)
        return 1;
    int pas = 1;
    // The smallest step whose labels fit, capped at the number of divisions. Labels of 60 on an
    // axis of 200 cut in 10 need 600, so the step stops at 3, where 200 * 3 is enough.
    while (pas < divisions && taille * divisions > longueur * pas)
        ++pas;
    return pas;
}

// Whether the label of division k is drawn: the ends always, the others on
// the step unless too close to the far end.
bool etiquette_montree(int k, int divisions, int pas)
{
    if (k == 0 || k == divisions)
        return true;
    // With 10 divisions and a step of 3, the labels 0, 3, 6 and 10 are drawn; 9 is on the step but
    // only one division from the end, so it is left out.
    return k % pas == 0 && divisions - k >= pas;
}

} // namespace

EtendueVue etendue_visible(float lo, float hi)
{
    // Limits that are infinite or not a number can't be scaled, so the view falls back to 0 to 1.
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return {0, 1};
    // Limits may be stored in reverse order, since set_limit doesn't compare them; the swap here
    // lets the drawing and the zoom work on an ordered pair.
    if (hi < lo)
        std::swap(lo, hi);
    if (hi > lo && std::isfinite(hi - lo))
        return {lo, hi};
    // One value: a span of a tenth of it (or 1 around 0) centred on it.
    const float demi = lo == 0 ? 0.5f : std::fabs(lo) * 0.05f;
    // Both limits at 20 give a half span of 1 and a view of 19 to 21; both at 0 give -0.5 to 0.5.
    return {lo - demi, lo + demi};
}

// ---- the window ----

class LinePlotWidget final : public QWidget {
public:
    LinePlotWidget(CLinePlot* plot, QWidget* parent) : QWidget(parent), m_plot(plot)
    {
        // DrawAxes fills the whole client area, so Qt needn't erase it first, which would only add
        // flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, Qt sends moves only while a button is held, and the hover frames and
        // the cursor would not follow the mouse.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        CPaintDC dc(this);
        m_plot->OnPaint(dc, from_qt(rect()));
    }
    void resizeEvent(QResizeEvent*) override { m_plot->OnSize(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_plot->OnLButtonDown(point(e));
    }
    // A move event carries no single button of its own, so the state comes from buttons(), not
    // from button() as in the press and release handlers.
    void mouseMoveEvent(QMouseEvent* e) override { m_plot->OnMouseMove(point(e), e->buttons() & Qt::LeftButton); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_plot->OnLButtonUp(point(e));
    }

private:
    static CPoint point(QMouseEvent* e) { return {e->position().toPoint().x(), e->position().toPoint().y()}; }
    CLinePlot* m_plot;
};

CLinePlot::CLinePlot() = default;

CLinePlot::~CLinePlot()
{
    // The edit field is a child of this widget, so Qt destroys it along with it and m_edit needs
    // no delete of its own.
    if (QWidget* w = widget())
        delete w;
}

bool CLinePlot::Create(const CRect& rect, DWORD, CWnd* parent, UINT id)
{
    m_parent = parent;
    m_id = id;
    // The widget keeps a bare pointer back to this object, which must therefore stay at the same
    // address for as long as the widget lives. Without a parent the widget is a top-level window.
    auto* w = new LinePlotWidget(this, parent ? parent->widget() : nullptr);
    w->setObjectName(QString::number(id));
    w->setWindowTitle("LinePlot");
    w->setGeometry(to_qt(rect));
    // Attached before it is shown, so that the first resize and paint events find widget() already
    // set when they come back into this object.
    Attach(w);
    m_edit = new QLineEdit(w);
    m_edit->setObjectName(QString::number(k_id_edition_limite));
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field stays hidden until open_limit_edit places it over a limit label.
    m_edit->hide();
    w->show();
    return true;
}

void CLinePlot::notify(int code)
{
    // The parent's handler runs inside this call, so the state it may read back must be set before
    // notify is called. Without a parent the notification is dropped.
    if (m_parent)
        m_parent->OnCmdMsg(m_id, code, nullptr);
}

void CLinePlot::remap_all()
{
    // Only marks the cached points; map_curve computes them again at the next draw, or at a mouse
    // move that needs them sooner.
    for (CPlotData& c : m_curves)
        c.remap = true;
}

void CLinePlot::Refresh()
{
    // For changes that move points on the screen. Changes of selection, hover or lock leave the
    // points in place and only invalidate.
    remap_all();
    Invalidate(false);
}

void CLinePlot::OnSize() { Refresh(); }

int CLinePlot::AddCurve(const CString& name, COLORREF color, int style, const float* xy, int count)
{
    // The array holds x and y in turn, so count is the number of points and xy must hold twice as
    // many floats. With a null xy the points keep their default values; a negative count gives an
    // empty curve.
    std::vector<PointCourbe> points(static_cast<size_t>(std::max(0, count)));
    for (size_t k = 0; xy && k < points.size(); ++k)
        points[k] = {xy[2 * k], xy[2 * k + 1]};
    return AddCurve(name, color, style, points);
}

int CLinePlot::AddCurve(const CString& name, COLORREF color, int style, const std::vector<PointCourbe>& points)
{
    // The new curve becomes the selected one. The index returned is a position in m_curves, so it
    // shifts down when an earlier curve is removed.
    m_curves.emplace_back(name, color, style, points);
    const CPlotData& c = m_curves.back();
    m_selected = curve_count() - 1;
    // Ranges only widen to take the new curve in.
    if (!m_x_locked && !c.points.empty()) {
        m_x_min = std::min(m_x_min, c.x_min);
        m_x_max = std::max(m_x_max, c.x_max);
    }
    if (!m_y_locked && !c.points.empty()) {
        m_y_min = std::min(m_y_min, c.y_min);
        m_y_max = std::max(m_y_max, c.y_max);
    }
    Refresh();
    notify(NotifySelection);
    return m_selected;
}

bool CLinePlot::RemoveCurve(int index)
{
    if (index < 0 || index >= curve_count())
        return false;
    m_curves.erase(m_curves.begin() + index);
    if (m_selected >= index) {
        // Removing curve 1 while 3 is selected leaves 2, which is the same curve. If the selected
        // curve itself goes, the one before it takes over, or the new first one. The empty case is
        // apart because clamp needs its upper bound not to be below its lower one.
        m_selected = curve_count() == 0 ? -1 : std::clamp(m_selected - 1, 0, curve_count() - 1);
        // The cursor is an index into the points of the selected curve, so it is dropped when the
        // selection may change.
        m_cursor = -1;
        notify(NotifySelection);
    }
    Refresh();
    return true;
}

void CLinePlot::RemoveAllCurves()
{
    // The axis ranges, locks and zoom history stay as they are, and the parent gets no
    // notification. No remap is needed, as no curve is left to map.
    m_curves.clear();
    m_selected = -1;
    m_hovered_entry = -1;
    m_cursor = -1;
    Invalidate(false);
}

void CLinePlot::SetCurveData(int index, const PointCourbe* points)
{
    // An index out of range is ignored. The axes are not widened to the new data here, as AddCurve
    // does for a new curve.
    if (index >= 0 && index < curve_count()) {
        m_curves[static_cast<size_t>(index)].SetData(points);
        Invalidate(false);
    }
}

bool CLinePlot::set_limit(int which, float value)
{
    // A false result means that the axis is locked. Setting the value it already has succeeds too,
    // but without a notification or a redraw.
    const bool x = which == lim_x_min || which == lim_x_max;
    if (x ? m_x_locked : m_y_locked)
        return false;
    // A reference to the member itself, so the assignment below changes the limit and not a copy.
    float& limite = which == lim_x_min ? m_x_min : which == lim_x_max ? m_x_max : which == lim_y_min ? m_y_min : m_y_max;
    if (limite != value) {
        limite = value;
        notify(NotifyRange);
        Refresh();
    }
    return true;
}

// In these four setters a null pointer returns false and changes nothing, just as a locked axis
// does.
bool CLinePlot::SetXMin(const float* v) { return v && set_limit(lim_x_min, *v); }
bool CLinePlot::SetXMax(const float* v) { return v && set_limit(lim_x_max, *v); }
bool CLinePlot::SetYMin(const float* v) { return v && set_limit(lim_y_min, *v); }
bool CLinePlot::SetYMax(const float* v) { return v && set_limit(lim_y_max, *v); }

void CLinePlot::SetXLock(const bool* locked)
{
    // The lock stops AddCurve, set_limit and zoom_to_drag from changing this axis. It moves no
    // point, so a repaint without a remap is enough.
    if (locked && *locked != m_x_locked) {
        m_x_locked = *locked;
        Invalidate(false);
    }
}

void CLinePlot::SetYLock(const bool* locked)
{
    if (locked && *locked != m_y_locked) {
        m_y_locked = *locked;
        Invalidate(false);
    }
}

void CLinePlot::PushZoom()
{
    // m_zoom_top is the index of the newest saved view. When the history is full, the rotation
    // brings the oldest view to the last slot, where it is overwritten below, and the others move
    // down by one.
    if (m_zoom_top == k_historique_zooms - 1)
        std::rotate(m_zooms.begin(), m_zooms.begin() + 1, m_zooms.end());
    else
        ++m_zoom_top;
    // PopZoom reads the four values back in this same order: x min, y max, x max, y min.
    m_zooms[static_cast<size_t>(m_zoom_top)] = {m_x_min, m_y_max, m_x_max, m_y_min};
}

void CLinePlot::PopZoom()
{
    if (m_zoom_top < 0)
        return;
    const auto& z = m_zooms[static_cast<size_t>(m_zoom_top)];
    m_x_min = z[0];
    m_y_max = z[1];
    m_x_max = z[2];
    m_y_min = z[3];
    // The view in slot 0 is restored but not dropped, so going back again and again ends on that
    // first saved view instead of running out.
    if (m_zoom_top > 0)
        --m_zoom_top;
}

void CLinePlot::zoom_to_drag()
{
    // The dragged rectangle in the view's units. The scale is the view's
    // span over the plot's size, so that a small range zooms exactly where
    // the user dragged; a drag of no width or height leaves that axis.
    const int gauche = std::min(m_drag_start.x, m_drag_end.x), droite = std::max(m_drag_start.x, m_drag_end.x);
    const int haut = std::min(m_drag_start.y, m_drag_end.y), bas = std::max(m_drag_start.y, m_drag_end.y);
    if (!m_x_locked && droite > gauche && m_plot.Width() > 0) {
        // The view is read before the limits change, and both new limits are computed from it;
        // using m_x_min after its assignment would shift the second one.
        const EtendueVue v = etendue_visible(m_x_min, m_x_max);
        const float s = (v.haut - v.bas) / static_cast<float>(m_plot.Width());
        // With a view of 0 to 100 on a plot 200 wide, s is 0.5, and a drag from 50 to 150 pixels
        // off the left edge gives 25 to 75. The max and min keep a drag that leaves the plot
        // inside the current view.
        m_x_min = std::max(v.bas, static_cast<float>(gauche - m_plot.left) * s + v.bas);
        m_x_max = std::min(v.haut, static_cast<float>(droite - m_plot.left) * s + v.bas);
    }
    if (!m_y_locked && bas > haut && m_plot.Height() > 0) {
        const EtendueVue v = etendue_visible(m_y_min, m_y_max);
        const float t = (v.haut - v.bas) / static_cast<float>(m_plot.Height());
        // Screen y grows downwards, so the lower edge of the drag gives the minimum and distances
        // are taken from the plot's bottom.
        m_y_min = std::max(v.bas, static_cast<float>(m_plot.bottom - bas) * t + v.bas);
        m_y_max = std::min(v.haut, static_cast<float>(m_plot.bottom - haut) * t + v.bas);
    }
}

CString CLinePlot::readout_position() const
{
    if (m_selected < 0 || m_selected >= curve_count())
        return {};
    const CPlotData& c = curve(m_selected);
    // The cursor is -1 until the mouse has passed over the plot with this curve selected; the text
    // is then empty.
    if (m_cursor < 0 || m_cursor >= c.count())
        return {};
    const PointCourbe& p = c.points[static_cast<size_t>(m_cursor)];
    return texte_position(p);
}

CString CLinePlot::readout_statistics() const
{
    if (m_selected < 0 || m_selected >= curve_count())
        return {};
    const CPlotData& c = curve(m_selected);
    return CString::Formatted(u"SlopeMax: %0.3f    Min: %0.3f    Max: %0.3f", static_cast<double>(c.max_slope),
                              static_cast<double>(c.y_min), static_cast<double>(c.y_max));
}

// ---- drawing ----

CRect CLinePlot::DrawAxes(CDC& dc, const CRect& rect, int h, bool printing)
{
    // Lays out and draws all but the curves, and returns the plot's frame without storing it: the
    // caller puts it in m_plot. On the way it records the legend, limit label and lock boxes that
    // hover_at tests. All sizes follow from the text height h, so the same code serves window and
    // page.
    const CFont normale = police(h, FW_NORMAL);
    const CFont grasse = police(h * 5 / 4, FW_BOLD);
    dc.SaveDC();
    dc.FillSolidRect(rect, k_blanc);
    if (!printing)
        dessine_bord(dc, rect, Bord::creux);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(k_noir);
    dc.SelectObject(normale);

    const int g = (h + 4) / 2;
    const int q = g / 2;
    // The room for the y labels is measured on a row of nines: limits shown as "0" and "100" give
    // 3 + 3 = 6 digits.
    const int chiffres = std::max(nombre(m_y_min, 0).GetLength(), nombre(m_y_max, 0).GetLength()) + 3;
    const CSize exemple = dc.GetTextExtent(CString(std::string(static_cast<size_t>(chiffres), '9')));
    const int cx = exemple.cx, cy = exemple.cy;

    CRect dedans = rect;
    dedans.DeflateRect(5, 5);
    const CRect titre_y(dedans.left, dedans.top, dedans.left + h + 4, dedans.bottom);
    const CRect titre_x(dedans.left, dedans.bottom - (h + 4 + g), dedans.right, dedans.bottom);
    const int haut_lecture = dedans.top + g;
    // The readout of the selected curve: its two parts side by side when
    // their measured widths fit, else one above the other.
    // The choice holds for every cursor position, so the plot never moves
    // under the mouse: it is made on the widest position the curve can show.
    const bool lecture = m_selected >= 0 && m_selected < curve_count();
    const CString lecture_position = lecture ? readout_position() : CString();
    const CString lecture_stats = lecture ? readout_statistics() : CString();
    bool lecture_sur_deux_lignes = false;
    if (lecture) {
        // Digits measure alike: the longest text is the widest, measured once.
        CString position_max;
        for (const PointCourbe& p : curve(m_selected).points) {
            CString t = texte_position(p);
            if (t.GetLength() > position_max.GetLength())
                position_max = std::move(t);
        }
        // The gap between the two parts is one y label's width, cx; the room runs from the plot's
        // left edge to the right margin.
        lecture_sur_deux_lignes = dc.GetTextExtent(position_max).cx + cx + dc.GetTextExtent(lecture_stats).cx >
                                  dedans.right - (titre_y.right + cx + q);
    }
    // Two lines reach left over the y labels: the top one keeps clear of them.
    const int bande_lecture = lecture_sur_deux_lignes ? 2 * cy + cy / 2 : cy;
    // The x labels keep below the half of the lowest y label that passes the
    // frame, so the two never meet at the corner.
    const int sous_trace = std::max(q, cy / 2 + 1);
    CRect trace(titre_y.right + cx + q, haut_lecture + bande_lecture, dedans.right - (h + 4),
                titre_x.top - (cy + sous_trace));

    // The legend takes its room from the right of the plot.
    const int n = curve_count();
    // Emptied on each pass, since with fewer than two curves no legend is drawn and the curves'
    // own legend boxes may still hold an older layout.
    m_legend_box = {};
    if (n >= 2) {
        int plus_long = 5;
        for (const CPlotData& c : m_curves)
            plus_long = std::max(plus_long, c.name.GetLength());
        // The width is estimated from the character count, at half the text height each: 8
        // characters with h and cy at 20 give 80 + 10 + 20 = 110. Names shorter than 5 count as 5.
        const int largeur = plus_long * h / 2 + 10 + cy;
        trace.right -= largeur + 6;
        const int hauteur = n * (cy + 4);
        const int haut = (trace.top + trace.bottom) / 2 - hauteur / 2;
        m_legend_box = CRect(trace.right + 6, haut, trace.right + 6 + largeur, haut + hauteur);
        for (int i = 0; i < n; ++i) {
            CPlotData& c = m_curves[static_cast<size_t>(i)];
            c.legend = CRect(m_legend_box.left, haut + i * (cy + 4), m_legend_box.right, haut + (i + 1) * (cy + 4));
            dc.FillSolidRect(c.legend.left + 3, c.legend.top + 4, cy - 4, cy - 4, c.color);
            CRect texte(c.legend.left + cy + 2, c.legend.top, c.legend.right, c.legend.bottom);
            dc.DrawText(c.name, texte, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (!printing && i == m_selected)
                dessine_bord(dc, c.legend, Bord::creux_interieur);
            else if (!printing && i == m_hovered_entry)
                dessine_bord(dc, c.legend, Bord::saillant_exterieur);
        }
    }
    // No room for a plot: the saved state must still be restored on this way out, and the caller
    // can tell from the size of the returned frame.
    if (trace.Width() <= 0 || trace.Height() <= 0) {
        dc.RestoreDC(-1);
        return trace;
    }
    const EtendueVue vx = etendue_visible(m_x_min, m_x_max);
    const EtendueVue vy = etendue_visible(m_y_min, m_y_max);
    m_x_scale = static_cast<float>(trace.Width()) / (vx.haut - vx.bas);
    m_y_scale = static_cast<float>(trace.Height()) / (vy.haut - vy.bas);

    // Titles: y turned a quarter to the left, x along the bottom.
    dc.SelectObject(grasse);
    CRect rx = titre_x;
    dc.DrawText(m_x_title, rx, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const CPoint centre_y = titre_y.CenterPoint();
    XFORM tourne;
    // This matrix sends (x, y) to (centre x + y, centre y - x), so a step to the right in the text
    // becomes a step up on the screen and the title reads from bottom to top.
    tourne.eM11 = 0;
    tourne.eM12 = -1;
    tourne.eM21 = 1;
    tourne.eM22 = 0;
    tourne.eDx = static_cast<float>(centre_y.x);
    tourne.eDy = static_cast<float>(centre_y.y);
    dc.SetWorldTransform(tourne);
    // The box is centred on the origin, which the transform moves to the band's centre, with width
    // and height swapped because the text runs along the band's height.
    CRect ry(-titre_y.Height() / 2, -titre_y.Width() / 2, titre_y.Height() / 2, titre_y.Width() / 2);
    dc.DrawText(m_y_title, ry, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Must come before anything else is drawn, or the labels and grid would be turned too.
    dc.ResetWorldTransform();
    dc.SelectObject(normale);

    // Tick labels and grid lines; the end labels are the limit labels.
    const int dx = std::max(1, m_x_divisions), dy = std::max(1, m_y_divisions);
    // Labels no closer than their measured size allows: every division has
    // its grid line, every `pas`-th its label, both ends always.
    int plus_large = 0;
    // The widest label is measured first, on the same values as the loop below draws, because the
    // step has to be known before the first label is placed.
    for (int k = 0; k <= dx; ++k)
        plus_large = std::max(plus_large, dc.GetTextExtent(nombre(static_cast<float>(k) * (vx.haut - vx.bas) /
                                                                          static_cast<float>(dx) + vx.bas,
                                                                      m_x_decimals)).cx);
    const int pas_x = pas_etiquettes(plus_large + q, trace.Width(), dx);
    const int pas_y = pas_etiquettes(cy, trace.Height(), dy);
    for (int k = 0; k <= dx; ++k) {
        const float v = static_cast<float>(k) * (vx.haut - vx.bas) / static_cast<float>(dx) + vx.bas;
        const int x = trace.left + MulDiv(trace.Width(), k, dx);
        const CString texte = nombre(v, m_x_decimals);
        const CSize e = dc.GetTextExtent(texte);
        CRect r(x - e.cx / 2, trace.bottom + sous_trace, x - e.cx / 2 + e.cx, trace.bottom + sous_trace + cy);
        if (etiquette_montree(k, dx, pas_x))
            dc.DrawText(texte, r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(CPen(PS_SOLID, 1, k_grille));
        dc.MoveTo(x, trace.top);
        dc.LineTo(x, trace.bottom);
        if (k == 0 || k == dx) {
            // Widened after the label is drawn, so only the box moves, not the text. This box
            // takes the click, carries the hover frame and gives the edit field its place.
            r.InflateRect(2, 2);
            m_limit_labels[k == 0 ? lim_x_min : lim_x_max] = r;
        }
    }
    for (int k = 0; k <= dy; ++k) {
        const float v = static_cast<float>(k) * (vy.haut - vy.bas) / static_cast<float>(dy) + vy.bas;
        const int y = trace.bottom - MulDiv(trace.Height(), k, dy);
        const CString texte = nombre(v, m_y_decimals);
        const CSize e = dc.GetTextExtent(texte);
        // Right-aligned against the frame with a gap of q, and centred in height on its grid line.
        // Division 0 is at the bottom.
        CRect r(trace.left - q - e.cx, y - cy / 2, trace.left - q, y - cy / 2 + cy);
        if (etiquette_montree(k, dy, pas_y))
            dc.DrawText(texte, r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(CPen(PS_SOLID, 1, k_grille));
        dc.MoveTo(trace.left, y);
        dc.LineTo(trace.right, y);
        if (k == 0 || k == dy) {
            r.InflateRect(2, 2);
            m_limit_labels[k == 0 ? lim_y_min : lim_y_max] = r;
        }
    }
    if (!printing) {
        // The flags stand in the order of the lim_ indices, which also index m_limit_labels. The
        // same order is relied on in hover_at, open_limit_edit and ApplyLimitEdit, so a change to
        // it must be made in all of them.
        const int drapeaux[4] = {survol_x_min, survol_x_max, survol_y_min, survol_y_max};
        for (int i = 0; i < 4; ++i)
            if (m_hover & drapeaux[i])
                dessine_bord(dc, m_limit_labels[static_cast<size_t>(i)], Bord::saillant_exterieur);
    }

    // The frame.
    dc.SelectObject(CPen(PS_SOLID, 1, k_noir));
    // With no brush the rectangle draws its outline only and leaves the grid inside it visible.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(trace);

    // The lock boxes: x at the right end of the x title band, y above the
    // top y label.
    m_x_lock_box = CRect(trace.right - 15, titre_x.top + 2, trace.right, titre_x.top + 22);
    const int sous_lecture = trace.top - cy / 2 - 2;
    // Normally 20 pixels high, ending above the top y label; on a low window the max keeps its top
    // two pixels inside the border.
    m_y_lock_box = CRect(titre_y.left, std::max(rect.top + 2, sous_lecture - 20), titre_y.left + 15, sous_lecture);
    dessine_cadenas(dc, m_x_lock_box, m_x_locked);
    dessine_cadenas(dc, m_y_lock_box, m_y_locked);
    if (!printing) {
        const std::pair<int, const CRect*> boites[2] = {{survol_verrou_x, &m_x_lock_box}, {survol_verrou_y, &m_y_lock_box}};
        for (const auto& [drapeau, boite] : boites)
            if (m_hover & drapeau)
                dessine_bord(dc, *boite, m_button_down ? Bord::creux_interieur : Bord::saillant_exterieur);
    }

    // Readout of the selected curve, on the band above the plot.
    if (lecture && lecture_sur_deux_lignes) {
        const int gauche = titre_y.right + 4;
        CRect haut(gauche, haut_lecture, dedans.right, haut_lecture + cy);
        dc.DrawText(lecture_position, haut, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        CRect bas(gauche, haut_lecture + cy, dedans.right, haut_lecture + 2 * cy);
        dc.DrawText(lecture_stats, bas, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    } else if (lecture) {
        // Both parts share one band, position to the left and statistics to the right. The right
        // part may reach out over the legend's column, whose box is empty when there is no legend.
        CRect gauche(trace.left, haut_lecture, trace.right, trace.top);
        dc.DrawText(lecture_position, gauche, DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        CRect droite(trace.left, haut_lecture, std::max(trace.right, m_legend_box.right), trace.top);
        dc.DrawText(lecture_stats, droite, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc.RestoreDC(-1);
    return trace;
}

void CLinePlot::map_curve(CPlotData& c, const CRect& plot) const
{
    const EtendueVue vx = etendue_visible(m_x_min, m_x_max);
    const EtendueVue vy = etendue_visible(m_y_min, m_y_max);
    // The screen points match the curve's points index for index, so m_cursor can be used on
    // either array.
    c.screen.resize(c.points.size());
    for (size_t k = 0; k < c.points.size(); ++k) {
        c.screen[k].x = vers_ecran(c.points[k].x, vx, plot.Width()) + plot.left;
        // Turned over, as screen y grows downwards: 25 in a view of 0 to 100, on a plot 200 high
        // with its bottom at 300, gives 300 - 50 = 250.
        c.screen[k].y = plot.bottom - vers_ecran(c.points[k].y, vy, plot.Height());
    }
    c.remap = false;
}

void CLinePlot::draw_curve(CDC& dc, CPlotData& c, const CRect& plot) const
{
    if (c.remap)
        map_curve(c, plot);
    if (c.screen.empty())
        return;
    // Style 0 is a line through the points and style 1 is bars down to the bottom of the plot; a
    // curve of another style draws nothing.
    if (c.style == 0) {
        dc.SelectObject(CPen(PS_SOLID, 1, c.color));
        dc.Polyline(c.screen.data(), static_cast<int>(c.screen.size()));
    } else if (c.style == 1) {
        for (size_t k = 0; k < c.screen.size(); ++k) {
            // A bar starting on or before the left edge begins one pixel inside it, so that it
            // doesn't cover the frame.
            const int gauche = c.screen[k].x <= plot.left ? plot.left + 1 : c.screen[k].x;
            int droite;
            if (k + 1 < c.screen.size())
                droite = c.screen[k + 1].x;
            else
                droite = c.screen[k].x + (k > 0 ? c.screen[k].x - c.screen[k - 1].x : 1);
            dc.FillSolidRect(CRect(gauche, c.screen[k].y, droite, plot.bottom), c.color);
        }
    }
}

void CLinePlot::DrawCurves(CDC& dc, bool printing)
{
    dc.SaveDC();
    // Points outside the view are mapped like the others, and only this clip keeps them off the
    // labels and the legend.
    dc.IntersectClipRect(m_plot);
    for (CPlotData& c : m_curves) {
        // Cached points fit the window, not the page, so they are mapped again for printing and
        // marked stale again afterwards.
        if (printing)
            c.remap = true;
        draw_curve(dc, c, m_plot);
        if (printing)
            c.remap = true;
    }
    dc.SelectObject(CPen(PS_DOT, 1, k_noir));
    dc.SelectStockObject(NULL_BRUSH);
    // While the button is down the drag rectangle takes the place of the cursor lines. On paper
    // neither is drawn.
    if (m_button_down && !printing) {
        CRect r(m_drag_start.x, m_drag_start.y, m_drag_end.x, m_drag_end.y);
        r.NormalizeRect();
        dc.Rectangle(r);
    } else if (!printing && m_selected >= 0 && m_selected < curve_count()) {
        const CPlotData& c = curve(m_selected);
        if (m_cursor >= 0 && m_cursor < static_cast<int>(c.screen.size())) {
            // The lines cross at the curve's point, not at the mouse, so they agree with the
            // values in the readout.
            const CPoint p = c.screen[static_cast<size_t>(m_cursor)];
            dc.MoveTo(m_plot.left, p.y);
            dc.LineTo(m_plot.right, p.y);
            dc.MoveTo(p.x, m_plot.top);
            dc.LineTo(p.x, m_plot.bottom);
        }
    }
    dc.RestoreDC(-1);
}

void CLinePlot::OnPaint(CDC& dc, const CRect& client)
{
    // Text as tall as a window caption.
    const int h = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const CRect trace = DrawAxes(dc, client, std::max(8, h), false);
    // A repaint with the same layout, as after a hover change, keeps the cached points. Only a
    // moved or resized frame, for example when the legend appears, makes them stale.
    if (trace != m_plot) {
        m_plot = trace;
        remap_all();
    }
    if (m_plot.Width() > 0 && m_plot.Height() > 0)
        DrawCurves(dc, false);
}

// ---- mouse ----

int CLinePlot::hover_at(CPoint p, int* entree) const
{
    // The result is a set of flags that may hold several at once where boxes overlap; the legend
    // entry is returned apart, as -1 when the mouse is on none.
    int drapeaux = 0;
    *entree = -1;
    for (int i = 0; i < curve_count(); ++i)
        if (m_legend_box.PtInRect(p) && curve(i).legend.PtInRect(p)) {
            drapeaux |= survol_legende;
            *entree = i;
        }
    if (m_plot.PtInRect(p))
        drapeaux |= survol_trace;
    const int bits[4] = {survol_x_min, survol_x_max, survol_y_min, survol_y_max};
    for (int i = 0; i < 4; ++i)
        if (m_limit_labels[static_cast<size_t>(i)].PtInRect(p))
            drapeaux |= bits[i];
    if (m_x_lock_box.PtInRect(p))
        drapeaux |= survol_verrou_x;
    if (m_y_lock_box.PtInRect(p))
        drapeaux |= survol_verrou_y;
    return drapeaux;
}

void CLinePlot::OnMouseMove(CPoint p, bool button_down)
{
    bool redessine = false;
    if (button_down && m_button_down) {
        m_drag_end = p;
        // A drag counts for zooming once it has been seen over the plot, even if it started or
        // ends outside it.
        if (m_plot.PtInRect(p))
            m_drag_entered = true;
        redessine = true;
    }
    int entree = -1;
    const int drapeaux = hover_at(p, &entree);
    if (drapeaux != m_hover || entree != m_hovered_entry)
        redessine = true;
    m_hover = drapeaux;
    m_hovered_entry = entree;
    if ((drapeaux & survol_trace) && m_selected >= 0 && m_selected < curve_count()) {
        CPlotData& c = m_curves[static_cast<size_t>(m_selected)];
        // A move can arrive between a Refresh and the next paint, while the cached points are
        // still stale.
        if (c.remap)
            map_curve(c, m_plot);
        // Takes the first point at or to the right of the mouse, else the last one: with points at
        // 10, 20 and 30, a mouse at 15 picks index 1 and one at 35 picks 2. An empty curve gives
        // -1.
        int indice = c.count() - 1;
        for (int k = 0; k < c.count(); ++k)
            if (c.screen[static_cast<size_t>(k)].x >= p.x) {
                indice = k;
                break;
            }
        if (indice != m_cursor) {
            m_cursor = indice;
            redessine = true;
            notify(NotifyCursor);
        }
    }
    if (redessine)
        Invalidate(false);
}

void CLinePlot::OnLButtonDown(CPoint p)
{
    // Start and end are set together, so the rectangle drawn before the first move has no size.
    m_drag_start = m_drag_end = p;
    m_button_down = true;
    m_drag_entered = false;
    int entree = -1;
    const int drapeaux = hover_at(p, &entree);
    if ((drapeaux & survol_legende) && entree != m_selected) {
        m_selected = entree;
        // The cursor index belonged to the curve selected before; it is found again at the next
        // move over the plot.
        m_cursor = -1;
        Invalidate(false);
        notify(NotifySelection);
    } else if (drapeaux & (survol_verrou_x | survol_verrou_y)) {
        // The repaint shows the pressed frame; the lock itself changes only on release.
        Invalidate(false);
    }
}

void CLinePlot::OnLButtonUp(CPoint p)
{
    if (m_button_down && m_drag_entered) {
        m_drag_end = p;
        // The direction chooses the action: released above its start, the drag goes back to the
        // saved view; level or below, it zooms in. PushZoom must come before zoom_to_drag, which
        // overwrites the limits it saves.
        if (m_drag_end.y < m_drag_start.y)
            PopZoom();
        else {
            PushZoom();
            zoom_to_drag();
        }
        // Cleared before the repaint, so that DrawCurves no longer shows the rectangle. The parent
        // is told last, when the new limits are in place.
        m_button_down = false;
        m_drag_entered = false;
        Refresh();
        notify(NotifyRange);
        return;
    }
    m_button_down = false;
    m_drag_entered = false;
    int entree = -1;
    const int drapeaux = hover_at(p, &entree);
    const std::pair<int, int> limites[4] = {
        {survol_x_min, lim_x_min}, {survol_x_max, lim_x_max}, {survol_y_min, lim_y_min}, {survol_y_max, lim_y_max}};
    for (const auto& [bit, quelle] : limites) {
        // The x limits come first in the lim_ indices, so one comparison tells the axis. A locked
        // limit doesn't open the field, and the click goes on to the tests below.
        const bool verrou = quelle <= lim_x_max ? m_x_locked : m_y_locked;
        if ((drapeaux & bit) && !verrou) {
            open_limit_edit(quelle);
            return;
        }
    }
    if (drapeaux & survol_verrou_x) {
        const bool v = !m_x_locked;
        SetXLock(&v);
    } else if (drapeaux & survol_verrou_y) {
        const bool v = !m_y_locked;
        SetYLock(&v);
    } else {
        // A click that lands on neither a lock nor a free limit confirms whatever is in the open
        // field.
        ApplyLimitEdit();
    }
    Invalidate(false);
}

void CLinePlot::open_limit_edit(int quelle)
{
    if (!m_edit)
        return;
    const float valeurs[4] = {m_x_min, m_x_max, m_y_min, m_y_max};
    const int decimales = quelle <= lim_x_max ? m_x_decimals : m_y_decimals;
    // The place of the field is also the record of which limit is being edited: ApplyLimitEdit
    // finds it again from the field's centre.
    m_edit->setGeometry(to_qt(m_limit_labels[static_cast<size_t>(quelle)]));
    m_edit->setText(to_qt(nombre(valeurs[quelle], decimales)));
    m_edit->show();
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->selectAll();
}

void CLinePlot::ApplyLimitEdit()
{
    // isHidden() tells whether the field itself was hidden; isVisible() would also be false when
    // only a window above it is not shown.
    if (!m_edit || m_edit->isHidden())
        return;
    // Hidden before the limit is set, so that a handler of the range notification that calls this
    // again finds nothing to apply. Text and geometry can still be read from a hidden field.
    m_edit->hide();
    const std::optional<double> lu = read_whole_number(from_qt(m_edit->text()));
    // Text that is no number leaves the limit as it was.
    if (!lu || !std::isfinite(static_cast<float>(*lu)))
        return;
    const double valeur = *lu;
    const CPoint centre = from_qt(m_edit->geometry()).CenterPoint();
    for (int i = 0; i < 4; ++i)
        if (m_limit_labels[static_cast<size_t>(i)].PtInRect(centre)) {
            // A lock set since the field was opened still holds, as set_limit refuses the value
            // then.
            set_limit(i, static_cast<float>(valeur));
            break;
        }
    Refresh();
}

// ---- printing ----

void CLinePlot::Print()
{
    // The printer is chosen through the program's one print dialog, which
    // asks the modal guard first (no dialog inside the trail's unit) and
    // which the tests' host answers.
    std::unique_ptr<QPrinter> imprimante = printer_host().choose_printer(m_title);
    // No printer was chosen, so nothing is printed.
    if (!imprimante)
        return;
    // The device context works on a bare pointer to the printer. Being declared after it, it is
    // destroyed first.
    CPrinterDC dc(imprimante.get());
    print_page(dc);
}

bool CLinePlot::print_page(CDC& dc)
{
    if (dc.StartDoc(m_title) <= 0) {
        dc.AbortDoc();
        MessageBox(u"Cannot Start Print Job.");
        return false;
    }
    const CRect page(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // DrawCurves and map_curve work in m_plot, so it holds the page's frame during the printing
    // and gets the window's back afterwards.
    const CRect ecran = m_plot;
    // The text height follows the page: 80 pixels on a page 6400 high.
    m_plot = DrawAxes(dc, page, page.Height() / 80, true);
    DrawCurves(dc, true);
    m_plot = ecran;
    // Ensures that the window maps its points afresh and doesn't use coordinates left from the
    // page.
    remap_all();
    dc.EndPage();
    dc.EndDoc();
    return true;
}
