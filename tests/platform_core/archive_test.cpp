/*
 * Pins down the byte format that CArchive produces and accepts, over both CMemFile and a disk
 * CFile. Most tests either store values and compare the raw bytes, or feed hand-written bytes to a
 * loading archive and check the values and that nothing is left over. The helpers at the top build
 * both sides: stored() captures what an archive writes, while le16, le32, cat and utf16le assemble
 * the expected bytes without going through CArchive. The later tests cover failures, reported as
 * CArchiveException with a cause, and the order of flush, seek and close needed when archives take
 * turns on one file.
 */
#include "platform/core/archive.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs write on a storing archive and returns the bytes. The inner scope ends the archive before
// Detach takes the buffer out of the file, so the archive never outlives the contents it wrote to.
template <typename Fn>
Bytes stored(Fn write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // Must come before Detach: bytes still held by the archive would otherwise be absent from
        // the result.
        ar.Close();
    }
    return file.Detach();
}

// Keeps only the low 16 bits, low byte first: le16(3) gives 03 00.
Bytes le16(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A text of n units whose bytes are easy to predict: 'a', 'b', ... 'z', 'a'...
CString sample_text(int n)
{
    std::u16string s(static_cast<size_t>(n), u'a');
    // The letter repeats every 26 units, so a text shifted by a few units does not compare equal.
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = static_cast<char16_t>(u'a' + i % 26);
    return CString(std::move(s));
}

Bytes utf16le(const CString& s)
{
    Bytes out;
    // Works on UTF-16 units, not characters: a surrogate pair comes out as two units, four bytes.
    for (char16_t u : s.view()) {
        out.push_back(static_cast<std::uint8_t>(u));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

} // namespace

TEST(Archive, NumbersAreLittleEndianIeee)
{
    const Bytes bytes = stored([](CArchive& ar) {
        // The type of each operand sets its width in the file, hence the explicit casts: short(-2)
        // takes two bytes where a plain -2 would take four.
        ar << BYTE(0xAB) << WORD(0x1234) << DWORD(0x89ABCDEFu) << short(-2) << int(-1000000) << std::int64_t(-3)
           << std::uint64_t(0x0102030405060708ull) << 1.5f << -2.0 << true << false;
    });
    const Bytes expected = {
        0xAB,                                            // BYTE
        0x34, 0x12,                                      // WORD
        0xEF, 0xCD, 0xAB, 0x89,                          // DWORD
        0xFE, 0xFF,                                      // short -2
        0xC0, 0xBD, 0xF0, 0xFF,                          // int -1000000
        0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64 -3
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // uint64
        0x00, 0x00, 0xC0, 0x3F,                          // 1.5f
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0,  // -2.0
        0x01, 0x00,                                      // bools
    };
    EXPECT_EQ(bytes, expected);

    // Reads the same 43 bytes back with the same types in the same order. The stream carries no
    // type tags here, so one wrong width would shift every later value.
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    BYTE b;
    WORD w;
    DWORD d;
    short s;
    int i;
    std::int64_t l;
    std::uint64_t u;
    float f;
    double x;
    bool t, n;
    ar >> b >> w >> d >> s >> i >> l >> u >> f >> x >> t >> n;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, -1000000);
    EXPECT_EQ(l, -3);
    EXPECT_EQ(u, 0x0102030405060708ull);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(x, -2.0);
    EXPECT_TRUE(t);
    EXPECT_FALSE(n);
    EXPECT_EQ(ar.bytes_left(), 0u);
}

TEST(Archive, AnyNonZeroByteReadsAsTrue)
{
    // Storing a bool gives 0 or 1, but loading has to accept other bytes too, such as 0x02 and
    // 0xFF.
    CMemFile file(Bytes{0x00, 0x01, 0x02, 0xFF});
    CArchive ar(&file, CArchive::load);
    bool v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    EXPECT_FALSE(v[0]);
    EXPECT_TRUE(v[1]);
    EXPECT_TRUE(v[2]);
    EXPECT_TRUE(v[3]);
}

TEST(Archive, StringLengthPrefixes)
{
    struct Case {
        int length;
        Bytes prefix;
    };
    // FF FE FF announces UTF-16, then comes the length in units. Up to 254 it fits one byte; 255
    // needs the escape FF and a word (FF 00); from 65534 on, FF FF FF is followed by a dword. So
    // 65534 (0xFFFE) already takes the dword form, because that word after an FF is the UTF-16
    // marker itself.
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {1, {0xFF, 0xFE, 0xFF, 0x01}},
        {17, {0xFF, 0xFE, 0xFF, 0x11}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {65536, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text = sample_text(c.length);
        const Bytes bytes = stored([&](CArchive& ar) { ar << text; });
        // The prefix counts units while the text takes two bytes each: length 17 is followed by 34
        // bytes.
        EXPECT_EQ(bytes, cat({c.prefix, utf16le(text)}));

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(ar.bytes_left(), 0u);
    }
}

TEST(Archive, ReadsEveryStringForm)
{
    struct Case {
        const char* name;
        Bytes bytes;
        CString expected;
    };
    // Loading accepts more than storing writes: 8-bit texts without the marker, and length fields
    // wider than the text needs. In the Windows-1252 case 0x80 and 0x9C become U+20AC and U+0153,
    // so bytes are not simply widened. The surrogate pair has length 2 for one character.
    const Case cases[] = {
        {"8-bit, byte length", {0x03, 'a', 'b', 'c'}, u"abc"},
        {"8-bit, Windows-1252", {0x03, 0xE9, 0x80, 0x9C}, u"\u00E9\u20AC\u0153"},
        {"8-bit, word length", cat({{0xFF}, le16(3), {'x', 'y', 'z'}}), u"xyz"},
        {"8-bit, dword length", cat({{0xFF, 0xFF, 0xFF}, le32(2), {'o', 'k'}}), u"ok"},
        {"UTF-16, word length for a short text", cat({{0xFF, 0xFE, 0xFF, 0xFF}, le16(2), {'h', 0, 'i', 0}}), u"hi"},
        {"UTF-16, dword length for a short text", cat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}, le32(1), {0xAC, 0x20}}),
         u"\u20AC"},
        {"UTF-16, surrogate pair", {0xFF, 0xFE, 0xFF, 0x02, 0x3D, 0xD8, 0x00, 0xDE}, u"\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        CString s;
        ar >> s;
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(ar.bytes_left(), 0u);
    }
}

