#include "platform/core/profile.h"
#include "platform/core/profile_write_now.h"

#include "platform/core/codepage.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/message_box.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>

namespace {

enum class Encoding { utf8, utf8_with_mark, utf16le };

struct Line {
    enum Kind { other, section, key } kind = other;
    CString text;   // the line as it is in the file
    CString name;   // section name or key name, trimmed
    CString value;  // key value, trimmed (quotes kept)
};

struct ProfileText {
    Encoding encoding = Encoding::utf8;
    // The file's own line end, kept when it is written back: a file of LF
    // lines rewritten with CR LF would grow by a byte a line.
    bool lf_only = false;
    std::vector<Line> lines;
};

// Lines plus the index every lookup goes through: the first header of each
// section (by its folded name) and, in that section, the first line of each
// key.
class IndexedProfile final : public ParsedProfile {
public:
    explicit IndexedProfile(ProfileText text) : m_text(std::move(text))
    {
        std::unordered_map<std::u16string, size_t>* keys = nullptr;
        for (size_t i = 0; i < m_text.lines.size(); ++i) {
            const Line& line = m_text.lines[i];
            if (line.kind == Line::section) {
                const auto [at, added] = m_sections.try_emplace(fold_case(line.name.view()), m_keys.size());
                if (added)
                    m_keys.emplace_back();
                // A later copy of a section is not where values are looked up.
                keys = added ? &m_keys.back() : nullptr;
            } else if (line.kind == Line::key && keys) {
                keys->try_emplace(fold_case(line.name.view()), i);
            }
        }
    }

    const CString* value(const CString& section, const CString& key) const override
    {
        CString s = section;
        CString k = key;
        const auto found = m_sections.find(fold_case(s.Trim().view()));
        if (found == m_sections.end())
            return nullptr;
        const auto& keys = m_keys[found->second];
        const auto line = keys.find(fold_case(k.Trim().view()));
        return line == keys.end() ? nullptr : &m_text.lines[line->second].value;
    }

    std::vector<CString> section_names() const override;
    std::vector<CString> key_names(const CString& section) const override;
    std::optional<std::string> written(const char16_t* section, const char16_t* key,
                                       const char16_t* value) const override;

    const ProfileText& text() const { return m_text; }

private:
    ProfileText m_text;
    std::unordered_map<std::u16string, size_t> m_sections;
    std::vector<std::unordered_map<std::u16string, size_t>> m_keys;
};

Line classify(const CString& text)
{
    Line line;
    line.text = text;
    CString t = text;
    t.Trim();
    if (t.IsEmpty() || t[0] == u';')
        return line;
    if (t[0] == u'[') {
        const int close = t.Find(u']');
        line.kind = Line::section;
        line.name = close < 0 ? t.Mid(1) : t.Mid(1, close - 1);
        line.name.Trim();
        return line;
    }
    const int equal = t.Find(u'=');
    if (equal < 0)
        return line;
    line.kind = Line::key;
    line.name = t.Left(equal);
    line.name.Trim();
    line.value = t.Mid(equal + 1);
    line.value.Trim();
    return line;
}

ProfileText parse(const std::string& bytes)
{
    ProfileText out;
    std::u16string text;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        out.encoding = Encoding::utf16le;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(byte(i) | (byte(i + 1) << 8));
    } else if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        out.encoding = Encoding::utf16le;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>((byte(i) << 8) | byte(i + 1));
    } else if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        out.encoding = Encoding::utf8_with_mark;
        text = utf8_to_utf16(std::string_view(bytes).substr(3));
    } else if (is_valid_utf8(bytes)) {
        text = utf8_to_utf16(bytes);
    } else {
        text = decode_codepage(bytes, codepage_windows_1252);
    }
    const size_t first_break = text.find_first_of(u"\r\n");
    out.lf_only = first_break != std::u16string::npos && text[first_break] == u'\n';
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        if (i < text.size() || start < text.size())
            out.lines.push_back(classify(CString(text.substr(start, i - start))));
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return out;
}

