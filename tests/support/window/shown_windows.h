#pragma once
// The windows a user sees, found the way a user finds them: a dialog's
// window is named by the number of the dialog it shows, and a modeless one
// that is closed is hidden at once even when it goes later.

#include "platform/ui/wnd.h"

#include <algorithm>

#include <QApplication>
#include <QString>
#include <QTabBar>
#include <QWidget>

// Whether `w` is a shown window of dialog `id`.
inline bool is_shown_dialog(const QWidget* w, int id)
{
    return w->isVisible() && w->objectName() == QString::number(id);
}

// The shown window of dialog `id`; null when none is shown.
inline QWidget* shown_dialog(int id)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (is_shown_dialog(w, id))
            return w;
    return nullptr;
}

// How many windows of dialog `id` are shown.
inline int shown_dialogs(int id)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return static_cast<int>(
        std::count_if(windows.begin(), windows.end(), [id](const QWidget* w) { return is_shown_dialog(w, id); }));
}

// The tabs `id` of a window, as a user clicks them; null when there are none.
inline QTabBar* tabs_of(const CWnd& window, int id) { return qobject_cast<QTabBar*>(window.control(id)); }
