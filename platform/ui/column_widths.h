#pragma once
// Widths of a list's columns measured from what they show.

class QTreeWidget;

// The width a list's column needs to show its title and every row's text
// (and icon) whole.
int column_content_width(const QTreeWidget& tree, int column);
// The width of a list whose columns all show without a horizontal scroll
// bar, room for the vertical one included.
int width_for_columns(const QTreeWidget& tree);