std::string serialise(const ProfileText& profile)
{
    std::u16string text;
    for (const Line& line : profile.lines) {
        text += line.text.view();
        text += profile.lf_only ? u"\n" : u"\r\n";
    }
    if (profile.encoding == Encoding::utf16le) {
        std::string out = "\xFF\xFE";
        for (char16_t u : text) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        }
        return out;
    }
    return (profile.encoding == Encoding::utf8_with_mark ? "\xEF\xBB\xBF" : "") + utf16_to_utf8(text);
}

enum class LoadStatus { read, absent, unreadable, too_large };

// What a file was when it was parsed. A file changed in place within the
// clock tick of its last change can keep its status: its bytes are kept and
// compared until it is older than that.
struct CachedProfile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::optional<std::string> bytes;  // while the status alone is not proof
    std::shared_ptr<const IndexedProfile> parsed;
};

std::mutex& cache_mutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, CachedProfile>& cache()
{
    static std::map<std::string, CachedProfile> c;
    return c;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool same_status(const CachedProfile& c, const struct stat& st)
{
    return c.device == st.st_dev && c.inode == st.st_ino && c.size == st.st_size && same_time(c.modified, st.st_mtim) &&
           same_time(c.changed, st.st_ctim);
}

// Written within the last seconds: another write in the same clock tick
// would leave the same status. (A status whose time was set back still
// differs from the one cached, by its change time.)
bool recently_changed(const struct stat& st)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto changed = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return now - changed < std::chrono::seconds(2);
}

std::shared_ptr<const IndexedProfile> parse_indexed(const std::string& bytes)
{
    return std::make_shared<const IndexedProfile>(parse(bytes));
}

// The parsed file, from the cache while the file is as it was. `status`
// tells why there is none.
std::shared_ptr<const IndexedProfile> load(const CString& path, LoadStatus& status)
{
    const std::string name = path.ToUtf8();
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        status = errno == ENOENT ? LoadStatus::absent : LoadStatus::unreadable;
        if (status == LoadStatus::absent) {
            std::lock_guard<std::mutex> lock(cache_mutex());
            cache().erase(name);
        }
        return nullptr;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > PROFILE_MAX_BYTES) {
        status = LoadStatus::too_large;
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(cache_mutex());
        const auto found = cache().find(name);
        if (found != cache().end() && same_status(found->second, st) && !found->second.bytes) {
            status = LoadStatus::read;
            return found->second.parsed;
        }
    }
    std::string bytes;
    int error = 0;
    if (!read_regular_file(name, bytes, error, PROFILE_MAX_BYTES)) {
        status = error == EFBIG ? LoadStatus::too_large : error == ENOENT ? LoadStatus::absent : LoadStatus::unreadable;
        return nullptr;
    }
    status = LoadStatus::read;
    // The status after the read: what the bytes read belong to at the latest.
    struct stat after {};
    const bool known = ::stat(name.c_str(), &after) == 0 && S_ISREG(after.st_mode);
    std::lock_guard<std::mutex> lock(cache_mutex());
    auto& entries = cache();
    const auto found = entries.find(name);
    std::shared_ptr<const IndexedProfile> parsed;
    if (found != entries.end() && found->second.bytes && *found->second.bytes == bytes)
        parsed = found->second.parsed;
    else
        parsed = parse_indexed(bytes);
    if (!known) {
        entries.erase(name);
        return parsed;
    }
    if (entries.size() >= 32 && found == entries.end())
        entries.erase(entries.begin());
    CachedProfile& entry = entries[name];
    entry.device = after.st_dev;
    entry.inode = after.st_ino;
    entry.size = after.st_size;
    entry.modified = after.st_mtim;
    entry.changed = after.st_ctim;
    entry.parsed = parsed;
    if (recently_changed(after))
        entry.bytes = std::move(bytes);
    else
        entry.bytes.reset();
    return parsed;
}

