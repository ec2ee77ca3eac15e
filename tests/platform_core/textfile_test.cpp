/*
 * Checks that text survives the trip between bytes and UTF-16 strings through the line reader, the
 * buffered writer and the code page converters. Most cases run in memory: read_lines collects what
 * a reader finds in given bytes, and written collects what a writer produces, so both directions
 * are compared byte for byte. The remaining tests use a real folder or an impossible path to cover
 * opening, closing and an interrupted write. The encoding is never told to the reader; it comes
 * from the mark at the start of the data, and data without a mark is read as ANSI.
 */
#include "platform/core/textfile.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// The encoding is asked for before the first ReadLine, so it must be known once the reader is
// constructed.
std::vector<CString> read_lines(const Bytes& bytes, int* encoding = nullptr)
{
    CMemFile file(bytes);
    CTextFileRead reader(&file);
    if (encoding)
        *encoding = reader.GetEncoding();
    std::vector<CString> lines;
    CString line;
    while (reader.ReadLine(line))
        lines.push_back(line);
    // ReadLine returning false has to mean the end of the data; a reader that gave up in the
    // middle would fail here.
    EXPECT_TRUE(reader.IsEof());
    return lines;
}

// Runs `write` on a writer over a memory file and returns the bytes. The inner block matters: the
// writer holds text in a buffer, and its destructor must flush it before Detach takes the content.
template <typename Fn>
Bytes written(int encoding, Fn write)
{
    CMemFile file;
    {
        CTextFileWrite writer(&file, encoding);
        write(writer);
    }
    return file.Detach();
}

} // namespace

TEST(TextFileRead, LinesAndEncodings)
{
    // `bytes` is a std::string so that UTF-16 rows can hold zero bytes. Those rows give the length
    // explicitly, since construction from a plain literal would stop at the first zero.
    struct Case {
        const char* name;
        std::string bytes;
        int encoding;
        std::vector<CString> lines;
    };
    // A line end separates lines, so "a\r\nb\r\n" gives a third, empty line, and an empty file
    // still gives one empty line. CR LF counts as one end, LF CR as two. A malformed UTF-8
    // sequence becomes a single U+FFFD: F4 90 80 80 would decode to 110000 hex, past the last code
    // point 10FFFF, and its four bytes are replaced together. Literals are split after some \x
    // escapes because a following letter such as "a" or "b" would be read as another hex digit.
    const Case cases[] = {
        {"empty file", "", CTextFileBase::ANSI, {u""}},
        {"only a UTF-8 mark", "\xEF\xBB\xBF", CTextFileBase::UTF8, {u""}},
        {"only a UTF-16LE mark", "\xFF\xFE", CTextFileBase::UTF16_LE, {u""}},
        {"last line ended", "a\r\nb\r\n", CTextFileBase::ANSI, {u"a", u"b", u""}},
        {"last line not ended", "a\r\nb", CTextFileBase::ANSI, {u"a", u"b"}},
        {"LF then CR ends two lines", "a\n\rb", CTextFileBase::ANSI, {u"a", u"", u"b"}},
        {"CR alone and LF alone", "a\rb\nc", CTextFileBase::ANSI, {u"a", u"b", u"c"}},
        {"empty lines", "\r\n\r\nx", CTextFileBase::ANSI, {u"", u"", u"x"}},
        {"broken UTF-8 mark is ANSI", "\xEF\xBB" "A", CTextFileBase::ANSI, {u"\u00EF\u00BB" "A"}},
        {"ANSI in Windows-1252", "caf\xE9 \x80", CTextFileBase::ANSI, {u"caf\u00E9 \u20AC"}},
        {"UTF-16LE", std::string("\xFF\xFE" "A\0\r\0\n\0\xAC\x20", 10), CTextFileBase::UTF16_LE, {u"A", u"\u20AC"}},
        {"UTF-16BE", std::string("\xFE\xFF\0A\0\n\x20\xAC", 8), CTextFileBase::UTF16_BE, {u"A", u"\u20AC"}},
        {"UTF-8 two and three bytes", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC", CTextFileBase::UTF8, {u"\u00E9\u20AC"}},
        {"UTF-8 four bytes", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", CTextFileBase::UTF8, {u"\U0001F600!"}},
        {"UTF-8 stray continuation", "\xEF\xBB\xBF" "a\x80" "b", CTextFileBase::UTF8, {u"a\uFFFDb"}},
        {"UTF-8 five-bit lead", "\xEF\xBB\xBF\xF8" "b", CTextFileBase::UTF8, {u"\uFFFDb"}},
        {"UTF-8 four bytes out of range", "\xEF\xBB\xBF\xF4\x90\x80\x80" "b", CTextFileBase::UTF8, {u"\uFFFDb"}},
        {"UTF-8 without mark is ANSI", "\xC3\xA9", CTextFileBase::ANSI, {u"\u00C3\u00A9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int encoding = -1;
        EXPECT_EQ(read_lines(bytes_of(c.bytes), &encoding), c.lines);
        EXPECT_EQ(encoding, c.encoding);
    }
}

TEST(TextFileRead, LongLinesAcrossBuffers)
{
    // Lines longer than the 1023-character blocks and the 1024-byte buffer,
    // and a CR LF split across two buffer fills.
    for (int length : {1022, 1023, 1024, 2048, 3000}) {
        SCOPED_TRACE(length);
        const std::string a(static_cast<size_t>(length), 'a');
        const std::vector<CString> lines = read_lines(bytes_of(a + "\r\nb"));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].GetLength(), length);
        EXPECT_EQ(lines[1], u"b");
    }
    std::string utf16 = "\xFF\xFE";
    // Each character is the pair E9 00, appended with its length so that the zero is kept. 2048 of
    // them make 4096 bytes after the mark with no line end, hence one line spanning several
    // buffers.
    for (int i = 0; i < 2048; ++i)
        utf16 += std::string("\xE9\0", 2);
    const std::vector<CString> lines = read_lines(bytes_of(utf16));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], CString(u'\u00E9', 2048));
}

