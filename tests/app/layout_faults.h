#pragma once
// What makes a window unusable as a user sees it: larger than the screen's
// available area, a visible pane or control of no size, sibling controls
// over each other, a text wider than the room it is given (labels, buttons,
// check boxes, list headers and cells).

#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// Every fault of `window` (a top-level window on screen), one line each,
// naming the widget by its class, object name and text.
std::vector<std::string> layout_faults(QWidget* window, const QRect& available);

// Writes the picture of `window` to the screenshot folder as `name`.png.
void save_screenshot(QWidget* window, const QString& name);
