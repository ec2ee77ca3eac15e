/*
 * Turns bytes of a Windows code page into UTF-16 and back, and tests whether bytes are well-formed
 * UTF-8. A code page number is first resolved, then takes one of three paths: the UTF-8 functions
 * of cstring, an iconv descriptor opened for that call, or a built-in Windows-1252 table. The
 * table path is also the fallback when iconv cannot open the code page, which the iconv helpers
 * report through their ok argument. No state is kept between calls.
 */
#include "platform/core/codepage.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include <iconv.h>

namespace {

// Indexed by byte minus 0x80 when decoding and searched the other way when encoding. The five
// bytes without a character hold their own value, such as 0x81 at index 1, so they survive a
// decode and encode unchanged.
constexpr char16_t high_1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives -1 for a unit that has no byte. The table is searched for what does not map to itself:
// U+2019 sits at index 18 and gives 0x80 + 18 = 0x92.
int utf16_to_1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (high_1252[i] == c)
            return 0x80 + i;
    return -1;
}

std::string iconv_name(unsigned codepage)
{
    // Code pages whose Windows number iconv does not know as "CP<number>".
    if (codepage == 28605)
        return "ISO-8859-15";
    char name[32];
    std::snprintf(name, sizeof name, "CP%u", codepage);
    return name;
}

// iconv descriptors are not shareable between threads; each conversion opens
// its own (cheap next to the file work around it).
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time in its destructor.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open signals failure with the value -1, not with a null pointer.
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// When iconv cannot open the code page, ok becomes false and the result is empty; the flag lets
// the caller tell this from empty input.
std::u16string decode_iconv(std::string_view bytes, unsigned codepage, bool& ok)
{
    // Naming the byte order keeps iconv from writing a byte order mark and matches the
    // low-byte-first assembly below.
    Converter cv("UTF-16LE", iconv_name(codepage).c_str());
    ok = cv.ok();
    std::u16string out;
    if (!ok)
        return out;
    // iconv takes a pointer to non-const input, hence the copy.
    std::string buffer(bytes);
    char* in = buffer.data();
    size_t in_left = buffer.size();
    std::array<char, 4096> chunk;
    while (in_left > 0) {
        char* o = chunk.data();
        size_t o_left = chunk.size();
        const size_t r = iconv(cv.get(), &in, &in_left, &o, &o_left);
        const size_t produced = chunk.size() - o_left;
        for (size_t i = 0; i + 1 < produced; i += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>(chunk[i]) | (static_cast<unsigned char>(chunk[i + 1]) << 8));
        if (r == static_cast<size_t>(-1)) {
            // A full chunk is no failure: in and in_left already stand past the converted part, so
            // the loop goes on with an emptied chunk.
            if (errno == E2BIG)
                continue;
            // An invalid or incomplete sequence: one replacement, go on.
            out += u'\uFFFD';
            // iconv stops at the start of the bad sequence; stepping over one byte makes sure the
            // loop ends.
            ++in;
            --in_left;
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string encode_iconv(std::u16string_view text, unsigned codepage, bool* lossy, char replacement, bool& ok)
{
    Converter cv(iconv_name(codepage).c_str(), "UTF-16LE");
    ok = cv.ok();
    std::string out;
    if (!ok)
        return out;
    std::string buffer;
    buffer.reserve(text.size() * 2);
    for (char16_t u : text) {
        // Low byte first whatever the byte order of the host, as "UTF-16LE" requires.
        buffer += static_cast<char>(u & 0xFF);
        buffer += static_cast<char>(u >> 8);
    }
    char* in = buffer.data();
    size_t in_left = buffer.size();
    std::array<char, 4096> chunk;
    while (in_left > 0) {
        char* o = chunk.data();
        size_t o_left = chunk.size();
        const size_t r = iconv(cv.get(), &in, &in_left, &o, &o_left);
        // Appended before the error check, because iconv may have converted text ahead of the
        // character it stopped at.
        out.append(chunk.data(), chunk.size() - o_left);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // A character the code page lacks (or a lone surrogate): skip
            // the unit, or the pair, and put the default in its place.
            size_t skip = 2;
            // The second unit is read only when four bytes remain. D83D DE00 is skipped as one
            // character and gives one replacement, while a lone D83D skips two bytes.
            if (in_left >= 4) {
                const unsigned u = static_cast<unsigned char>(in[0]) | (static_cast<unsigned char>(in[1]) << 8);
                const unsigned v = static_cast<unsigned char>(in[2]) | (static_cast<unsigned char>(in[3]) << 8);
                if (u >= 0xD800 && u <= 0xDBFF && v >= 0xDC00 && v <= 0xDFFF)
                    skip = 4;
            }
            skip = std::min(skip, in_left);
            in += skip;
            in_left -= skip;
            out += replacement ? replacement : '?';
            if (lossy)
                *lossy = true;
            iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Flush any shift state.
    char* o = chunk.data();
    size_t o_left = chunk.size();
    iconv(cv.get(), nullptr, nullptr, &o, &o_left);
    out.append(chunk.data(), chunk.size() - o_left);
    return out;
}

} // namespace

char16_t windows_1252_to_utf16(unsigned char byte) noexcept
{
    return byte >= 0x80 && byte < 0xA0 ? high_1252[byte - 0x80] : static_cast<char16_t>(byte);
}

unsigned resolve_codepage(unsigned codepage)
{
    return codepage == CP_ACP || codepage == CP_OEMCP ? codepage_windows_1252 : codepage;
}

bool codepage_supported(unsigned codepage)
{
    codepage = resolve_codepage(codepage);
    if (codepage == codepage_windows_1252 || codepage == CP_UTF8)
        return true;
    // Opening a descriptor is the whole test; it is closed again on return.
    Converter cv("UTF-16LE", iconv_name(codepage).c_str());
    return cv.ok();
}

std::u16string decode_codepage(std::string_view bytes, unsigned codepage)
{
    codepage = resolve_codepage(codepage);
    if (codepage == CP_UTF8)
        return utf8_to_utf16(bytes);
    if (codepage != codepage_windows_1252) {
        bool ok = false;
        std::u16string out = decode_iconv(bytes, codepage, ok);
        if (ok)
            return out;
    }
    // Reached for Windows-1252 itself and for code pages iconv refused. One byte gives one unit,
    // so the reserve is exact.
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out += windows_1252_to_utf16(static_cast<unsigned char>(b));
    return out;
}

std::string encode_codepage(std::u16string_view text, unsigned codepage, bool* lossy, char replacement)
{
    codepage = resolve_codepage(codepage);
    if (codepage == CP_UTF8)
        return utf16_to_utf8(text);
    if (codepage != codepage_windows_1252) {
        bool ok = false;
        std::string out = encode_iconv(text, codepage, lossy, replacement, ok);
        if (ok)
            return out;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int b = utf16_to_1252(text[i]);
        // Zero is a valid result (the NUL character), so only negative values mean "no byte".
        if (b >= 0) {
            out += static_cast<char>(b);
            continue;
        }
        // A surrogate pair is one character: one default for both units.
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        out += replacement ? replacement : '?';
        if (lossy)
            *lossy = true;
    }
    return out;
}

// Empty input and plain ASCII count as valid.
bool is_valid_utf8(std::string_view bytes) noexcept
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // input fails here.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs each length, indexed by len. E0 80 AF decodes to 0x2F,
        // below the 0x800 for three bytes, and is refused as overlong.
        static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}