// A file this program just put in place (a new file, renamed over the name):
// its status is proof enough of its bytes.
void remember_own_write(const CString& path, const std::string& bytes)
{
    const std::string name = path.ToUtf8();
    struct stat st {};
    std::lock_guard<std::mutex> lock(cache_mutex());
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        cache().erase(name);
        return;
    }
    if (cache().size() >= 32 && !cache().count(name))
        cache().erase(cache().begin());
    CachedProfile& entry = cache()[name];
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.size = st.st_size;
    entry.modified = st.st_mtim;
    entry.changed = st.st_ctim;
    entry.bytes.reset();
    entry.parsed = parse_indexed(bytes);
}

// A copy of the file's lines to change; nullopt when it cannot be read (an
// absent file gives no lines).
std::optional<ProfileText> load_for_change(const CString& path)
{
    LoadStatus status = LoadStatus::read;
    const std::shared_ptr<const IndexedProfile> parsed = load(path, status);
    if (status == LoadStatus::absent)
        return ProfileText{};
    if (!parsed)
        return std::nullopt;
    return parsed->text();
}

// Names in the file are read trimmed, so a name asked for or written is
// trimmed too: a key given with blanks reads back what was written under it.
bool same_name(const CString& a, const char16_t* b)
{
    CString name(b);
    name.Trim();
    return a.CompareNoCase(name) == 0;
}

// Index of the first "[section]" line, or npos.
size_t find_section(const ProfileText& p, const char16_t* section)
{
    for (size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].kind == Line::section && same_name(p.lines[i].name, section))
            return i;
    return std::string::npos;
}

// One past the last line of the section that starts at header.
size_t section_end(const ProfileText& p, size_t header)
{
    size_t i = header + 1;
    while (i < p.lines.size() && p.lines[i].kind != Line::section)
        ++i;
    return i;
}

// ".<name>.lock" beside the settings file.
std::string lock_path_of(const CString& path)
{
    const std::string target = path.ToUtf8();
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "/." + name + ".lock";
}

// Recursive: a box shown while a write waits (a lock held by another
// program) runs the event loop, which may write settings of its own.
std::recursive_mutex& write_mutex()
{
    static std::recursive_mutex m;
    return m;
}

// One change asked of a file: a value set, a key deleted (no value), a
// section deleted (no key).
struct Change {
    CString section;
    std::optional<CString> key;
    std::optional<CString> value;
};

// False when the change leaves the file as it was (a deletion of what is
// not there).
bool apply(ProfileText& p, const Change& change)
{
    const char16_t* section = change.section.c_str();
    size_t header = find_section(p, section);
    if (!change.key || !change.value) {
        if (header == std::string::npos)
            return false;  // nothing to delete
        if (!change.key) {
            // Every copy of the section goes.
            while (header != std::string::npos) {
                p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(header),
                              p.lines.begin() + static_cast<std::ptrdiff_t>(section_end(p, header)));
                header = find_section(p, section);
            }
        } else {
            size_t end = section_end(p, header);
            for (size_t i = header + 1; i < end;) {
                if (p.lines[i].kind == Line::key && same_name(p.lines[i].name, change.key->c_str())) {
                    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(i));
                    --end;
                } else {
                    ++i;
                }
            }
        }
        return true;
    }
    const CString& key_name = *change.key;
    const CString& value_text = *change.value;
    if (header == std::string::npos) {
        if (!p.lines.empty() && !p.lines.back().text.IsEmpty())
            p.lines.push_back(classify(CString()));
        p.lines.push_back(classify(u"[" + change.section + u"]"));
        p.lines.push_back(classify(key_name + u"=" + value_text));
        return true;
    }
    const size_t end = section_end(p, header);
    size_t insert_at = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        Line& line = p.lines[i];
        if (line.kind == Line::key && same_name(line.name, key_name.c_str())) {
            line = classify(line.name + u"=" + value_text);  // keeps the file's spelling of the key
            return true;
        }
        CString t = line.text;
        if (!t.Trim().IsEmpty())
            insert_at = i + 1;
    }
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(insert_at), classify(key_name + u"=" + value_text));
    return true;
}