TEST(Archive, DamagedInputRaisesInsteadOfAllocating)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int cause;
    };
    // Each input promises more than it holds. "text cut" announces 3 units, 6 bytes, and has 3. In
    // "huge dword length" the dword is 0x7FFFFFFF units; in the 64-bit case a dword of all FF
    // leads on to an eight-byte length of 0x8000000000000000. The length has to be checked against
    // the bytes left before memory is reserved for it.
    const Case cases[] = {
        {"empty", {}, CArchiveException::endOfFile},
        {"marker cut", {0xFF, 0xFE}, CArchiveException::endOfFile},
        {"text cut", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 'b'}, CArchiveException::endOfFile},
        {"8-bit text cut", {0x05, 'a', 'b'}, CArchiveException::endOfFile},
        {"huge dword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, CArchiveException::endOfFile},
        {"huge 64-bit length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemFile file(c.bytes);
        CArchive ar(&file, CArchive::load);
        CString s;
        try {
            ar >> s;
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(Archive, TruncatedRecordRaisesEndOfFile)
{
    const Bytes entier = stored([](CArchive& ar) { ar << 7 << CString(u"name") << 2.5; });
    // Guards the end() - 3 below, which would be invalid on a shorter buffer.
    ASSERT_GT(entier.size(), 3u);
    // The record is 4 bytes of int, 4 + 8 of string and 8 of double. Dropping 3 of the 24 leaves
    // the double with 5 bytes, so only the last read may fail.
    Bytes bytes(entier.begin(), entier.end() - 3);
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    int i;
    CString s;
    double d;
    ar >> i >> s;
    EXPECT_EQ(s, u"name");
    try {
        ar >> d;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Archive, CountsAreCheckedAgainstTheBytesLeft)
{
    CMemFile file(Bytes(100, 0));
    CArchive ar(&file, CArchive::load);
    // 25 items of 4 bytes fill the 100 bytes exactly, which is still allowed. Zero items pass
    // whatever their size.
    EXPECT_NO_THROW(ar.check_count(25, 4));
    EXPECT_NO_THROW(ar.check_count(0, 1000));
    struct Case {
        std::int64_t count;
        std::uint64_t size;
        int cause;
    };
    // 26 * 4 = 104 is just over the limit. A negative count is a bad index rather than a short
    // file. The maximum count times 8 does not fit in 64 bits, so the check must not rely on a
    // wrapped product.
    const Case cases[] = {
        {26, 4, CArchiveException::endOfFile},
        {-1, 4, CArchiveException::badIndex},
        {std::numeric_limits<std::int64_t>::max(), 8, CArchiveException::endOfFile},
        {1, std::numeric_limits<std::uint64_t>::max(), CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        try {
            ar.check_count(c.count, c.size);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

TEST(Archive, WrongDirectionIsRefused)
{
    CMemFile file;
    CArchive store(&file, CArchive::store);
    int v = 0;
    try {
        store >> v;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // Ends the storing archive before a loading one is put on the same file.
    store.Abort();

    CArchive load(&file, CArchive::load);
    try {
        load << 1;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
}

// The documents remember where a field lies (after a flush) and later write
// over it in place, then append at the end.
TEST(Archive, FlushGivesExactFilePositionsForRewritingInPlace)
{
    CMemFile file;
    std::uint64_t count_position = 0;
    {
        CArchive ar(&file, CArchive::store);
        ar << CString(u"header");
        // Without the flush the file position could lag behind what was stored. Here it is 16: a
        // 4-byte prefix and 6 units of two bytes.
        ar.Flush();
        count_position = file.GetPosition();
        ar << 1 << CString(u"first");
        ar.Close();
    }
    {
        CArchive ar(&file, CArchive::load);
        file.SeekToBegin();
        CString header;
        ar >> header;
        // On a loading archive, Flush puts the file position back at the first unread byte, even
        // if the archive had read ahead.
        ar.Flush();
        EXPECT_EQ(file.GetPosition(), count_position);
    }
    file.Seek(static_cast<std::int64_t>(count_position), CFile::begin);
    {
        CArchive ar(&file, CArchive::store);
        // An int takes 4 bytes whatever its value, so this replaces bytes 16 to 19 and leaves
        // "first", which starts at 20, intact.
        ar << 2;
        ar.Close();
    }
    // The file stands just after the count at this point; without this seek "second" would
    // overwrite "first".
    file.SeekToEnd();
    {
        CArchive ar(&file, CArchive::store);
        ar << CString(u"second");
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CString header, first, second;
    int count = 0;
    ar >> header >> count >> first >> second;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(second, u"second");
}

TEST(Archive, LargeRawBlocksRoundTripThroughADiskFile)
{
    const TempFolder dir;
    const CString path = CString::FromUtf8((dir / "blocks.dat").string());
    Bytes block(10000);
    // The cast keeps the low 8 bits; 7 is odd, so the pattern goes through all 256 values before
    // repeating.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7);
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << 3;
        ar.Write(block.data(), static_cast<UINT>(block.size()));
        ar << sample_text(5000);
        // The archive closes first, since it still needs an open file to write what it holds.
        ar.Close();
        file.Close();
    }
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    CArchive ar(&file, CArchive::load);
    int three = 0;
    ar >> three;
    Bytes back(block.size());
    // The block has no length prefix in the file, so the reader must know its size beforehand.
    ar.read_exact(back.data(), static_cast<UINT>(back.size()));
    CString text;
    ar >> text;
    EXPECT_EQ(three, 3);
    EXPECT_EQ(back, block);
    EXPECT_EQ(text, sample_text(5000));
    EXPECT_EQ(ar.bytes_left(), 0u);
}

TEST(Archive, NarrowLiteralsAreStoredAsText)
{
    // A narrow literal must not decay to a bool.
    const Bytes bytes = stored([](CArchive& ar) { ar << "\xC3\xA9"; });
    // The two UTF-8 bytes become the single unit U+00E9, so the length is 1. Taken as a bool, the
    // literal would have given one byte, 01.
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00}));
}
