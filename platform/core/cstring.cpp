/*
 * Implements a string class that holds UTF-16, with its conversions, case mapping, searching,
 * editing and printf-style formatting. Narrow text is read as UTF-8 and converted on the way in;
 * from then on indexes, lengths and counts are in 16-bit units, so a character beyond U+FFFF
 * counts as two. Out-of-range positions are clamped or answered with -1, 0 or an empty string. For
 * formatting, FormatList parses each conversion into a Spec, takes typed arguments in order, and
 * hands them to the integer and float formatters or straight to emit, which does the padding.
 */
#include "platform/core/cstring.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

// ---------------------------------------------------------------- encodings

std::u16string utf8_to_utf16(std::string_view in)
{
    std::u16string out;
    // The byte count is an upper bound: one to three bytes give one unit, four give two, and a
    // rejected byte gives one.
    out.reserve(in.size());
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A stray continuation byte (80 to BF) or a byte from F8 up cannot start a sequence;
            // one replacement stands for that byte.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // A sequence cut off by the end loses one byte at a time: a final E2 82 gives two U+FFFD,
        // the second from 82 as a stray continuation byte.
        if (i + len > n) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += u'\uFFFD';
            // Advances one byte, not len, so that good text after a bad lead byte is kept: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split ten and ten: U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

// Expects a code point up to U+10FFFF that is no surrogate; the caller replaces lone surrogates
// first.
static void append_utf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string utf16_to_utf8(std::u16string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // Undoes the split in utf8_to_utf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD; // lone surrogate
        }
        append_utf8(out, cp);
    }
    return out;
}

// Writes no byte order mark, and the shifts make the result the same on any host.
std::string to_utf16le(std::u16string_view text)
{
    std::string out;
    out.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
}

std::u16string from_utf16le(std::string_view bytes)
{
    // An odd last byte is dropped: five bytes give two units.
    std::u16string out(bytes.size() / 2, u'\0');
    // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended into the
    // other half of the unit.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

// A null pointer gives an empty string. This form stops at the first NUL, while the std::string
// one keeps embedded NULs.
CString::CString(const char* utf8) : m_s(utf8 ? utf8_to_utf16(utf8) : std::u16string()) {}
CString::CString(const std::string& utf8) : m_s(utf8_to_utf16(utf8)) {}

CString CString::FromUtf8(std::string_view utf8) { return CString(utf8_to_utf16(utf8)); }
std::string CString::ToUtf8() const { return utf16_to_utf8(m_s); }

// A null pointer prints as "(null)", unlike the CString constructor, which makes it empty.
FormatArg::FormatArg(const char* v) : m_value(utf8_to_utf16(v ? v : "(null)")) {}
FormatArg::FormatArg(const CString& v) : m_value(v.view()) {}

// ---------------------------------------------------------------- case

// Case goes through ICU's simple, locale-independent mappings: one code
// point to one code point, the same on every machine whatever its locale.

namespace {

// Applies map to each code point and writes the result back as one or two units. A lone surrogate
// comes out of U16_NEXT as its own value and passes through as one unit.
template <typename Map>
std::u16string map_code_points(const std::u16string& s, Map map)
{
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        UChar32 c;
        U16_NEXT(s.data(), i, s.size(), c);
        const UChar32 m = map(c);
        if (U_IS_BMP(m)) {
            out.push_back(static_cast<char16_t>(m));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(m)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(m)));
        }
    }
    return out;
}

// Shared by fold_case and CompareNoCase so that both agree on which letters are equal. Simple
// folding never lengthens to several code points: U+00DF stays itself and does not become "ss".
UChar32 fold(UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }

} // namespace

// Texts that CompareNoCase finds equal fold to the same string, so the result can serve as a
// lookup key.
std::u16string fold_case(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        UChar32 c;
        U16_NEXT(text.data(), i, text.size(), c);
        c = fold(c);
        if (U_IS_BMP(c)) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    return out;
}

// ---------------------------------------------------------------- access

char16_t CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return 0;
    return m_s[static_cast<size_t>(index)];
}