TEST(TextFileRead, NarrowAndWholeFileForms)
{
    CMemFile file(bytes_of("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xE2\x82\xAC\r\n\xCE\xA9"));
    // The std::string form of ReadLine converts each line from the file's encoding to the code
    // page, so the UTF-8 euro sign E2 82 AC comes out as the single byte 80.
    CTextFileRead reader(&file);
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "caf\xE9");  // into the code page
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "\x80");
    EXPECT_FALSE(reader.IsDefaultCharUsed());
    // Must come before the line with the omega is read, since the replacement is made during that
    // conversion.
    reader.SetDefaultChar('#');
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "#");        // omega is not in Windows-1252
    EXPECT_TRUE(reader.IsDefaultCharUsed());

    CMemFile again(bytes_of("one\ntwo\nthree"));
    CTextFileRead whole(&again);
    CString text;
    // The separator passed in takes the place of the file's own line ends: three lines are joined
    // by two bars.
    EXPECT_TRUE(whole.Read(text, u"|"));
    EXPECT_EQ(text, u"one|two|three");
}

TEST(TextFileRead, MissingFileReadsNothing)
{
    // A file that cannot be opened does not throw. The reader counts as being at its end, so a
    // ReadLine loop stops at once.
    CTextFileRead reader(CString(u"/nonexistent/zent/file.txt"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.IsEof());
    CString line;
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_FALSE(reader.Read(line));
}

TEST(TextFileWrite, BytesOfEachEncoding)
{
    struct Case {
        const char* name;
        int encoding;
        CString text;
        std::string bytes;
    };
    // WriteEndl writes CR LF in the target encoding, four bytes in UTF-16 and two elsewhere. Each
    // lone surrogate becomes U+FFFD, EF BF BD in UTF-8, while a valid pair stays one character: in
    // ANSI, omega and the emoji give two question marks, not three.
    const Case cases[] = {
        {"UTF-16LE", CTextFileBase::UTF16_LE, u"AB", std::string("\xFF\xFE" "A\0B\0\r\0\n\0", 10)},
        {"UTF-16BE", CTextFileBase::UTF16_BE, u"AB", std::string("\xFE\xFF\0A\0B\0\r\0\n", 10)},
        {"UTF-8", CTextFileBase::UTF8, u"AB", "\xEF\xBB\xBF" "AB\r\n"},
        {"ANSI", CTextFileBase::ANSI, u"AB", "AB\r\n"},
        {"UTF-8 two and three bytes", CTextFileBase::UTF8, u"\u00E9\u20AC", "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\r\n"},
        {"UTF-8 four bytes", CTextFileBase::UTF8, u"\U0001F600", "\xEF\xBB\xBF\xF0\x9F\x98\x80\r\n"},
        {"UTF-8 lone surrogates", CTextFileBase::UTF8, CString(u"\xD83D" "a\xDE00"),
         "\xEF\xBB\xBF\xEF\xBF\xBD" "a\xEF\xBF\xBD\r\n"},
        {"UTF-16LE pair", CTextFileBase::UTF16_LE, u"\U0001F600", std::string("\xFF\xFE\x3D\xD8\x00\xDE\r\0\n\0", 10)},
        {"ANSI Windows-1252", CTextFileBase::ANSI, u"\u00E9\u20AC", "\xE9\x80\r\n"},
        {"ANSI missing character", CTextFileBase::ANSI, u"\u03A9\U0001F600", "??\r\n"},
        {"text ends at a zero unit", CTextFileBase::UTF8, CString(std::u16string(u"ab\0cd", 5)), "\xEF\xBB\xBF" "ab\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes out = written(c.encoding, [&](CTextFileWrite& w) {
            w.WriteString(c.text);
            w.WriteEndl();
        });
        EXPECT_EQ(out, bytes_of(c.bytes));
    }
}

