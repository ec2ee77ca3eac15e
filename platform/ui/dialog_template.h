#pragma once
// Dialog descriptions from the resources and the widgets built from them.
//
// An entry of dialogs.json, keyed by the dialog's number:
//   { "caption": "Input values",
//     "controls": [
//       { "id": 201, "kind": "static", "text": "" },
//       { "id": 202, "kind": "edit" },
//       { "id": 1, "kind": "button", "text": "OK", "style": "default" } ] }
// A control: "id" (its number, the widget's objectName; -1 or absent for
// labels nobody addresses), "kind", "text", "style" (words separated by
// blanks), optional "row" (controls with the same row sit side by side),
// "limit" (edits: most characters), "picture" (pictures and icon buttons: a
// picture resource name) and, for a group, its own "controls".
// Kinds and their styles:
//   static (center, right, border), picture, edit (password, readonly,
//   multiline, uppercase; no key filter: a typed number is read whole by the
//   dialog, which tells a text that is not one), button (default, inline), icon_button,
//   check, radio (group: starts a new set of radio buttons), combo (dropdown:
//   typed text allowed, sort), listbox, list (a list view in report mode;
//   single: one row at a time), slider (vertical), tab, progress, group.
// Every control takes hidden and disabled. Layout is ours: a label followed by
// an input sits on one row beside it; push buttons line up at the bottom right
// unless "inline".

#include "platform/core/cstring.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <functional>
#include <string>
#include <vector>

class QWidget;

struct ControlTemplate {
    int id = -1;
    std::string kind;
    CString text;
    std::vector<std::string> styles;
    int row = -1;
    int limit = 0;
    std::string picture;
    std::vector<ControlTemplate> children;  // group

    bool has(const std::string& style) const;
};

struct DialogTemplate {
    int id = 0;
    CString caption;
    std::vector<ControlTemplate> controls;
};

// Dialog `id` of the resources in force; throws ResourceError when it is
// absent or malformed.
DialogTemplate load_dialog_template(int id);
DialogTemplate parse_dialog_template(int id, const boost::property_tree::ptree& entry);

// Builds the controls of `tmpl` into `parent` with a layout, and calls
// `notify`(id, code) for their notifications (clicks, edits, selections).
void build_dialog_widgets(QWidget* parent, const DialogTemplate& tmpl, std::function<void(int, int)> notify);
