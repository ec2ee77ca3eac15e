/*
 * Puts dialogs described by a test into the resources in force. Both add() overloads end in
 * install(), which on its first call builds a temporary folder of links to the installed
 * resources, then writes one JSON file for each dialog number and sets new Resources on that
 * folder. The destructor sets Resources on the previous folder and language again, then deletes
 * the temporary one.
 */
#include "tests/support/window/test_dialogs.h"

#include "platform/core/resources.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

namespace {

// Writes only the fields that are set: row 0 counts as set and a negative row does not, while a
// limit must be above 0. Styles "a" and "b" become "a b". Children go through this function again,
// to any depth.
pt::ptree control_entry(const ControlTemplate& c)
{
    pt::ptree e;
    e.put("id", c.id);
    e.put("kind", c.kind);
    if (!c.text.IsEmpty())
        e.put("text", c.text.ToUtf8());
    std::string styles;
    for (const std::string& s : c.styles)
        styles += (styles.empty() ? "" : " ") + s;
    if (!styles.empty())
        e.put("style", styles);
    if (c.row >= 0)
        e.put("row", c.row);
    if (c.limit > 0)
        e.put("limit", c.limit);
    if (!c.picture.empty())
        e.put("picture", c.picture);
    if (!c.children.empty()) {
        pt::ptree children;
        // Entries with an empty key are what the property tree writes as a JSON array.
        for (const ControlTemplate& child : c.children)
            children.push_back({"", control_entry(child)});
        e.add_child("controls", children);
    }
    return e;
}

// A folder of its own under the system's temporary folder.
fs::path new_folder()
{
    std::random_device seed;
    for (;;) {
        const fs::path p = fs::temp_directory_path() / ("zent-dialogs-" + std::to_string(seed()));
        // False means the name is already there, so another number is tried; other errors throw
        // and end the loop.
        if (fs::create_directory(p))
            return p;
    }
}

} // namespace

TestDialogs::~TestDialogs()
{
    if (m_root.empty())
        return;
    // Comes before the deletion, so the resources in force never point at a removed folder.
    set_resources(std::make_unique<Resources>(m_previous_root, m_previous_language));
    std::error_code ignored;
    // Removes the links themselves, not the installed files they lead to.
    fs::remove_all(m_root, ignored);
}

void TestDialogs::add(int id, const DialogTemplate& dialog)
{
    pt::ptree entry;
    if (!dialog.caption.IsEmpty())
        entry.put("caption", dialog.caption.ToUtf8());
    pt::ptree controls;
    for (const ControlTemplate& c : dialog.controls)
        controls.push_back({"", control_entry(c)});
    entry.add_child("controls", controls);
    std::ostringstream text;
    pt::write_json(text, entry);
    install(id, text.str());
}

void TestDialogs::add(int id, const std::string& json_entry) { install(id, json_entry); }

void TestDialogs::install(int id, const std::string& json_entry)
{
    if (m_root.empty()) {
        // The installed resources, seen through links, with room for ours.
        const Resources& installed = resources();
        m_previous_root = installed.root();
        m_previous_language = installed.language();
        m_root = new_folder();
        // Only "en" becomes a real folder, with a link for each file, so that new files can be
        // added without writing into the installed one. Link targets are made absolute because a
        // relative one would be read from the link's own folder.
        for (const auto& entry : fs::directory_iterator(m_previous_root)) {
            const fs::path name = entry.path().filename();
            if (name == "en") {
                fs::create_directory(m_root / "en");
                for (const auto& file : fs::directory_iterator(entry.path()))
                    fs::create_symlink(fs::absolute(file.path()), m_root / "en" / file.path().filename());
            } else {
                fs::create_symlink(fs::absolute(entry.path()), m_root / name);
            }
        }
    }
    // Adding the same number again replaces its file, so the last description wins.
    const fs::path file = m_root / "en" / ("dialogs-test-" + std::to_string(id) + ".json");
    // Never through a link to another set's file.
    fs::remove(file);
    {
        // The enclosing braces close the file, so its whole text is written before the new
        // Resources are made.
        std::ofstream out(file, std::ios::trunc);
        out << "{ \"" << id << "\": " << json_entry << " }\n";
    }
    set_resources(std::make_unique<Resources>(m_root, m_previous_language));
}
