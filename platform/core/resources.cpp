/*
 * Loads the program's texts and JSON tables by id, English first and then, if asked for, one other
 * language laid over it. The constructor runs load_table for each folder, which gathers the files
 * of each kind and parses them; a malformed one throws ResourceError there. Lookups in memory try
 * the language before English, while pictures and templates are looked for on disk at each call.
 * One shared instance, guarded by a mutex, is built on first use unless set_resources installed
 * one.
 */
#include "platform/core/resources.h"
#include "platform/core/regular_file.h"

#include <boost/property_tree/json_parser.hpp>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

// The order must follow ResourceType: load_table fills structured[i] from entry i and find()
// indexes by the enum's value, so menu, value 1, means menus.json.
const char* const k_structured_files[3] = {"dialogs.json", "menus.json", "accelerators.json"};

std::optional<int> parse_id(std::string_view text)
{
    int id = 0;
    // from_chars would take a minus sign, so ids are kept at zero or above here. Leading zeros
    // pass: "007" and "7" are the same id.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Both tests are needed: a number too big for int sets ec, while "12a" parses as 12 and is
    // caught because end stops at the 'a'.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

std::string read_whole(const fs::path& file)
{
    std::string text;
    int error = 0;
    if (!read_regular_file(file.string(), text, error))
        throw ResourceError("cannot read " + file.string());
    return text;
}

void load_structured(const fs::path& file, std::map<int, boost::property_tree::ptree>& out)
{
    const std::string text = read_whole(file);
    boost::property_tree::ptree tree;
    try {
        std::istringstream in(text);
        boost::property_tree::read_json(in, tree);
    } catch (const boost::property_tree::json_parser_error& e) {
        throw ResourceError(file.string() + ":" + std::to_string(e.line()) + ": " + e.message());
    }
    // A bare value at the top level, such as 5, lands in data() without children and would
    // otherwise load as an empty table. Array elements have empty keys, which parse_id refuses
    // below.
    if (!tree.data().empty())
        throw ResourceError(file.string() + ": the top level must be an object keyed by id");
    for (const auto& [key, value] : tree) {
        const auto id = parse_id(key);
        if (!id)
            throw ResourceError(file.string() + ": \"" + key + "\" is not an id");
        if (!out.emplace(*id, value).second)
            throw ResourceError(file.string() + ": id " + key + " appears twice");
    }
}

// A name of the generated id header: upper-case letters, digits and '_'.
bool is_id_name(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name)
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The files of one kind in a language folder: "<stem>.<ext>" first, then each
// "<stem>-<part>.<ext>" in name order, so every subsystem keeps its own file.
std::vector<fs::path> files_of_kind(const fs::path& folder, std::string_view file_name)
{
    const fs::path whole(file_name);
    const std::string stem = whole.stem().string() + "-";
    const std::string ext = whole.extension().string();
    std::vector<fs::path> parts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // For "strings.txt", "strings-lab.txt" matches the stem "strings-" and the extension
        // ".txt"; "strings-.txt" is exactly as long as both together, so it has no part name and
        // is left out.
        if (entry.is_regular_file(ec) && name.size() > stem.size() + ext.size() &&
            name.compare(0, stem.size(), stem) == 0 &&
            name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            parts.push_back(entry.path());
    }
    std::sort(parts.begin(), parts.end());
    if (fs::exists(folder / whole))
        parts.insert(parts.begin(), folder / whole);
    return parts;
}

// A relative name that cannot leave its folder.
bool is_safe_relative(std::string_view name)
{
    // A NUL is refused because system calls take the path as a C string and would stop there, at
    // another name.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    for (const auto& part : fs::path(std::string(name)))
        if (part == ".." || part == ".")
            return false;
    return true;
}

std::mutex g_mutex;
std::unique_ptr<Resources> g_resources;

} // namespace

void parse_strings(std::string_view text, const std::string& source, std::map<int, CString>& out)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int line_number = 0;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // Counted before blank and comment lines are skipped, so errors give the line's real
        // position in the file.
        ++line_number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto where = [&] { return source + ":" + std::to_string(line_number) + ": "; };
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            throw ResourceError(where() + "expected <id>[ <NAME>]<TAB><text>");
        // The optional name is the id's name in the code (the generated
        // resource_ids.h); the loader only checks its form.
        std::string_view key = line.substr(0, tab);
        if (const size_t space = key.find(' '); space != std::string_view::npos) {
            if (!is_id_name(key.substr(space + 1)))
                throw ResourceError(where() + "\"" + std::string(key.substr(space + 1)) + "\" is not an id name");
            key = key.substr(0, space);
        }
        const auto id = parse_id(key);
        if (!id)
            throw ResourceError(where() + "\"" + std::string(key) + "\" is not an id");
        const std::string_view raw = line.substr(tab + 1);
        std::string value;
        value.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                value += raw[i];
                continue;
            }
            // A backslash ending the line yields '\0', which matches no escape and reaches the
            // error below. Otherwise ++i consumes the escape letter, so two backslashes and an n
            // give one backslash and an n, not a line break.
            const char e = i + 1 < raw.size() ? raw[++i] : '\0';
            if (e == 'n')
                value += '\n';
            else if (e == 't')
                value += '\t';
            else if (e == '\\')
                value += '\\';
            else
                throw ResourceError(where() + "unknown escape (write \\\\ for a backslash)");
        }
        // Malformed bytes are found by converting there and back: a text that does not return byte
        // for byte is refused.
        const std::u16string converted = utf8_to_utf16(value);
        if (utf16_to_utf8(converted) != value)
            throw ResourceError(where() + "text is not valid UTF-8");
        // load_table passes the same map for all strings files of a folder, so an id repeated in
        // another file is caught too. Entries added before an error stay in out.
        if (!out.emplace(*id, CString(converted)).second)
            throw ResourceError(where() + "id " + std::to_string(*id) + " appears twice");
    }
}

