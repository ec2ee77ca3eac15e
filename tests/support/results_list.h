#pragma once
// Drives a results list through its tree as a user's clicks reach it: the
// signals the tree gives on a right click or a double click on a row, and on
// a right click on its header.

#include <QHeaderView>
#include <QTreeWidget>

// A right click on a row, scrolled into view first (the row's middle; below
// the rows when `row` is not one).
inline void right_click_row(QTreeWidget& tree, int row)
{
    QPoint point(5, tree.viewport()->height() - 1);
    if (QTreeWidgetItem* item = tree.topLevelItem(row)) {
        // The rows as a shown tree lays them out.
        tree.doItemsLayout();
        tree.scrollToItem(item);
        // The middle of the row's first shown cell (a hidden column has none).
        for (int c = 0; c < tree.columnCount(); ++c)
            if (const QRect cellule = tree.visualRect(tree.model()->index(row, c)); !cellule.isEmpty()) {
                point = cellule.center();
                break;
            }
    }
    emit tree.customContextMenuRequested(point);
}

inline void double_click_row(QTreeWidget& tree, int row) { emit tree.itemDoubleClicked(tree.topLevelItem(row), 0); }

inline void right_click_header(QTreeWidget& tree) { emit tree.header()->customContextMenuRequested(QPoint(5, 5)); }
