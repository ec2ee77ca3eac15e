/*
 * Checks that menus and accelerators described in JSON resources become Qt actions that run
 * commands through a command target. Each test first installs a small resource set of its own,
 * then builds a bare main window and a root target whose handlers record what ran. Actions are
 * looked up and triggered directly, without simulated input, and enabled or checked states are
 * read back after an explicit update.
 */
#include "platform/core/resources.h"
#include "platform/ui/menu.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Resources of the test's own, restored to the program's afterwards.
class TestResources {
public:
    TestResources()
    {
        m_root.write("en/strings.txt", "1\tone\n");
        m_root.write("en/menus.json", R"({
          "128": { "items": [
            { "text": "&File", "items": [
              { "id": 57601, "text": "&Open...\tCtrl+O" },
              { "separator": true },
              { "text": "&Recent", "items": [ { "id": 57616, "text": "First" } ] },
              { "id": 57665, "text": "E&xit" } ] },
            { "text": "&View", "items": [ { "id": 59393, "text": "&Status bar" } ] } ] } })");
        m_root.write("en/accelerators.json", R"({
          "128": [ { "key": "Ctrl+O", "id": 57601 }, { "key": "F5", "id": 32800 } ] })");
        // The three files are written first, so they exist whenever Resources reads its folder.
        set_resources(std::make_unique<Resources>(m_root.path()));
    }
    ~TestResources()
    {
        // A destructor's body runs before its members are destroyed, so these resources are
        // dropped while m_root is still alive.
        set_resources(nullptr);
    }

private:
    TempFolder m_root;
};

// Searches depth first, submenus included, and compares the whole raw text, ampersand, tab and key
// name included. The first match wins; null when there is none.
QAction* find_action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction* inner = find_action(a->menu(), text))
                return inner;
    }
    return nullptr;
}

TEST(Menus, ItemsRunTheirCommandsAndShowTheirState)
{
    // Declared first, so destroyed last: the target and the window are gone before the resources
    // are switched back.
    TestResources resources_for_test;
    QMainWindow window;
    CCmdTarget root;
    std::vector<UINT> ran;
    root.on_command(57601, [&] { ran.push_back(57601); });
    root.on_command(57616, [&] { ran.push_back(57616); });
    root.on_command(32800, [&] { ran.push_back(32800); });
    bool can_exit = false;
    root.on_update_command_ui(57665, [&](CCmdUI& ui) { ui.Enable(can_exit); });
    root.on_update_command_ui(59393, [](CCmdUI& ui) { ui.SetCheck(1); });

    ASSERT_TRUE(load_menu_bar(&window, 128, root));
    const auto menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    QMenu* file = menus[0]->menu();
    EXPECT_EQ(menus[0]->text(), "&File");
    // The key shows after the tab; only the accelerator table binds it.
    QAction* open = find_action(file, "&Open...\tCtrl+O");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->shortcut().isEmpty());
    open->trigger();
    // Sits one level down, in the Recent submenu, so nested items are covered too.
    find_action(file, "First")->trigger();
    EXPECT_EQ(ran, (std::vector<UINT>{57601, 57616}));

    // State is asked for when a menu opens.
    update_menu_state(file, root);
    QAction* exit = find_action(file, "E&xit");
    EXPECT_FALSE(exit->isEnabled());
    // The handler holds this flag by reference, so the next update sees the change.
    can_exit = true;
    update_menu_state(file, root);
    EXPECT_TRUE(exit->isEnabled());
    QMenu* view = menus[1]->menu();
    update_menu_state(view, root);
    EXPECT_TRUE(find_action(view, "&Status bar")->isChecked());

    // The test's menus.json describes only menu 128, so there is nothing to load for 999.
    EXPECT_FALSE(load_menu_bar(&window, 999, root));
}

TEST(Menus, AcceleratorsRunEnabledCommandsOnly)
{
    TestResources resources_for_test;
    QMainWindow window;
    CCmdTarget root;
    int refreshed = 0;
    bool enabled = true;
    root.on_command(32800, [&] { ++refreshed; });
    root.on_update_command_ui(32800, [&](CCmdUI& ui) { ui.Enable(enabled); });
    ASSERT_TRUE(load_accelerators(&window, 128, root));
    QAction* f5 = nullptr;
    // Command 32800 is in no menu: its action is looked for among the window's own, by key.
    for (QAction* a : window.actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F5))
            f5 = a;
    ASSERT_NE(f5, nullptr);
    f5->trigger();
    enabled = false;
    // No state update is called in between, so the enabled state has to be asked for at the
    // trigger itself; the count stays at 1.
    f5->trigger();
    EXPECT_EQ(refreshed, 1);
}

} // namespace
