#include "platform/core/profile.h"

#include "platform/core/codepage.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"

#include <cstdint>
#include <mutex>
#include <optional>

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
    std::vector<Line> lines;
};

// Whole file as bytes; nullopt when it cannot be read, empty when absent.
std::optional<std::string> read_bytes(const CString& path, bool& exists)
{
    exists = false;
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &error))
        return error.m_cause == CFileException::fileNotFound ? std::optional<std::string>(std::string()) : std::nullopt;
    exists = true;
    try {
        std::string bytes;
        char chunk[8192];
        for (UINT n; (n = file.Read(chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, n);
        return bytes;
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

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
        text += u"\r\n";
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

std::optional<ProfileText> load(const CString& path, bool& exists)
{
    const std::optional<std::string> bytes = read_bytes(path, exists);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes);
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

std::mutex& write_mutex()
{
    static std::mutex m;
    return m;
}

} // namespace

CString GetPrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* default_value,
                                const CString& path, int size)
{
    if (size <= 0)
        return CString();
    CString result(default_value ? default_value : u"");
    result.TrimRight(u" \t");
    if (section && key) {
        bool exists = false;
        const std::optional<ProfileText> p = load(path, exists);
        const size_t header = p ? find_section(*p, section) : std::string::npos;
        if (header != std::string::npos) {
            const size_t end = section_end(*p, header);
            for (size_t i = header + 1; i < end; ++i) {
                const Line& line = p->lines[i];
                if (line.kind != Line::key || !same_name(line.name, key))
                    continue;
                result = line.value;
                const int n = result.GetLength();
                if (n >= 2 && (result[0] == u'"' || result[0] == u'\'') && result[n - 1] == result[0])
                    result = result.Mid(1, n - 2);
                break;
            }
        }
    }
    if (result.GetLength() > size - 1)
        result.Truncate(size - 1);
    return result;
}

int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int default_value, const CString& path)
{
    const CString text = GetPrivateProfileString(section, key, u"", path);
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

bool WritePrivateProfileString(const char16_t* section, const char16_t* key, const char16_t* value,
                               const CString& path)
{
    if (!section)
        return false;
    CString section_name(section);
    section_name.Trim();
    if (section_name.FindOneOf(u"]\r\n") >= 0)
        return false;
    CString key_name(key ? key : u"");
    key_name.Trim();
    if (key && (key_name.FindOneOf(u"=\r\n") >= 0 || key_name.IsEmpty() || key_name[0] == u'[' || key_name[0] == u';'))
        return false;
    CString value_text(value ? value : u"");
    value_text.Replace(u'\r', u' ');
    value_text.Replace(u'\n', u' ');

    // The read-modify-write is serialised between threads and, through a lock
    // file beside the settings file, between running copies of the program:
    // two copies writing keys at once would otherwise lose updates.
    std::lock_guard<std::mutex> lock(write_mutex());
    const FileLock file_lock(lock_path_of(path));
    if (!file_lock.locked())
        return false;
    bool exists = false;
    std::optional<ProfileText> loaded = load(path, exists);
    if (!loaded)
        return false;
    ProfileText& p = *loaded;
    size_t header = find_section(p, section);

    if (!key || !value) {
        if (header == std::string::npos)
            return true;  // nothing to delete
        if (!key) {
            // Every copy of the section goes.
            while (header != std::string::npos) {
                p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(header),
                              p.lines.begin() + static_cast<std::ptrdiff_t>(section_end(p, header)));
                header = find_section(p, section);
            }
        } else {
            size_t end = section_end(p, header);
            for (size_t i = header + 1; i < end;) {
                if (p.lines[i].kind == Line::key && same_name(p.lines[i].name, key)) {
                    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(i));
                    --end;
                } else {
                    ++i;
                }
            }
        }
    } else if (header == std::string::npos) {
        if (!p.lines.empty() && !p.lines.back().text.IsEmpty())
            p.lines.push_back(classify(CString()));
        p.lines.push_back(classify(u"[" + section_name + u"]"));
        p.lines.push_back(classify(key_name + u"=" + value_text));
    } else {
        const size_t end = section_end(p, header);
        size_t insert_at = header + 1;
        bool replaced = false;
        for (size_t i = header + 1; i < end; ++i) {
            Line& line = p.lines[i];
            if (line.kind == Line::key && same_name(line.name, key)) {
                line = classify(line.name + u"=" + value_text);  // keeps the file's spelling of the key
                replaced = true;
                break;
            }
            CString t = line.text;
            if (!t.Trim().IsEmpty())
                insert_at = i + 1;
        }
        if (!replaced)
            p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(insert_at), classify(key_name + u"=" + value_text));
    }

    try {
        atomic_write(path, serialise(p));
    } catch (const CFileException&) {
        return false;
    }
    return true;
}

// Names match without regard to case; the first spelling met is kept.
static void add_unique_name(std::vector<CString>& names, const CString& name)
{
    for (const CString& n : names)
        if (n.CompareNoCase(name) == 0)
            return;
    names.push_back(name);
}

std::vector<CString> profile_section_names(const CString& path)
{
    std::vector<CString> names;
    bool exists = false;
    const std::optional<ProfileText> p = load(path, exists);
    if (!p)
        return names;
    for (const Line& line : p->lines) {
        if (line.kind != Line::section)
            continue;
        add_unique_name(names, line.name);
    }
    return names;
}

std::vector<CString> profile_key_names(const CString& section, const CString& path)
{
    std::vector<CString> names;
    bool exists = false;
    const std::optional<ProfileText> p = load(path, exists);
    const size_t header = p ? find_section(*p, section) : std::string::npos;
    if (header == std::string::npos)
        return names;
    const size_t end = section_end(*p, header);
    for (size_t i = header + 1; i < end; ++i) {
        const Line& line = p->lines[i];
        if (line.kind != Line::key)
            continue;
        add_unique_name(names, line.name);
    }
    return names;
}
