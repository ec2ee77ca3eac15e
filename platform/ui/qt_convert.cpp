/*
 * Builds a Qt font from the program's font description.
 */
#include "platform/ui/qt_convert.h"

#include <algorithm>

QFont to_qt_font(const CFont& f)
{
    QFont font(to_qt(f.face));
    if (f.height < 0)
        font.setPixelSize(-f.height);
    else if (f.height > 0)
        font.setPixelSize(std::max(1, f.height * 4 / 5));  // the cell height includes the leading
    // A weight of 0 counts as normal; others are held to 1..1000, the range Qt accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? FW_NORMAL : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}