int CString::Compare(const CString& other) const
{
    // Orders by unit value, which differs from code point order beyond U+FFFF: U+1F600 begins with
    // D83D and so sorts before U+FF01 here, but after it in CompareNoCase.
    const int c = m_s.compare(other.m_s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const CString& other) const
{
    // Code point by code point on the simple case folding, so that letters
    // that differ only by case (final and medial sigma included) compare equal.
    size_t i = 0;
    // Each string has its own index, since U16_NEXT moves by one or two units depending on the
    // character.
    size_t j = 0;
    while (i < m_s.size() && j < other.m_s.size()) {
        UChar32 a;
        UChar32 b;
        U16_NEXT(m_s.data(), i, m_s.size(), a);
        U16_NEXT(other.m_s.data(), j, other.m_s.size(), b);
        a = fold(a);
        b = fold(b);
        if (a != b)
            return a < b ? -1 : 1;
    }
    // All compared characters were equal, so the string that ended first is a prefix of the other
    // and sorts before it.
    if (i == m_s.size() && j == other.m_s.size())
        return 0;
    return i == m_s.size() ? -1 : 1;
}

// ---------------------------------------------------------------- search

static int to_index(size_t pos) { return pos == std::u16string::npos ? -1 : static_cast<int>(pos); }

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    return to_index(m_s.find(ch, static_cast<size_t>(start)));
}

int CString::Find(const CString& sub, int start) const
{
    // A start equal to the length is allowed here but still finds nothing, because an empty sub is
    // answered with -1 below instead of matching at start as std::u16string would.
    if (start < 0 || start > GetLength())
        return -1;
    if (sub.IsEmpty())
        return -1;
    return to_index(m_s.find(sub.m_s, static_cast<size_t>(start)));
}

int CString::ReverseFind(char16_t ch) const { return to_index(m_s.rfind(ch)); }

int CString::FindOneOf(const CString& chars) const { return to_index(m_s.find_first_of(chars.m_s)); }

// ---------------------------------------------------------------- extraction

CString CString::Left(int count) const
{
    // Left(-1) is empty and a count past the end gives the whole string.
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

// The full length is more than remains after first, or equal to it, and the other overload cuts it
// to fit.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" is "abc".
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength())
        return CString();
    // Compares with what remains rather than adding first and count, whose sum could overflow an
    // int.
    count = std::min(count, GetLength() - first);
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

// Returns the leading run made up of chars; an empty chars gives an empty result.
CString CString::SpanIncluding(const CString& chars) const
{
    const size_t pos = m_s.find_first_not_of(chars.m_s);
    return CString(m_s.substr(0, pos == std::u16string::npos ? m_s.size() : pos));
}

// Returns what precedes the first of chars, or the whole string when none occurs.
CString CString::SpanExcluding(const CString& chars) const
{
    const size_t pos = m_s.find_first_of(chars.m_s);
    return CString(m_s.substr(0, pos == std::u16string::npos ? m_s.size() : pos));
}

// ---------------------------------------------------------------- editing

static const char16_t k_white[] = u" \t\r\n\v\f";

// Trimming the right end first leaves fewer units for the left erase to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::TrimLeft() { return TrimLeft(CString(k_white)); }
CString& CString::TrimRight() { return TrimRight(CString(k_white)); }
CString& CString::Trim(const CString& chars) { return TrimRight(chars).TrimLeft(chars); }

CString& CString::TrimLeft(const CString& chars)
{
    const size_t pos = m_s.find_first_not_of(chars.m_s);
    // npos means that every unit is in chars, so the whole string goes.
    m_s.erase(0, pos == std::u16string::npos ? m_s.size() : pos);
    return *this;
}

CString& CString::TrimRight(const CString& chars)
{
    const size_t pos = m_s.find_last_not_of(chars.m_s);
    m_s.erase(pos == std::u16string::npos ? 0 : pos + 1);
    return *this;
}

// The mapping is one code point to one, so U+00DF, whose full uppercase is "SS", stays as it is.
CString& CString::MakeUpper()
{
    m_s = map_code_points(m_s, [](UChar32 c) { return u_toupper(c); });
    return *this;
}

// No context is looked at: a capital sigma becomes the medial form even at the end of a word.
CString& CString::MakeLower()
{
    m_s = map_code_points(m_s, [](UChar32 c) { return u_tolower(c); });
    return *this;
}

