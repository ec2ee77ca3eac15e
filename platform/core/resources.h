#pragma once
// The program's resources: strings, dialog texts, menus, accelerators,
// pictures and templates, found by (type, id).
//
// Layout of the resource folder (installed with the program):
//   en/strings.txt            one string a line: <id>[ <NAME>]<TAB><text>; escapes
//                             \n \t \\; lines starting with '#' and empty lines are
//                             skipped
//   en/dialogs.json           { "<id>": {...}, ... }   one entry per dialog
//   en/menus.json             { "<id>": {...}, ... }
//   en/accelerators.json      { "<id>": {...}, ... }
//   en/strings-<part>.txt,    more files of the same kind, one per subsystem,
//   en/dialogs-<part>.json... read after the plain one; an id defined twice
//                             across them is an error
// Names: a string line's NAME, and a "name" member of a dialog, a control, a
// menu item or an accelerator entry, become constants of the generated header
// "resource_ids.h" (scripts/resource-ids.py, run at configure time), so code
// and tests name each id once.
//   pictures/<name>.png       pictures, named by number or by name
//   templates/...             template files
//   <lang>/...                a language: the same files (and optionally its own
//                             pictures/ and templates/); what it holds replaces
//                             English, English answers for every id it lacks.
// All text files are UTF-8. A malformed file is an error when it is loaded,
// never a silently missing text.

#include "platform/core/cstring.h"

#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class ResourceType { dialog, menu, accelerator };

class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    // Loads English from root/en and, when `language` names another folder
    // that exists, that language. A language without a folder leaves English
    // alone (language() then answers "en"). Throws ResourceError on a
    // malformed file or a root without English strings.
    explicit Resources(std::filesystem::path root, std::string_view language = "en");

    const std::filesystem::path& root() const { return m_root; }
    const std::string& language() const { return m_language; }

    // The text of a string id; empty when no language has it.
    CString string(int id) const;

    // A dialog, menu or accelerator table; null when absent.
    const boost::property_tree::ptree* find(ResourceType type, int id) const;

    // A picture file "<name>.png" of the language, else the common one;
    // nothing when absent or when the name is not a plain name.
    std::optional<std::filesystem::path> picture_path(std::string_view name) const;
    std::optional<std::filesystem::path> picture_path(int id) const { return picture_path(std::to_string(id)); }
    // An animated picture "<id>.gif" beside the pictures, found the same way.
    std::optional<std::filesystem::path> animation_path(int id) const;
    // The picture's bytes; empty when absent or unreadable.
    std::vector<unsigned char> picture(std::string_view name) const;
    std::vector<unsigned char> picture(int id) const { return picture(std::to_string(id)); }

    // A template file by its path relative to templates/ (forward slashes,
    // sub-folders allowed, no "..").
    std::optional<std::filesystem::path> template_path(std::string_view relative) const;

private:
    struct Table {
        std::map<int, CString> strings;
        std::map<int, boost::property_tree::ptree> structured[3];
    };
    static Table load_table(const std::filesystem::path& folder, bool strings_required);
    std::optional<std::filesystem::path> find_file(std::string_view sub, std::string_view relative) const;

    std::filesystem::path m_root;
    std::string m_language;
    Table m_english;
    std::optional<Table> m_local;
};

// Parses the text of a strings file into `out`; `source` names it in errors.
void parse_strings(std::string_view text, const std::string& source, std::map<int, CString>& out);

// The resource folder of this installation: $ZENT_RESOURCES when set, else
// "resources" beside the executable, else "../share/zent/resources" from the
// executable's folder, else the source tree's folder the build was made from.
std::filesystem::path locate_resource_root();

// The resources in force for the whole program. The first call without an
// installed set loads English from locate_resource_root() and throws
// ResourceError when that fails; the program installs its set at start-up.
// Replace the set only while no other thread reads it.
const Resources& resources();
// Replaces the resources in force (start-up, a change of language, tests).
void set_resources(std::unique_ptr<Resources> resources);

// The text of a string id in the current language; empty when absent.
CString load_string(int id);
