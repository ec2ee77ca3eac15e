/*
 * Measures list columns in pixels from the fonts, icons and style in use; the results hold only
 * until those or the texts change.
 */
#include "platform/ui/column_widths.h"

#include "platform/ui/controls.h"

#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

int column_content_width(const QTreeWidget& tree, int column)
{
    int width = header_title_width(tree, column);
    // Cell text has the focus margin plus one pixel on both sides, then 2 spare: a metric of 2
    // gives 2 * (2 + 1) + 2 = 8.
    const int margin = 2 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1) + 2;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        const int icon = item->icon(column).isNull() ? 0 : tree.iconSize().width() + 4;
        width = std::max(width, tree.fontMetrics().horizontalAdvance(item->text(column)) + margin + icon);
    }
    return width;
}

int width_for_columns(const QTreeWidget& tree)
{
    int width = 0;
    for (int c = 0; c < tree.columnCount(); ++c)
        if (!tree.isColumnHidden(c))
            width += tree.columnWidth(c);
    return width + 2 * tree.frameWidth() + tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
}
