#pragma once
// The counter canvas painted on a recording surface the way its window
// paints it, and what a user reads off that painting: the texts, and which
// part of the picture lies under a point of the window.

#include "counter/image_wnd.h"
#include "tests/support/recording_dc.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

// Counts the paints a window receives (install it as the window's event
// filter): what a user sees is only what was painted.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

inline RecordingDC paint_canvas(CImageWnd& canvas)
{
    RecordingDC dc;
    const QWidget* w = canvas.widget();
    const int side = w ? std::max(1, std::max(w->width(), w->height())) : 480;
    canvas.dessine(dc, side, !canvas.vue_normale(), false);
    return dc;
}

// The same, for the canvas the sample record knows through its face.
inline RecordingDC paint_canvas(CanevasColonies& canvas) { return paint_canvas(dynamic_cast<CImageWnd&>(canvas)); }

// The first text painted that begins with `start`; empty when none.
inline CString painted_text(const RecordingDC& dc, const CString& start)
{
    for (const RecordingDC::Texte& t : dc.textes)
        if (t.texte.Left(start.GetLength()) == start)
            return t.texte;
    return {};
}

// The part of the picture shown; empty without a picture.
inline CRect shown_part(const RecordingDC& dc)
{
    return dc.copies.empty() ? CRect() : dc.copies.front().source;
}

// The picture pixel under window point p; (-1, -1) without a picture.
inline CPoint picture_point_under(const RecordingDC& dc, CPoint p)
{
    if (dc.copies.empty())
        return {-1, -1};
    const CRect& from = dc.copies.front().source;
    const CRect& to = dc.copies.front().destination;
    return {from.left + static_cast<int>((p.x - to.left + 0.5) * from.Width() / to.Width()),
            from.top + static_cast<int>((p.y - to.top + 0.5) * from.Height() / to.Height())};
}

// The window point where picture pixel p is shown; (-1, -1) without a picture.
inline CPoint window_point_of(const RecordingDC& dc, CPoint p)
{
    if (dc.copies.empty())
        return {-1, -1};
    const CRect& from = dc.copies.front().source;
    const CRect& to = dc.copies.front().destination;
    return {to.left + static_cast<int>(static_cast<double>(p.x - from.left) * to.Width() / from.Width()),
            to.top + static_cast<int>(static_cast<double>(p.y - from.top) * to.Height() / from.Height())};
}
