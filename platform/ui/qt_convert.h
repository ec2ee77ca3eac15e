#pragma once
// Conversions at the boundary between the program's types and Qt's.

#include "platform/core/cstring.h"
#include "platform/core/dc.h"
#include "platform/core/types.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

inline QString to_qt(const CString& s)
{
    return QString::fromUtf16(s.c_str(), s.GetLength());
}

inline CString from_qt(const QString& s)
{
    return CString(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())));
}

inline QColor to_qt_color(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF from_qt_color(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

inline QPoint to_qt(CPoint p) { return QPoint(p.x, p.y); }
// Right and bottom exclusive on both sides.
inline QRect to_qt(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline CRect from_qt(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }

// A font as the original platform describes it: negative height = character
// height in pixels, positive = cell height, else tenths of a point.
QFont to_qt_font(const CFont& f);