// A write refused because the file would pass the limit is told once per
// file and run, with no lock held (the box runs the event loop).
void tell_too_large(const std::vector<CString>& paths)
{
    static std::mutex told_mutex;
    static std::unordered_set<std::string> told;
    for (const CString& path : paths) {
        {
            std::lock_guard<std::mutex> lock(told_mutex);
            if (!told.insert(path.ToUtf8()).second)
                continue;
        }
        message_box(IDS_REGLAGES_NON_ECRITS, MB_OK | MB_ICONWARNING, {path});
    }
}

ProfileWriteError& last_write_error()
{
    static thread_local ProfileWriteError error;
    return error;
}

bool note_write_error(const CString& file, const CString& cause)
{
    last_write_error() = {file, cause};
    return false;
}

// Applies the changes to the file as it is now and writes it once, whole or
// not at all. The read-modify-write is serialised, through a lock file
// beside the settings file, with the other running copies of the program:
// two copies writing keys at once would otherwise lose updates. A file the
// program could not read again is never written.
bool write_changes(const CString& path, const std::vector<Change>& changes, std::vector<CString>& too_large)
{
    // Changes the file already holds are neither locked for nor written:
    // a start or an exit that changes nothing leaves the file as it was.
    const auto changed_text = [&](std::string& bytes) -> std::optional<bool> {
        std::optional<ProfileText> loaded = load_for_change(path);
        if (!loaded)
            return std::nullopt;
        const std::string before = serialise(*loaded);
        for (const Change& change : changes)
            apply(*loaded, change);
        bytes = serialise(*loaded);
        return bytes != before;
    };
    const auto unreadable = [&] {
        const std::string kind = name_kind_refusal(path.ToUtf8());
        return note_write_error(path, kind.empty() ? CString(u"it could not be read") : CString::FromUtf8(kind));
    };
    std::string bytes;
    std::optional<bool> changed = changed_text(bytes);
    if (!changed)
        return unreadable();
    if (!*changed)
        return true;
    const std::string lock_path = lock_path_of(path);
    const FileLock file_lock(lock_path);
    if (!file_lock.locked())
        return note_write_error(CString::FromUtf8(lock_path), CString::FromUtf8(file_lock.refusal()));
    // Again under the lock, onto the file as another copy may have left it.
    changed = changed_text(bytes);
    if (!changed)
        return unreadable();
    if (!*changed)
        return true;
    if (bytes.size() > PROFILE_MAX_BYTES) {
        // Never a file the next start would refuse to read.
        too_large.push_back(path);
        return note_write_error(path, u"it would be larger than 1 MiB");
    }
    try {
        atomic_write(path, bytes);
    } catch (const CFileException& e) {
        return note_write_error(path, CString::FromUtf8(std::strerror(static_cast<int>(e.m_lOsError))));
    }
    remember_own_write(path, bytes);
    return true;
}

// Changes held while a ProfileBatch is open, by file; `view` is the file
// as the changes make it, what every read sees meanwhile.
struct PendingFile {
    CString path;
    std::vector<Change> changes;
    std::shared_ptr<const IndexedProfile> view;
};

int g_batch_depth = 0;  // under write_mutex

std::map<std::string, PendingFile>& pending_files()
{
    static std::map<std::string, PendingFile> files;
    return files;
}

std::shared_ptr<const IndexedProfile> pending_view(const CString& path)
{
    std::lock_guard<std::recursive_mutex> lock(write_mutex());
    const auto found = pending_files().find(path.ToUtf8());
    return found == pending_files().end() ? nullptr : found->second.view;
}

// The parsed file as this program's reads must see it: with the changes
// not yet written.
std::shared_ptr<const IndexedProfile> load_seen(const CString& path, LoadStatus& status)
{
    if (std::shared_ptr<const IndexedProfile> view = pending_view(path)) {
        status = LoadStatus::read;
        return view;
    }
    return load(path, status);
}

