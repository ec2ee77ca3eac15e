/*
 * Keeps the state of a drawing surface and leaves the painting to the virtual calls a derived
 * class implements. Point lists are checked for null and for too few points here, then passed on
 * in logical coordinates. Saved states form a stack that moves in step with the device's own,
 * through save_device and restore_device.
 */
#include "platform/core/dc.h"

#include <vector>

void CDC::SelectStockObject(int object)
{
    switch (object) {
    case WHITE_BRUSH: m_brush = CBrush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: m_brush = CBrush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: m_brush = CBrush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: m_brush = CBrush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: m_brush = CBrush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: m_brush = CBrush::Null(); break;
    case WHITE_PEN: m_pen = CPen(PS_SOLID, 1, RGB(255, 255, 255)); break;
    case BLACK_PEN: m_pen = CPen(PS_SOLID, 1, RGB(0, 0, 0)); break;
    case NULL_PEN: m_pen = CPen(PS_NULL, 1, RGB(0, 0, 0)); break;
    default: break;
    }
}

// The position moves even when the drawing call reports failure.
bool CDC::LineTo(int x, int y)
{
    const CPoint points[2] = {m_position, CPoint(x, y)};
    m_position = points[1];
    return draw_lines(points, 2);
}

bool CDC::Polyline(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    return draw_lines(points, count);
}

bool CDC::PolylineTo(const CPoint* points, int count)
{
    if (!points || count < 1)
        return false;
    // The current position is copied in before it is overwritten; as it supplies the first point,
    // a count of 1 is enough.
    std::vector<CPoint> all;
    all.reserve(static_cast<size_t>(count) + 1);
    all.push_back(m_position);
    all.insert(all.end(), points, points + count);
    m_position = points[count - 1];
    return draw_lines(all.data(), static_cast<int>(all.size()));
}

bool CDC::Polygon(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    return draw_polygon(points, count);
}

void CDC::FillSolidRect(const CRect& r, COLORREF c)
{
    m_bk_color = c;
    fill_rect(r, CBrush(c));
}

int CDC::SaveDC()
{
    // Filled by position, so the order here must match the members of State.
    m_saved.push_back(State{m_pen, m_brush, m_font, m_text_color, m_bk_color, m_bk_mode, m_fill_mode,
                            m_text_align, m_stretch_mode, m_position, m_world});
    save_device();
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int saved)
{
    const int depth = static_cast<int>(m_saved.size());
    // With three states saved, -1 gives 3 and -3 gives 1; 0 stays 0 and is refused.
    const int target = saved < 0 ? depth + saved + 1 : saved;  // -1: the last one saved
    if (target < 1 || target > depth)
        return false;
    // Restoring level 2 of 3 pops levels 3 and 2, with one restore_device for each save_device.
    while (static_cast<int>(m_saved.size()) >= target) {
        const State s = m_saved.back();
        m_saved.pop_back();
        restore_device();
        m_pen = s.pen;
        m_brush = s.brush;
        m_font = s.font;
        m_text_color = s.text_color;
        m_bk_color = s.bk_color;
        m_bk_mode = s.bk_mode;
        m_fill_mode = s.fill_mode;
        m_text_align = s.text_align;
        m_stretch_mode = s.stretch_mode;
        m_position = s.position;
        m_world = s.world;
    }
    return true;
}