TEST(TextFileWrite, NarrowTextAndDefaultCharacter)
{
    // Narrow text is widened from the code page before it is encoded, so byte E9 becomes the unit
    // E9 00.
    const Bytes utf16 = written(CTextFileBase::UTF16_LE, [](CTextFileWrite& w) { w << "\xE9" << 'x' << u'\u20AC'; });
    EXPECT_EQ(utf16, bytes_of(std::string("\xFF\xFE\xE9\0x\0\xAC\x20", 8)));

    CMemFile file;
    CTextFileWrite w(&file, CTextFileBase::ANSI);
    w.SetDefaultChar('_');
    w.Write(u"a\u03A9");
    EXPECT_TRUE(w.IsDefaultCharUsed());
    w.Write(u"b");
    EXPECT_TRUE(w.IsDefaultCharUsed());  // only ResetDefaultCharUsed clears it
    w.ResetDefaultCharUsed();
    EXPECT_FALSE(w.IsDefaultCharUsed());
    // The bytes may still be in the writer's buffer, so the file is compared only after Close.
    w.Close();
    EXPECT_EQ(file.data(), bytes_of("a_b"));
}

TEST(TextFileWrite, BufferReachesTheFileWhenFullAndAtClose)
{
    CMemFile file;
    CTextFileWrite w(&file, CTextFileBase::ANSI);
    // Exactly fills the buffer, which is not flushed until another byte needs room: the 1025th
    // sends out the first 1024, and Close sends the last one.
    w.Write(std::string(1024, 'x'));
    EXPECT_EQ(file.GetLength(), 0u);
    w.Write('y');
    EXPECT_EQ(file.GetLength(), 1024u);
    w.Close();
    EXPECT_EQ(file.GetLength(), 1025u);
    EXPECT_TRUE(file.IsOpen());  // a caller's file stays open
}

