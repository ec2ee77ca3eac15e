#pragma once
// CString: the program's text type. UTF-16 code units (char16_t), as on the
// platform the file formats come from: digests, archives, length limits and
// password rules all count these units. UTF-8 only at the OS boundary.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

class CString;

// One argument of CString::Format. Built implicitly from the types the
// program passes, so a mismatch is a compile error rather than a crash.
class FormatArg {
public:
    FormatArg(int v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned long v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned long long v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(short v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned short v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned char v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(bool v) : m_value(static_cast<std::int64_t>(v)) {}
    FormatArg(char16_t v) : m_value(static_cast<std::uint64_t>(v)) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(float v) : m_value(static_cast<double>(v)) {}
    FormatArg(const char16_t* v) : m_value(std::u16string_view(v ? v : u"(null)")) {}
    FormatArg(const char* v);
    FormatArg(const CString& v);
    FormatArg(const std::u16string& v) : m_value(std::u16string_view(v)) {}
    FormatArg(const void* v) : m_value(Pointer{reinterpret_cast<std::uintptr_t>(v)}) {}

    struct Pointer {
        std::uintptr_t address;
    };
    // Narrow (UTF-8) text is converted and owned; wide text is viewed.
    using Value = std::variant<std::int64_t, std::uint64_t, double, std::u16string_view, std::u16string, Pointer>;
    const Value& value() const { return m_value; }

private:
    Value m_value;
};

class CString {
public:
    using XCHAR = char16_t;

    CString() = default;
    CString(const char16_t* text) : m_s(text ? text : u"") {}
    CString(const char16_t* text, int length) : m_s(text, static_cast<size_t>(length < 0 ? 0 : length)) {}
    CString(std::u16string_view text) : m_s(text) {}
    CString(std::u16string text) : m_s(std::move(text)) {}
    // Narrow text is UTF-8.
    CString(const char* utf8);
    CString(const std::string& utf8);
    CString(char16_t ch, int repeat = 1) : m_s(static_cast<size_t>(repeat < 0 ? 0 : repeat), ch) {}

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char16_t* c_str() const { return m_s.c_str(); }
    operator const char16_t*() const { return m_s.c_str(); }
    const std::u16string& str() const { return m_s; }
    std::u16string& str() { return m_s; }
    std::u16string_view view() const { return m_s; }

    char16_t GetAt(int index) const;
    char16_t operator[](int index) const { return GetAt(index); }

    CString& operator=(const char16_t* text) { m_s = text ? text : u""; return *this; }
    CString& operator=(char16_t ch) { m_s.assign(1, ch); return *this; }
    CString& operator+=(const CString& other) { m_s += other.m_s; return *this; }
    CString& operator+=(const char16_t* text) { if (text) m_s += text; return *this; }
    CString& operator+=(char16_t ch) { m_s += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char16_t* b) { return a + CString(b); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, char16_t b) { return CString(a.m_s + b); }
    friend CString operator+(char16_t a, const CString& b) { return CString(std::u16string(1, a) + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_s == (b ? b : u""); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }

    // Ordinal comparisons: <0, 0, >0.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& chars) const;

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const CString& chars) const;
    CString SpanExcluding(const CString& chars) const;

    // Trim white space (space, tab, CR, LF, VT, FF) or the given characters.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const CString& chars);
    CString& TrimLeft(const CString& chars);
    CString& TrimRight(const CString& chars);

    CString& MakeUpper();
    CString& MakeLower();

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const CString& oldText, const CString& newText);
    void Truncate(int length);

    // MFC Tokenize: skips leading delimiters, returns the next token and moves
    // start past it; at the end returns an empty string and sets start to -1.
    CString Tokenize(const CString& delims, int& start) const;

    // printf-style formatting: flags, width, precision (also '*'), length
    // modifiers (h, l, ll, I64 are accepted and ignored), conversions
    // d i u o x X c C s S f F e E g G p and %%. Locale-independent.
    template <typename... Args>
    void Format(const CString& format, const Args&... args)
    {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        m_s = FormatList(format.view(), list, sizeof...(Args));
    }
    template <typename... Args>
    void AppendFormat(const CString& format, const Args&... args)
    {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
        m_s += FormatList(format.view(), list, sizeof...(Args));
    }
    template <typename... Args>
    static CString Formatted(const CString& format, const Args&... args)
    {
        CString s;
        s.Format(format, args...);
        return s;
    }

    static std::u16string FormatList(std::u16string_view format, const FormatArg* args, size_t count);

private:
    std::u16string m_s;
};

// The text on the simple case folding, code point by code point: two texts
// fold to the same string exactly when CompareNoCase finds them equal (a key
// for case-insensitive lookups).
std::u16string fold_case(std::u16string_view text);

// UTF-8 <-> UTF-16 with proper surrogate pairs; invalid UTF-8 gives U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

// UTF-16LE bytes, as stored in files and hashed, whatever the host's order.
std::string to_utf16le(std::u16string_view text);
// Decodes UTF-16LE bytes; an odd last byte is ignored.
std::u16string from_utf16le(std::string_view bytes);

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