bool hold_change(const CString& path, Change change)
{
    PendingFile& pending = pending_files()[path.ToUtf8()];
    ProfileText text;
    if (pending.view) {
        text = pending.view->text();
    } else {
        std::optional<ProfileText> loaded = load_for_change(path);
        if (!loaded) {
            pending_files().erase(path.ToUtf8());
            return false;
        }
        text = std::move(*loaded);
        pending.path = path;
    }
    apply(text, change);
    pending.changes.push_back(std::move(change));
    pending.view = std::make_shared<const IndexedProfile>(std::move(text));
    return true;
}

// Writes what is held; write_mutex held.
bool flush_pending(std::vector<CString>& too_large)
{
    bool all = true;
    std::map<std::string, PendingFile> files;
    files.swap(pending_files());
    for (const auto& [name, pending] : files)
        all = write_changes(pending.path, pending.changes, too_large) && all;
    return all;
}

} // namespace

ProfileBatch::ProfileBatch()
{
    std::lock_guard<std::recursive_mutex> lock(write_mutex());
    ++g_batch_depth;
}

ProfileBatch::~ProfileBatch()
{
    std::vector<CString> too_large;
    {
        std::lock_guard<std::recursive_mutex> lock(write_mutex());
        if (--g_batch_depth == 0)
            flush_pending(too_large);
    }
    tell_too_large(too_large);
}

ProfileWriteError last_profile_write_error() { return last_write_error(); }

bool flush_profile_writes()
{
    std::vector<CString> too_large;
    bool all = true;
    {
        std::lock_guard<std::recursive_mutex> lock(write_mutex());
        all = flush_pending(too_large);
    }
    tell_too_large(too_large);
    return all;
}

namespace {

// The value of a file (null: none read) as GetPrivateProfileString gives it.
CString string_of(const ParsedProfile* p, const char16_t* section, const char16_t* key,
                  const char16_t* default_value, int size)
{
    if (size <= 0)
        return CString();
    CString result(default_value ? default_value : u"");
    result.TrimRight(u" \t");
    if (const CString* value = p && section && key ? p->value(CString(section), CString(key)) : nullptr) {
        result = *value;
        const int n = result.GetLength();
        if (n >= 2 && (result[0] == u'"' || result[0] == u'\'') && result[n - 1] == result[0])
            result = result.Mid(1, n - 2);
    }
    if (result.GetLength() > size - 1)
        result.Truncate(size - 1);
    return result;
}

// A value's text as GetPrivateProfileInt reads it.
int integer_of(const CString& text, int default_value)
{
    if (text.IsEmpty())
        return default_value;
    int i = 0;
    const int n = text.GetLength();
    while (i < n && text[i] <= u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint32_t value = 0;  // wraps around, as the platform's conversion does
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - u'0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

CString GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* default_value,
                                const CString& path, int size)
{
    std::shared_ptr<const IndexedProfile> p;
    if (size > 0 && section && key) {
        LoadStatus status = LoadStatus::read;
        p = load_seen(path, status);
    }
    return string_of(p.get(), section, key, default_value, size);
}

int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int default_value, const CString& path)
{
    return integer_of(GetPrivateProfileString(section, key, u"", path), default_value);
}

CString ParsedProfile::string(const char16_t* section, const char16_t* key, const char16_t* default_value,
                              int size) const
{
    return string_of(this, section, key, default_value, size);
}

int ParsedProfile::integer(const char16_t* section, const char16_t* key, int default_value) const
{
    return integer_of(string(section, key, u""), default_value);
}

namespace {

// The change a write asks for; none when a name cannot be stored (a section
// name with ']' or a line break, a key with '=' or a line break).
std::optional<Change> change_of(const char16_t* section, const char16_t* key, const char16_t* value)
{
    if (!section)
        return std::nullopt;
    CString section_name(section);
    section_name.Trim();
    if (section_name.FindOneOf(u"]\r\n") >= 0)
        return std::nullopt;
    CString key_name(key ? key : u"");
    key_name.Trim();
    if (key && (key_name.FindOneOf(u"=\r\n") >= 0 || key_name.IsEmpty() || key_name[0] == u'[' || key_name[0] == u';'))
        return std::nullopt;
    CString value_text(value ? value : u"");
    value_text.Replace(u'\r', u' ');
    value_text.Replace(u'\n', u' ');

    Change change{section_name, std::nullopt, std::nullopt};
    if (key)
        change.key = key_name;
    if (key && value)
        change.value = value_text;
    return change;
}

} // namespace

std::optional<std::string> IndexedProfile::written(const char16_t* section, const char16_t* key,
                                                   const char16_t* value) const
{
    const std::optional<Change> change = change_of(section, key, value);
    if (!change)
        return std::nullopt;
    ProfileText text = m_text;
    apply(text, *change);
    return serialise(text);
}

bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const CString& path)
{
    std::optional<Change> change = change_of(section, key, value);
    if (!change)
        return false;
    std::vector<CString> too_large;
    bool written = true;
    {
        std::lock_guard<std::recursive_mutex> lock(write_mutex());
        if (g_batch_depth > 0)
            return hold_change(path, std::move(*change));
        written = write_changes(path, {*change}, too_large);
    }
    tell_too_large(too_large);
    return written;
}