Resources::Table Resources::load_table(const fs::path& folder, bool strings_required)
{
    Table table;
    const auto strings = files_of_kind(folder, "strings.txt");
    if (strings.empty() && strings_required)
        throw ResourceError("no strings file " + (folder / "strings.txt").string());
    for (const auto& file : strings)
        parse_strings(read_whole(file), file.string(), table.strings);
    for (int i = 0; i < 3; ++i)
        for (const auto& file : files_of_kind(folder, k_structured_files[i]))
            load_structured(file, table.structured[i]);
    return table;
}

Resources::Resources(fs::path root, std::string_view language)
    : m_root(std::move(root)), m_language("en")
{
    m_english = load_table(m_root / "en", true);
    if (language.empty() || language == "en")
        return;
    // Checked before the name joins the path: without '/' or '.' it can only name a folder
    // directly under the root. "fr-CA" passes and "../x" throws, whether or not such a folder
    // exists.
    for (const char c : language)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            throw ResourceError("\"" + std::string(language) + "\" is not a language name");
    const fs::path folder = m_root / std::string(language);
    if (!fs::is_directory(folder))
        return;
    m_local = load_table(folder, false);
    // Set only after the load has succeeded, because find_file combines m_language with m_local
    // being present to build the language's path.
    m_language = std::string(language);
}

CString Resources::string(int id) const
{
    // An entry found here wins even when its text is empty; English answers only for a missing id.
    if (m_local) {
        const auto it = m_local->strings.find(id);
        if (it != m_local->strings.end())
            return it->second;
    }
    const auto it = m_english.strings.find(id);
    return it == m_english.strings.end() ? CString() : it->second;
}

// The pointer leads into this object's own map, which is not changed after construction, so it
// holds until the object is destroyed.
const boost::property_tree::ptree* Resources::find(ResourceType type, int id) const
{
    const auto index = static_cast<size_t>(type);
    if (m_local) {
        const auto it = m_local->structured[index].find(id);
        if (it != m_local->structured[index].end())
            return &it->second;
    }
    const auto it = m_english.structured[index].find(id);
    return it == m_english.structured[index].end() ? nullptr : &it->second;
}

// With language "fr", picture 12 is tried as root/fr/pictures/12.png, then root/pictures/12.png;
// root/en is not searched. A file system error counts as absent, through ec.
std::optional<fs::path> Resources::find_file(std::string_view sub, std::string_view relative) const
{
    if (!is_safe_relative(relative))
        return std::nullopt;
    std::error_code ec;
    if (m_local) {
        const fs::path p = m_root / m_language / std::string(sub) / std::string(relative);
        if (fs::is_regular_file(p, ec))
            return p;
    }
    const fs::path p = m_root / std::string(sub) / std::string(relative);
    if (fs::is_regular_file(p, ec))
        return p;
    return std::nullopt;
}

std::optional<fs::path> Resources::picture_path(std::string_view name) const
{
    if (name.find('/') != std::string_view::npos)
        return std::nullopt;
    return find_file("pictures", std::string(name) + ".png");
}

std::optional<fs::path> Resources::animation_path(int id) const
{
    return find_file("pictures", std::to_string(id) + ".gif");
}

std::vector<unsigned char> Resources::picture(std::string_view name) const
{
    const auto path = picture_path(name);
    if (!path)
        return {};
    std::string bytes;
    int error = 0;
    if (!read_regular_file(path->string(), bytes, error))
        return {};
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::optional<fs::path> Resources::template_path(std::string_view relative) const
{
    return find_file("templates", relative);
}

fs::path locate_resource_root()
{
    if (const char* env = std::getenv("ZENT_RESOURCES"); env && *env)
        return env;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = exe.parent_path();
        // For /opt/zent/bin/zent the candidates are /opt/zent/bin/resources, then
        // /opt/zent/share/zent/resources once ".." is folded. A folder without "en" is passed
        // over.
        for (const fs::path& candidate : {dir / "resources", dir / ".." / "share" / "zent" / "resources"})
            if (fs::is_directory(candidate / "en", ec))
                return candidate.lexically_normal();
    }
#ifdef ZENT_SOURCE_RESOURCES
    return ZENT_SOURCE_RESOURCES;
#else
    return "resources";
#endif
}

const Resources& resources()
{
    // The lock covers both test and creation, so two first callers build one set. If loading
    // throws, g_resources stays null and the next call tries again.
    std::lock_guard lock(g_mutex);
    if (!g_resources)
        g_resources = std::make_unique<Resources>(locate_resource_root());
    return *g_resources;
}

// The previous set is destroyed, which ends references from resources() and pointers from find().
// After a null set, the next resources() call loads the default one.
void set_resources(std::unique_ptr<Resources> resources)
{
    std::lock_guard lock(g_mutex);
    g_resources = std::move(resources);
}

CString load_string(int id) { return resources().string(id); }