TEST(TextFileWrite, RoundTripThroughDiskKeepsEveryCharacter)
{
    const TempFolder dir;
    const CString path = CString::FromUtf8((dir / "export.csv").string());
    // Holds characters of one to four UTF-8 bytes, the last two needing surrogate pairs in UTF-16.
    // ANSI is left out of the loop because it has no omega or emoji.
    const CString text = u"Caf\u00E9;\u20AC;\u03A9;\U0001F600;\U00010348";
    for (int encoding : {CTextFileBase::UTF8, CTextFileBase::UTF16_LE, CTextFileBase::UTF16_BE}) {
        SCOPED_TRACE(encoding);
        {
            CTextFileWrite w(path, encoding);
            ASSERT_TRUE(w.IsOpen());
            w << text;
            w.WriteEndl();
            w << u"second";
        }  // the destructor flushes and closes
        CTextFileRead r(path);
        EXPECT_EQ(r.GetEncoding(), encoding);
        CString line;
        ASSERT_TRUE(r.ReadLine(line));
        EXPECT_EQ(line, text);
        ASSERT_TRUE(r.ReadLine(line));
        EXPECT_EQ(line, u"second");
        // "second" was written without a line end, so no empty line follows it.
        EXPECT_FALSE(r.ReadLine(line));
    }

    // A writer abandoned by an exception leaves the former file whole.
    try {
        CTextFileWrite w(path, CTextFileBase::UTF8);
        // More than the 1024-byte buffer holds, so the writer has had to flush before the
        // exception; the old file survives only if that output did not go over it.
        w << std::string(5000, 'z');
        throw std::runtime_error("export failed");
    } catch (const std::runtime_error&) {
    }
    // The former content is that of the loop's last pass, in UTF-16BE.
    CTextFileRead r(path);
    CString first;
    ASSERT_TRUE(r.ReadLine(first));
    EXPECT_EQ(first, text);
    r.Close();
}

TEST(TextFileWrite, UnopenedWriterWritesNothing)
{
    CTextFileWrite w(CString(u"/nonexistent/zent/out.txt"), CTextFileBase::UTF8);
    EXPECT_FALSE(w.IsOpen());
    // Fits in the buffer, so the text is still pending when Close finds no file to write to;
    // neither call may throw.
    w << u"short";
    EXPECT_NO_THROW(w.Close());
}

TEST(CodePageConversion, ToAndFromCodePages)
{
    std::string out;
    bool used = false;
    // The last argument is the replacement character, with 0 standing for the default "?". `out`
    // is overwritten by each call, not appended to, and the flag pointer may be null.
    convertit_multi_octets(u"\u00E9t\u00E9", out, 1252, &used, 0);
    EXPECT_EQ(out, "\xE9t\xE9");
    EXPECT_FALSE(used);
    convertit_multi_octets(u"a\u4E2D", out, 1252, &used, 0);
    EXPECT_EQ(out, "a?");
    EXPECT_TRUE(used);
    convertit_multi_octets(u"\u20AC", out, CP_UTF8, nullptr, 0);
    EXPECT_EQ(out, "\xE2\x82\xAC");
    convertit_multi_octets(u"", out, 1252, nullptr, 0);
    EXPECT_EQ(out, "");

    std::u16string wide;
    convertit_caracteres_larges("\x80\x9F", wide, CP_ACP);
    EXPECT_EQ(wide, u"\u20AC\u0178");
    // Code page 1251 is tested only where the system supports it.
    if (codepage_supported(1251)) {
        convertit_caracteres_larges("\xC0", wide, 1251);
        EXPECT_EQ(wide, u"\u0410");
        used = false;
        convertit_multi_octets(u"\u0410\u00E9", out, 1251, &used, '*');
        EXPECT_EQ(out, "\xC0*");
        EXPECT_TRUE(used);
    }
    // Every Windows-1252 byte survives the round trip.
    std::string all;
    // Starts at 1, leaving out the zero byte. The range includes 81, 8D, 8F, 90 and 9D hex, which
    // have no printable character in Windows-1252 and must still come back unchanged.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    convertit_caracteres_larges(all, wide, 1252);
    used = false;
    convertit_multi_octets(wide, out, 1252, &used, 0);
    EXPECT_EQ(out, all);
    EXPECT_FALSE(used);
}