bool write_profile_string_now(const char16_t* section, const char16_t* key, const char16_t* value,
                              const CString& path)
{
    const std::optional<Change> change = change_of(section, key, value);
    if (!change)
        return note_write_error(path, u"the name of the setting cannot be stored");
    std::vector<CString> too_large;
    bool written = true;
    {
        std::lock_guard<std::recursive_mutex> lock(write_mutex());
        written = write_changes(path, {*change}, too_large);
        // The reads of an open change set see the file as its held changes
        // make it: this value is part of it now.
        const auto found = pending_files().find(path.ToUtf8());
        if (written && found != pending_files().end() && found->second.view) {
            ProfileText text = found->second.view->text();
            apply(text, *change);
            found->second.view = std::make_shared<const IndexedProfile>(std::move(text));
        }
    }
    tell_too_large(too_large);
    return written;
}

// Names match without regard to case; the first spelling met is kept.
class UniqueNames {
public:
    void add(const CString& name)
    {
        if (m_seen.insert(fold_case(name.view())).second)
            m_names.push_back(name);
    }
    std::vector<CString> take() { return std::move(m_names); }

private:
    std::unordered_set<std::u16string> m_seen;
    std::vector<CString> m_names;
};

std::vector<CString> IndexedProfile::section_names() const
{
    UniqueNames names;
    for (const Line& line : m_text.lines) {
        if (line.kind != Line::section)
            continue;
        names.add(line.name);
    }
    return names.take();
}

std::vector<CString> IndexedProfile::key_names(const CString& section) const
{
    UniqueNames names;
    const size_t header = find_section(m_text, section);
    if (header == std::string::npos)
        return {};
    const size_t end = section_end(m_text, header);
    for (size_t i = header + 1; i < end; ++i) {
        const Line& line = m_text.lines[i];
        if (line.kind != Line::key)
            continue;
        names.add(line.name);
    }
    return names.take();
}

std::vector<CString> profile_section_names(const CString& path)
{
    LoadStatus status = LoadStatus::read;
    const std::shared_ptr<const IndexedProfile> parsed = load_seen(path, status);
    return parsed ? parsed->section_names() : std::vector<CString>{};
}

std::vector<CString> profile_key_names(const CString& section, const CString& path)
{
    LoadStatus status = LoadStatus::read;
    const std::shared_ptr<const IndexedProfile> parsed = load_seen(path, status);
    return parsed ? parsed->key_names(section) : std::vector<CString>{};
}

bool profile_too_large(const CString& path)
{
    struct stat st {};
    return ::stat(path.ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_size) > PROFILE_MAX_BYTES;
}

std::shared_ptr<const ParsedProfile> ParsedProfile::parse(std::string_view bytes)
{
    return parse_indexed(std::string(bytes));
}