// Returns the number of units matched, even when oldCh and newCh are the same.
int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = 0;
    for (auto& c : m_s) {
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    }
    return n;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty oldText would match at pos without moving it on, and the loop would not end.
    if (oldText.IsEmpty())
        return 0;
    int n = 0;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        // The search runs over the unchanged m_s, so inserted text is not searched again:
        // replacing "aa" by "a" in "aaaa" gives "aa" and returns 2. As m_s changes only at the
        // swap, either argument may be this string itself.
        const size_t hit = m_s.find(oldText.m_s, pos);
        if (hit == std::u16string::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out += newText.m_s;
        pos = hit + oldText.m_s.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos);
        m_s.swap(out);
    }
    return n;
}

// Never lengthens the string; a negative or larger length is ignored.
void CString::Truncate(int length)
{
    if (length >= 0 && length < GetLength())
        m_s.resize(static_cast<size_t>(length));
}

// Call repeatedly with the same start, beginning at 0, until it becomes -1; that, with an empty
// result, marks the end. Runs of delimiters yield no empty tokens: for "a,,b" and ",", start goes
// from 0 to 2 with "a", then to 4 with "b", then to -1.
CString CString::Tokenize(const CString& delims, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const size_t begin = m_s.find_first_not_of(delims.m_s, static_cast<size_t>(start));
    if (begin == std::u16string::npos) {
        start = -1;
        return CString();
    }
    size_t end = m_s.find_first_of(delims.m_s, begin);
    if (end == std::u16string::npos)
        end = m_s.size();
    // Steps over the delimiter that ended the token. At the end of the text start stays at the
    // length, which the next call turns into -1.
    start = static_cast<int>(end == m_s.size() ? end : end + 1);
    return CString(m_s.substr(begin, end - begin));
}

// ---------------------------------------------------------------- formatting

namespace {

// One parsed conversion. A precision of -1 means none was given, which differs from 0: integers
// then print in full and floats use six digits.
struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1;
    char16_t conv = 0;
};

// Reads an argument as an integer whatever its stored type: a double loses its fraction, a pointer
// gives its address, and text gives 0.
std::int64_t as_signed(const FormatArg::Value& v)
{
    if (auto p = std::get_if<std::int64_t>(&v))
        return *p;
    if (auto p = std::get_if<std::uint64_t>(&v))
        return static_cast<std::int64_t>(*p);
    if (auto p = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*p);
    if (auto p = std::get_if<FormatArg::Pointer>(&v))
        return static_cast<std::int64_t>(p->address);
    return 0;
}

double as_double(const FormatArg::Value& v)
{
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*p);
    if (auto p = std::get_if<std::uint64_t>(&v))
        return static_cast<double>(*p);
    return 0.0;
}

// The view points into v or at the text v refers to, so it must not outlive them. A number gives
// empty text, so %s prints nothing for it.
std::u16string_view as_text(const FormatArg::Value& v)
{
    if (auto p = std::get_if<std::u16string_view>(&v))
        return *p;
    if (auto p = std::get_if<std::u16string>(&v))
        return *p;
    return u"";
}

void widen(std::u16string& out, const char* b, const char* e)
{
    for (; b != e; ++b)
        out += static_cast<char16_t>(static_cast<unsigned char>(*b));
}

// Pads a converted field: sign/prefix, then zeros or spaces, per printf.
void emit(std::u16string& out, const Spec& s, std::u16string_view prefix, std::u16string_view body, bool numeric)
{
    const int len = static_cast<int>(prefix.size() + body.size());
    // The width is a minimum: a longer field gets no padding and is not cut.
    const int pad = std::max(0, s.width - len);
    if (s.left) {
        out += prefix;
        out += body;
        out.append(static_cast<size_t>(pad), u' ');
    } else if (s.zero && numeric) {
        // Zeros go between sign and digits: "%05d" of -42 has a pad of 5 - 3 = 2 and gives
        // "-0042". The '-' flag is tested earlier and so wins over '0'.
        out += prefix;
        out.append(static_cast<size_t>(pad), u'0');
        out += body;
    } else {
        out.append(static_cast<size_t>(pad), u' ');
        out += prefix;
        out += body;
    }
}

