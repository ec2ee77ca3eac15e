#include "platform/ui/menu.h"

#include "platform/core/resources.h"
#include "platform/ui/qt_convert.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace pt = boost::property_tree;

namespace {

const pt::ptree k_empty;

// The children under `key`, none when absent.
const pt::ptree& children(const pt::ptree& node, const char* key)
{
    const auto found = node.get_child_optional(key);
    return found ? *found : k_empty;
}

const char* const k_command = "zent_command";
// The command target a menu's items run through.
const char* const k_root = "zent_command_root";

} // namespace

QString menu_text(const QString& text)
{
    // An ampersand before a letter marks the key letter and "&&" is one
    // ampersand, as in Qt; an ampersand before a blank, a tab or the end is
    // meant as the character itself (Qt would underline the blank).
    QString out;
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (next == u'&') {
            out += u"&&";
            ++i;
        } else if (next.isNull() || next.isSpace()) {
            out += u"&&";
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

void fill_menu(QMenu* menu, const pt::ptree& items, CCmdTarget& root)
{
    for (const auto& [key, item] : items) {
        if (item.get<bool>("separator", false)) {
            menu->addSeparator();
            continue;
        }
        const QString text = menu_text(to_qt(CString::FromUtf8(item.get<std::string>("text", ""))));
        if (const auto children = item.get_child_optional("items")) {
            fill_menu(menu->addMenu(text), *children, root);
            continue;
        }
        const int id = item.get<int>("id", 0);
        if (id <= 0)
            throw ResourceError("menu item \"" + text.toStdString() + "\" has no command number");
        // "Text\tShortcut": the menu shows the key after the tab; only the
        // accelerator table binds it, so that a key runs one command.
        auto* action = menu->addAction(text);
        action->setCheckable(item.get<bool>("checkable", false));
        action->setProperty(k_command, id);
        QObject::connect(action, &QAction::triggered, [&root, id] { execute_command(root, static_cast<UINT>(id)); });
    }
    menu->setProperty(k_root, QVariant::fromValue(static_cast<void*>(&root)));
    QObject::connect(menu, &QMenu::aboutToShow, [menu, &root] { update_menu_state(menu, root); });
}

} // namespace

void update_menu_state(QMenu* menu, CCmdTarget& root)
{
    for (QAction* action : menu->actions()) {
        const QVariant id = action->property(k_command);
        if (!id.isValid())
            continue;
        const CCmdUI state = command_state(root, id.toUInt());
        action->setEnabled(state.enabled());
        if (state.check_changed()) {
            action->setCheckable(true);
            action->setChecked(state.check() != 0);
        }
        if (state.text_changed())
            action->setText(menu_text(to_qt(state.text())));
    }
}

void update_open_menus()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            if (auto* root = static_cast<CCmdTarget*>(menu->property(k_root).value<void*>()))
                update_menu_state(menu, *root);
}

bool load_menu_bar(QMainWindow* window, int menu_id, CCmdTarget& root)
{
    const pt::ptree* entry = resources().find(ResourceType::menu, menu_id);
    if (!entry || !window)
        return false;
    // The window's bar is emptied and filled again rather than replaced:
    // what the window toolkit keeps in it stays (a maximised child window's
    // restore and close buttons in its corner).
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    if (bar) {
        for (QAction* action : bar->actions())
            if (QMenu* menu = action->menu())
                menu->deleteLater();
        bar->clear();
    } else {
        bar = new QMenuBar(window);
        window->setMenuBar(bar);
    }
    for (const auto& [key, popup] : children(*entry, "items")) {
        QMenu* menu = bar->addMenu(menu_text(to_qt(CString::FromUtf8(popup.get<std::string>("text", "")))));
        fill_menu(menu, children(popup, "items"), root);
    }
    return true;
}

bool load_accelerators(QWidget* window, int table_id, CCmdTarget& root)
{
    const pt::ptree* entry = resources().find(ResourceType::accelerator, table_id);
    if (!entry || !window)
        return false;
    // A table replaces the window's former one: a key runs one command.
    for (QAction* ancienne : window->actions())
        if (ancienne->property(k_command).isValid()) {
            window->removeAction(ancienne);
            ancienne->deleteLater();
        }
    for (const auto& [key, item] : *entry) {
        const QKeySequence keys(QString::fromStdString(item.get<std::string>("key", "")));
        const int id = item.get<int>("id", 0);
        if (keys.isEmpty() || id <= 0)
            throw ResourceError("accelerator table " + std::to_string(table_id) + " has an entry without key or command");
        auto* action = new QAction(window);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty(k_command, id);
        QObject::connect(action, &QAction::triggered, [&root, id] { execute_command(root, static_cast<UINT>(id)); });
        window->addAction(action);
    }
    return true;
}
