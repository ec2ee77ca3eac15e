#pragma once
// The main frame's Session menu as a user reaches it: opened by a click on
// its title in the bar, and the enabled state of each of its commands.

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <map>

// The enabled state of each command item of `menu`, by command.
inline std::map<int, bool> etats_menu(const QMenu* menu)
{
    std::map<int, bool> etats;
    for (const QAction* a : menu->actions())
        if (const QVariant id = a->property("zent_command"); id.isValid())
            etats[id.toInt()] = a->isEnabled();
    return etats;
}

// The user opens the main frame's Session menu from its bar, with a click
// where its title is: the menu that opened (null when none did).
inline QMenu* ouvre_menu_session(QMainWindow* fenetre)
{
    QMenuBar* barre = fenetre->menuBar();
    for (QAction* titre : barre->actions())
        if (titre->menu() != nullptr && titre->text() == QStringLiteral("&Session")) {
            // Through the window, as the window system brings a click: a
            // widget that holds the mouse would take it.
            const QPoint ou = barre->mapTo(fenetre, barre->actionGeometry(titre).center());
            QTest::mouseClick(fenetre->windowHandle(), Qt::LeftButton, {}, ou);
            auto* ouvert = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return ouvert != nullptr && ouvert->isVisible() ? ouvert : nullptr;
        }
    return nullptr;
}

// The Session menu's items as the user finds them, opened from the bar and
// closed again; none when it did not open.
inline std::map<int, bool> etats_menu_session(QMainWindow* fenetre)
{
    QMenu* menu = ouvre_menu_session(fenetre);
    if (menu == nullptr)
        return {};
    std::map<int, bool> etats = etats_menu(menu);
    menu->hide();
    return etats;
}
