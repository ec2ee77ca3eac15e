#pragma once
// Where a line plot put its parts, as one paint of it on a surface of its
// window's size (or of `size`) shows them: the plot's frame, the end labels of the axes
// (the limits the user clicks to edit), and the two padlocks with whether
// each is drawn closed.

#include "controls/line_plot.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/qt_convert.h"

#include <QString>
#include <QWidget>

#include <array>
#include <string>
#include <utility>
#include <vector>

struct PlotLayout {
    CRect plot;
    // x minimum, x maximum, y minimum, y maximum: the text of each end label.
    std::array<CRect, 4> limits{};
    CRect x_lock, y_lock;  // the padlocks' bodies
    bool x_closed = false, y_closed = false;
};

namespace plot_layout_detail {

// A surface that notes the frames, the black fills and the texts drawn on it.
class LayoutDC final : public CMemoryDC {
public:
    using CMemoryDC::CMemoryDC;
    std::vector<CRect> frames;
    std::vector<CRect> black_fills;
    std::vector<std::pair<QString, CRect>> texts;

protected:
    bool draw_rectangle(const CRect& r) override
    {
        if (GetCurrentPen().style == PS_SOLID && GetCurrentPen().color == RGB(0, 0, 0))
            frames.push_back(r);
        return CMemoryDC::draw_rectangle(r);
    }
    void fill_rect(const CRect& r, const CBrush& brush) override
    {
        if (brush.style == BS_SOLID && brush.color == RGB(0, 0, 0))
            black_fills.push_back(r);
        CMemoryDC::fill_rect(r, brush);
    }
    int draw_text(const CString& text, CRect& rect, UINT format) override
    {
        texts.emplace_back(to_qt(text), rect);
        return CMemoryDC::draw_text(text, rect, format);
    }
};

} // namespace plot_layout_detail

// A surface that notes where each text lands, from its measured size (the
// turned y title, drawn about the origin, is left out).
class TextBoxesDC final : public CMemoryDC {
public:
    using CMemoryDC::CMemoryDC;
    std::vector<std::pair<std::string, CRect>> texts;

protected:
    int draw_text(const CString& text, CRect& rect, UINT format) override
    {
        const CSize e = GetTextExtent(text);
        if (!text.IsEmpty() && rect.left >= 0 && rect.top >= 0) {
            const int x = (format & DT_RIGHT) ? rect.right - e.cx
                          : (format & DT_CENTER) ? (rect.left + rect.right - e.cx) / 2 : rect.left;
            const int y = (format & DT_BOTTOM) ? rect.bottom - e.cy
                          : (format & DT_VCENTER) ? (rect.top + rect.bottom - e.cy) / 2 : rect.top;
            texts.emplace_back(text.ToUtf8(), CRect(x, y, x + e.cx, y + e.cy));
        }
        return CMemoryDC::draw_text(text, rect, format);
    }
};

inline PlotLayout plot_layout(CLinePlot& plot, CSize size = {})
{
    if (size.cx == 0 && size.cy == 0)
        size = CSize(plot.widget()->width(), plot.widget()->height());
    plot_layout_detail::LayoutDC dc(size.cx, size.cy);
    plot.OnPaint(dc, CRect(0, 0, size.cx, size.cy));
    PlotLayout l;
    if (dc.frames.size() == 1)
        l.plot = dc.frames.front();
    // The numbers below the frame are the x labels, those left of it the y labels.
    bool x_seen = false, y_seen = false;
    for (const auto& [text, r] : dc.texts) {
        bool number = false;
        text.toDouble(&number);
        if (!number)
            continue;
        if (r.top >= l.plot.bottom && r.left < l.plot.right) {
            if (!x_seen || r.left < l.limits[0].left)
                l.limits[0] = r;
            if (!x_seen || r.left > l.limits[1].left)
                l.limits[1] = r;
            x_seen = true;
        } else if (r.right <= l.plot.left) {
            if (!y_seen || r.top > l.limits[2].top)
                l.limits[2] = r;
            if (!y_seen || r.top < l.limits[3].top)
                l.limits[3] = r;
            y_seen = true;
        }
    }
    // A padlock is a black body of 11 by 9 under its shackle; the x one is
    // the lower. Closed, the shackle's right leg reaches down to the body.
    std::vector<CRect> bodies;
    for (const CRect& r : dc.black_fills)
        if (r.Width() == 11 && r.Height() == 9)
            bodies.push_back(r);
    if (bodies.size() == 2) {
        const bool first_lower = bodies[0].top > bodies[1].top;
        l.x_lock = first_lower ? bodies[0] : bodies[1];
        l.y_lock = first_lower ? bodies[1] : bodies[0];
        const QImage& seen = dc.picture();
        l.x_closed = seen.pixelColor(l.x_lock.left + 8, l.x_lock.top - 1) == Qt::black;
        l.y_closed = seen.pixelColor(l.y_lock.left + 8, l.y_lock.top - 1) == Qt::black;
    }
    return l;
}