void format_integer(std::u16string& out, Spec s, const FormatArg::Value& v)
{
    char buf[80] = {};  // to_chars writes only its digits
    std::u16string prefix, body;
    const char16_t c = s.conv;
    if (c == u'd' || c == u'i') {
        const std::int64_t x = as_signed(v);
        // Negated as unsigned, because the smallest 64-bit value has no positive signed
        // counterpart.
        const std::uint64_t mag = x < 0 ? (0 - static_cast<std::uint64_t>(x)) : static_cast<std::uint64_t>(x);
        auto r = std::to_chars(buf, buf + sizeof buf, mag);
        widen(body, buf, r.ptr);
        prefix = x < 0 ? u"-" : (s.plus ? u"+" : (s.space ? u" " : u""));
    } else {
        std::uint64_t x;
        // So -1 prints as ffffffff with %x, while a value below INT32_MIN keeps its 64-bit
        // pattern.
        if (auto p = std::get_if<std::int64_t>(&v)) {
            // A negative int printed unsigned shows its 32-bit pattern, as the
            // program's int arguments are 32-bit.
            x = (*p < 0 && *p >= INT32_MIN) ? static_cast<std::uint32_t>(*p) : static_cast<std::uint64_t>(*p);
        } else {
            x = static_cast<std::uint64_t>(as_signed(v));
        }
        const int base = (c == u'x' || c == u'X' || c == u'p') ? 16 : (c == u'o' ? 8 : 10);
        auto r = std::to_chars(buf, buf + sizeof buf, x, base);
        if (c == u'X' || c == u'p')
            for (char* q = buf; q != r.ptr; ++q)
                *q = static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
        widen(body, buf, r.ptr);
        // A pointer is shown as 16 uppercase digits with no 0x: address 0x1A2B gives
        // 0000000000001A2B.
        if (c == u'p' && body.size() < 16)
            body.insert(0, 16 - body.size(), u'0');
        if (s.alt && x != 0)
            prefix = c == u'x' ? u"0x" : (c == u'X' ? u"0X" : (c == u'o' ? u"0" : u""));
    }
    if (s.precision >= 0) {
        // With a precision of 0, the value zero prints no digits, as in C.
        if (s.precision == 0 && body == u"0")
            body.clear();
        if (static_cast<int>(body.size()) < s.precision)
            body.insert(0, static_cast<size_t>(s.precision) - body.size(), u'0');
        // An explicit precision turns off zero padding, so the width is filled with spaces:
        // "%08.3d" of 7 gives five spaces and "007".
        s.zero = false;
    }
    emit(out, s, prefix, body, true);
}

void format_float(std::u16string& out, Spec s, double x)
{
    std::u16string prefix, body;
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss: "%.1f" of
    // -0.0 gives "-0.0".
    const bool neg = std::signbit(x);
    const double mag = neg ? -x : x;
    const bool upper = s.conv == u'E' || s.conv == u'G' || s.conv == u'F';
    prefix = neg ? u"-" : (s.plus ? u"+" : (s.space ? u" " : u""));
    if (std::isnan(x) || std::isinf(x)) {
        // The original runtime prints these as 1.#INF and 1.#QNAN; plain forms here.
        body = std::isnan(x) ? (upper ? u"NAN" : u"nan") : (upper ? u"INF" : u"inf");
        if (std::isnan(x))
            prefix.clear();
        // Keeps zeros from being put before a word: "%06f" of infinity gives three spaces and
        // "inf".
        s.zero = false;
        emit(out, s, prefix, body, true);
        return;
    }
    const int precision = s.precision < 0 ? 6 : s.precision;
    char buf[400];
    std::to_chars_result r{};
    switch (s.conv) {
    case u'e':
    case u'E':
        r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific, precision);
        break;
    case u'g':
    case u'G':
        // %g counts significant digits, of which there is at least one, so a precision of 0 is
        // taken as 1, as in C.
        r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::general, precision == 0 ? 1 : precision);
        break;
    default:
        r = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::fixed, precision);
        break;
    }
    // to_chars reports too little room in buf through ec; the field then shows "?" instead of part
    // of a number.
    if (r.ec != std::errc()) {
        body = u"?";
    } else {
        if (upper)
            for (char* q = buf; q != r.ptr; ++q)
                *q = static_cast<char>(std::toupper(static_cast<unsigned char>(*q)));
        widen(body, buf, r.ptr);
    }
    if (s.alt && body.find(u'.') == std::u16string::npos && (s.conv == u'f' || s.conv == u'F'))
        body += u'.';
    emit(out, s, prefix, body, true);
}

} // namespace

