#pragma once
// Menus and accelerator tables from the resources.
//
// menus.json, keyed by menu number:
//   { "128": { "items": [ { "text": "&File", "items": [
//        { "id": 32801, "text": "&Open...\tCtrl+O" },
//        { "separator": true },
//        { "id": 32802, "text": "E&xit" } ] } ] } }
// An item has "id" (its command), "text" (the text after a tab shows the
// key of the accelerator table that runs it) and optional "checkable"; a
// popup has "items".
// accelerators.json, keyed by table number:
//   { "128": [ { "key": "Ctrl+O", "id": 32801 }, { "key": "F5", "id": 32800 } ] }
// Keys are written as Qt reads them ("Ctrl+Shift+S", "Del", "F1").
//
// Commands run through the given target's routing; a command its update
// handlers disable is greyed in the menu and not run by its key.

#include "platform/ui/cmd_target.h"

class QMainWindow;
class QMenu;
class QString;
class QWidget;

// A menu text of the resources as Qt shows it (the key letter and the
// ampersands).
QString menu_text(const QString& text);

bool load_menu_bar(QMainWindow* window, int menu_id, CCmdTarget& root);
// The table replaces the accelerators an earlier call gave the window.
bool load_accelerators(QWidget* window, int table_id, CCmdTarget& root);
// Brings the enable and check state of every item of `menu` up to date.
void update_menu_state(QMenu* menu, CCmdTarget& root);
// The same for every menu of a bar loaded here that is open on the screen
// (after the commands' state changed while the user had it open).
void update_open_menus();