// Expands a printf-style format. Arguments are taken from left to right, including those for '*';
// surplus ones are ignored, and missing ones print as zero or empty text. The stored type of an
// argument decides how it is read, the conversion letter how it is shown, so "%d" of 3.9 prints 3.
std::u16string CString::FormatList(std::u16string_view f, const FormatArg* args, size_t count)
{
    std::u16string out;
    out.reserve(f.size() + 16);
    size_t next = 0;
    auto take = [&]() -> const FormatArg::Value* {
        if (next >= count)
            return nullptr;
        return &args[next++].value();
    };
    for (size_t i = 0; i < f.size(); ++i) {
        const char16_t ch = f[i];
        if (ch != u'%') {
            out += ch;
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Spec s;
        size_t j = i + 1;
        // Flags may come in any order and repeat. A '0' here is a flag, so in "%05d" the width is
        // 5.
        for (; j < f.size(); ++j) {
            const char16_t c = f[j];
            if (c == u'-')
                s.left = true;
            else if (c == u'+')
                s.plus = true;
            else if (c == u' ')
                s.space = true;
            else if (c == u'#')
                s.alt = true;
            else if (c == u'0')
                s.zero = true;
            else
                break;
        }
        if (j < f.size() && f[j] == u'*') {
            const auto* v = take();
            int w = v ? static_cast<int>(as_signed(*v)) : 0;
            // A negative width from an argument means left alignment, as in C: "%*d" with -6 and
            // 42 gives "42" and four spaces.
            if (w < 0) {
                s.left = true;
                w = -w;
            }
            s.width = w;
            ++j;
        } else {
            while (j < f.size() && f[j] >= u'0' && f[j] <= u'9')
                s.width = std::min(s.width * 10 + (f[j++] - u'0'), 4096);
        }
        if (j < f.size() && f[j] == u'.') {
            ++j;
            // A point with no digits after it means precision 0.
            s.precision = 0;
            if (j < f.size() && f[j] == u'*') {
                const auto* v = take();
                s.precision = v ? static_cast<int>(as_signed(*v)) : 0;
                // A negative precision from an argument counts as none given.
                if (s.precision < 0)
                    s.precision = -1;
                ++j;
            } else {
                while (j < f.size() && f[j] >= u'0' && f[j] <= u'9')
                    s.precision = std::min(s.precision * 10 + (f[j++] - u'0'), 350);
            }
        }
        // Length modifiers: the argument already carries its type.
        while (j < f.size() && (f[j] == u'h' || f[j] == u'l' || f[j] == u'L' || f[j] == u'q' || f[j] == u'j' ||
                                f[j] == u'z' || f[j] == u't' || f[j] == u'w'))
            ++j;
        // "I64" is the length prefix of Microsoft's runtime, as in "%I64d"; it is skipped like the
        // others.
        if (j + 2 < f.size() && f[j] == u'I' && f[j + 1] == u'6' && f[j + 2] == u'4')
            j += 3;
        // The format ended inside a conversion: the text from its '%' on is copied, so "50%" stays
        // "50%".
        if (j >= f.size()) {
            out.append(f.substr(i));
            break;
        }
        s.conv = f[j];
        const FormatArg::Value* v = nullptr;
        switch (s.conv) {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
        case u'p':
            v = take();
            format_integer(out, s, v ? *v : FormatArg::Value(std::int64_t{0}));
            break;
        case u'c':
        case u'C': {
            v = take();
            // Gives one UTF-16 unit; a missing or text argument gives the NUL character, which is
            // written too.
            const char16_t c = v ? static_cast<char16_t>(as_signed(*v)) : u'\0';
            emit(out, s, u"", std::u16string_view(&c, 1), false);
            break;
        }
        case u's':
        case u'S': {
            v = take();
            std::u16string_view t = v ? as_text(*v) : std::u16string_view();
            // The precision is a maximum number of units: "%.3s" of "abcdef" gives "abc".
            if (s.precision >= 0 && static_cast<size_t>(s.precision) < t.size())
                t = t.substr(0, static_cast<size_t>(s.precision));
            emit(out, s, u"", t, false);
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            v = take();
            format_float(out, s, v ? as_double(*v) : 0.0);
            break;
        // Takes no argument for the unknown letter itself, though a '*' before it has already used
        // one.
        default:
            // Unknown conversion: copied as it stands.
            out.append(f.substr(i, j - i + 1));
            break;
        }
        // Leaves i on the conversion letter; the loop's own ++i then moves past it.
        i = j;
    }
    return out;
}
