/*
 * Reads and writes text over a CFile that the object either opened itself or borrowed from the
 * caller. On reading, the byte-order mark settles the encoding once; bytes then pass through the
 * buffer, become UTF-16 units (or stay bytes for ANSI) and are gathered into lines. On writing,
 * units become bytes that wait in the buffer until it overflows or the writer is closed. The
 * character that ended a line and the waiting half of a surrogate pair live in members between
 * calls, so each call depends on the one before.
 */
#include "platform/core/textfile.h"

#include <exception>

// ---------------------------------------------------------------- conversions

void convertit_multi_octets(std::u16string_view text, std::string& out, unsigned codepage, bool* used_default,
                            char default_char)
{
    // Cleared before text is looked at, so text must not be a view into out.
    out.clear();
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string_view::npos)
        text = text.substr(0, zero);
    out = encode_codepage(text, codepage, used_default, default_char);
    const size_t zero_byte = out.find('\0');
    if (zero_byte != std::string::npos)
        out.resize(zero_byte);
}

void convertit_caracteres_larges(std::string_view text, std::u16string& out, unsigned codepage)
{
    out.clear();
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    out = decode_codepage(text, codepage);
    const size_t zero_unit = out.find(u'\0');
    if (zero_unit != std::u16string::npos)
        out.resize(zero_unit);
}

// ---------------------------------------------------------------- base

CTextFileBase::~CTextFileBase()
{
    try {
        // An exception leaving a destructor would end the program, so a failed close is swallowed
        // here; call Close beforehand to learn of it.
        CTextFileBase::Close();
    } catch (...) {
    }
}

bool CTextFileBase::IsOpen() const { return m_file && m_file->IsOpen(); }

void CTextFileBase::Close()
{
    // A borrowed file is left as it is: m_file stays set and IsOpen goes on answering for it.
    if (!m_owned_file)
        return;
    // Ownership moves to a local first: if the file's Close throws, this object already counts as
    // closed and the CFile is still freed.
    std::unique_ptr<CFile> file = std::move(m_owned_file);
    m_file = nullptr;
    if (file->IsOpen())
        file->Close();
}

void CTextFileBase::open_owned(const CString& path, UINT flags)
{
    // As on the original platform the open's outcome is not reported here;
    // IsOpen tells the caller.
    m_owned_file = std::make_unique<CFile>();
    m_owned_file->Open(path, flags);
    // Set even when Open failed, which is why IsOpen asks the file and not just the pointer.
    m_file = m_owned_file.get();
}

// ---------------------------------------------------------------- reader

CTextFileRead::CTextFileRead(const CString& path)
{
    open_owned(path, CFile::modeRead | CFile::shareDenyWrite);
    start();
}

CTextFileRead::CTextFileRead(CFile* file)
{
    m_file = file;
    start();
}

void CTextFileRead::start()
{
    m_first_line = true;
    m_buffer_position = -1;
    m_has_pending = false;
    // A file that is not open starts at its end, so ReadLine returns false before it would touch
    // m_file.
    m_eof = !IsOpen();
    if (IsOpen())
        lit_bom();
}

void CTextFileRead::lit_bom()
{
    const unsigned char b0 = ReadByte();
    const unsigned char b1 = ReadByte();
    if (b0 == 0xFF && b1 == 0xFE) {
        m_encoding = UTF16_LE;
        return;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        m_encoding = UTF16_BE;
        return;
    }
    if (b0 == 0xEF && b1 == 0xBB && ReadByte() == 0xBF) {
        m_encoding = UTF8;
        return;
    }
    m_encoding = ANSI;
    // Without a mark the bytes just read are text and must be read again. Rewind also clears the
    // end flag that a file shorter than two bytes has set, so an empty file still gives one empty
    // line.
    Rewind();
}

void CTextFileRead::Rewind()
{
    m_file->SeekToBegin();
    m_buffer_position = -1;
    m_first_line = true;
    m_eof = false;
    m_has_pending = false;
    m_has_low_surrogate = false;
}

unsigned char CTextFileRead::ReadByte()
{
    // Serves the ANSI reader; in the other encodings ReadChar has taken the pending unit before it
    // asks for bytes.
    if (m_has_pending) {
        m_has_pending = false;
        return static_cast<unsigned char>(m_pending);
    }
    // -1 means nothing loaded and 1023 is the last index of a full block: both call for a refill.
    // A shorter block ends in the branch below: with 10 bytes loaded, stepping to position 10 sets
    // m_eof. The 0 returned at the end looks like a zero byte, so callers must test m_eof.
    if (m_buffer_position == -1 || m_buffer_position == 1023) {
        m_buffer_count = static_cast<int>(m_file->Read(m_buffer, sizeof m_buffer));
        if (m_buffer_count == 0) {
            m_eof = true;
            return 0;
        }
        m_buffer_position = 0;
    } else if (++m_buffer_position >= m_buffer_count) {
        m_eof = true;
        return 0;
    }
    return m_buffer[m_buffer_position];
}

char16_t CTextFileRead::ReadChar()
{
    if (m_has_pending) {
        m_has_pending = false;
        return m_pending;
    }
    if (m_has_low_surrogate) {
        m_has_low_surrogate = false;
        return m_low_surrogate;
    }
    if (m_encoding == UTF8) {
        const unsigned lead = ReadByte();
        if (lead < 0x80)
            return static_cast<char16_t>(lead);
        if ((lead & 0xE0) == 0xC0) {
            const unsigned b1 = ReadByte();
            return static_cast<char16_t>(((lead & 0x1F) << 6) | (b1 & 0x3F));
        }
        if ((lead & 0xF0) == 0xE0) {
            const unsigned b1 = ReadByte();
            const unsigned b2 = ReadByte();
            // The cast drops the marker bits of the lead: E2 82 AC gives 0xE2000, cut to 0x2000,
            // then 0x80 and 0x2C, which makes U+20AC.
            return static_cast<char16_t>((lead << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
        }
        if ((lead & 0xF8) == 0xF0) {
            // Four bytes: a character beyond U+FFFF, given as a surrogate pair.
            const unsigned b1 = ReadByte();
            const unsigned b2 = ReadByte();
            const unsigned b3 = ReadByte();
            const char32_t cp = ((lead & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
            // The lower bound rejects overlong forms: F0 80 80 80 would decode to 0.
            if (cp < 0x10000 || cp > 0x10FFFF)
                return u'\uFFFD';
            // U+1F600 less 0x10000 is 0xF600: the low ten bits give DE00, kept for the next call,
            // and the high ones D83D, returned now.
            m_low_surrogate = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            m_has_low_surrogate = true;
            return static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        }
        return u'\uFFFD';  // a continuation byte, or a lead of five bits or more
    }
    // Two statements, because the order of two calls inside one expression is not fixed. An odd
    // last byte sets m_eof, and read_wide_line then drops the half unit.
    const unsigned first = ReadByte();
    const unsigned second = ReadByte();
    return static_cast<char16_t>(m_encoding == UTF16_BE ? (first << 8) | second : first | (second << 8));
}

bool CTextFileRead::read_ansi_line(std::string& line)
{
    if (m_eof)
        return false;
    char c = static_cast<char>(ReadByte());
    if (m_first_line) {
        m_first_line = false;
    } else {
        // Here c is the character that ended the previous line. CR LF is skipped as one line end,
        // but of LF LF just the first is skipped, so the second yields an empty line.
        if (c == '\r')
            c = static_cast<char>(ReadByte());
        if (c == '\n')
            c = static_cast<char>(ReadByte());
    }
    line.clear();
    char block[1024];
    int stored = 0;
    while (c != '\r' && c != '\n' && !m_eof) {
        block[stored++] = c;
        if (stored == 1023) {
            line.append(block, static_cast<size_t>(stored));
            stored = 0;
        }
        c = static_cast<char>(ReadByte());
    }
    line.append(block, static_cast<size_t>(stored));
    // The line end is kept for the next call, which checks whether an LF follows a CR. If the file
    // stops after a line end, that call reaches the end yet returns true with an empty line; the
    // one after returns false.
    m_pending = static_cast<unsigned char>(c);
    m_has_pending = true;
    return true;
}

bool CTextFileRead::read_wide_line(std::u16string& line)
{
    if (m_eof)
        return false;
    // Same steps as read_ansi_line, on units instead of bytes; a change to the line-end rules
    // belongs in both.
    char16_t c = ReadChar();
    if (m_first_line) {
        m_first_line = false;
    } else {
        if (c == u'\r')
            c = ReadChar();
        if (c == u'\n')
            c = ReadChar();
    }
    line.clear();
    char16_t block[1024];
    int stored = 0;
    while (c != u'\r' && c != u'\n' && !m_eof) {
        block[stored++] = c;
        if (stored == 1023) {
            line.append(block, static_cast<size_t>(stored));
            stored = 0;
        }
        c = ReadChar();
    }
    line.append(block, static_cast<size_t>(stored));
    m_pending = c;
    m_has_pending = true;
    return true;
}

bool CTextFileRead::ReadLine(std::u16string& line)
{
    if (m_encoding != ANSI)
        return read_wide_line(line);
    std::string bytes;
    if (!read_ansi_line(bytes))
        return false;
    convertit_caracteres_larges(bytes, line, m_code_page);
    return true;
}

bool CTextFileRead::ReadLine(CString& line)
{
    std::u16string text;
    if (!ReadLine(text))
        return false;
    line = CString(std::move(text));
    return true;
}

bool CTextFileRead::ReadLine(std::string& line)
{
    // ANSI bytes are handed over unconverted, zero bytes included. The other encodings go through
    // the code page, where a zero unit cuts the line short.
    if (m_encoding == ANSI)
        return read_ansi_line(line);
    std::u16string text;
    if (!read_wide_line(text))
        return false;
    convertit_multi_octets(text, line, m_code_page, &m_default_char_used, m_default_char);
    return true;
}

std::uint64_t CTextFileRead::GetCharCount() const
{
    if (!IsOpen())
        return 0;
    const std::uint64_t length = m_file->GetLength();
    // The mark is counted too, and UTF-8 is counted in bytes, so this is an upper bound on the
    // units to come rather than an exact count.
    return m_encoding == UTF16_BE || m_encoding == UTF16_LE ? length / 2 : length;
}

// The separator goes before each line but the first. The empty line after a final line end
// therefore brings that end back: "a" CR LF is returned whole with the default separator. When the
// file is not open, text keeps its old content.
template <typename Text, typename Separator>
static bool read_all(CTextFileRead& reader, Text& text, const Separator& separator)
{
    if (!reader.IsOpen())
        return false;
    text.clear();
    Text line;
    bool first = true;
    while (reader.ReadLine(line)) {
        if (!first)
            text += separator;
        text += line;
        first = false;
    }
    return true;
}

bool CTextFileRead::Read(std::u16string& text, std::u16string_view separator)
{
    if (IsOpen())
        text.reserve(static_cast<size_t>(GetCharCount() + 2));
    return read_all(*this, text, separator);
}

bool CTextFileRead::Read(std::string& text, std::string_view separator)
{
    return read_all(*this, text, separator);
}

bool CTextFileRead::Read(CString& text, const CString& separator)
{
    std::u16string all;
    if (!Read(all, separator.view()))
        return false;
    text = CString(std::move(all));
    return true;
}

// ---------------------------------------------------------------- writer

CTextFileWrite::CTextFileWrite(const CString& path, int encoding)
{
    m_encoding = encoding;
    m_exceptions_at_start = std::uncaught_exceptions();
    open_owned(path, CFile::modeCreate | CFile::modeWrite);
    WriteBom();
}

CTextFileWrite::CTextFileWrite(CFile* file, int encoding)
{
    m_encoding = encoding;
    m_exceptions_at_start = std::uncaught_exceptions();
    m_file = file;
    WriteBom();
}

CTextFileWrite::~CTextFileWrite()
{
    // The count is compared with the one at construction, not with zero: a writer created while
    // another exception unwinds starts at 1 and, still at 1, closes normally. A borrowed file has
    // no Abort here and is flushed below even during unwinding.
    if (std::uncaught_exceptions() > m_exceptions_at_start && m_owned_file) {
        // Leaving by an exception: the text is incomplete, keep the old file.
        m_owned_file->Abort();
        m_owned_file.reset();
        m_file = nullptr;
        return;
    }
    try {
        Close();
    } catch (...) {
        // Nothing can be reported from a destructor; an explicit Close reports.
    }
}

void CTextFileWrite::Close()
{
    if (IsOpen()) {
        // The waiting surrogate must enter the buffer before the flush, and the flush needs
        // m_file, which the base Close clears for an owned file. A borrowed file must outlive the
        // writer, since the destructor comes through here again.
        finish_surrogate();
        Flush();
    }
    CTextFileBase::Close();
}

void CTextFileWrite::WriteBom()
{
    if (!IsOpen())
        return;
    if (m_encoding == UTF16_BE || m_encoding == UTF16_LE) {
        // Encoded like ordinary text, U+FEFF comes out as FE FF or FF FE, the marks lit_bom looks
        // for.
        encode(0xFEFF);
    } else if (m_encoding == UTF8) {
        PutByte(0xEF);
        PutByte(0xBB);
        PutByte(0xBF);
    }
}

void CTextFileWrite::PutByte(unsigned char byte)
{
    // m_buffer_position is the index of the last byte stored, -1 when empty. A full buffer is sent
    // when the 1025th byte arrives, not before.
    if (m_buffer_position + 1 >= static_cast<int>(sizeof m_buffer))
        Flush();
    m_buffer[++m_buffer_position] = byte;
}

void CTextFileWrite::Flush()
{
    if (m_buffer_position < 0)
        return;
    if (!m_file)
        throw CFileException(CFileException::invalidFile);
    const UINT count = static_cast<UINT>(m_buffer_position + 1);
    // Reset before the write: if Write throws, a later Close does not send the same bytes twice.
    m_buffer_position = -1;
    m_file->Write(m_buffer, count);
}

void CTextFileWrite::encode_code_point(char32_t cp)
{
    if (cp < 0x80) {
        PutByte(static_cast<unsigned char>(cp));
    } else if (cp < 0x800) {
        PutByte(static_cast<unsigned char>(0xC0 | (cp >> 6)));
        PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC gives E2 (2 from the top bits), 82 and AC.
        PutByte(static_cast<unsigned char>(0xE0 | (cp >> 12)));
        PutByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    } else {
        PutByte(static_cast<unsigned char>(0xF0 | (cp >> 18)));
        PutByte(static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F)));
        PutByte(static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F)));
        PutByte(static_cast<unsigned char>(0x80 | (cp & 0x3F)));
    }
}

// A high surrogate with no low one after it cannot be written as UTF-8: it
// becomes U+FFFD, so the file stays well-formed.
void CTextFileWrite::finish_surrogate()
{
    if (m_high_surrogate) {
        m_high_surrogate = 0;
        encode_code_point(0xFFFD);
    }
}

void CTextFileWrite::encode(char16_t u)
{
    if (m_encoding == UTF16_BE) {
        PutByte(static_cast<unsigned char>(u >> 8));
        PutByte(static_cast<unsigned char>(u & 0xFF));
        return;
    }
    if (m_encoding == UTF16_LE) {
        PutByte(static_cast<unsigned char>(u & 0xFF));
        PutByte(static_cast<unsigned char>(u >> 8));
        return;
    }
    // UTF-8, and any other code: a surrogate pair is one 4-byte character.
    if (u >= 0xDC00 && u <= 0xDFFF) {
        if (m_high_surrogate) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The first half may come from an
            // earlier WriteString call, so a pair split between two calls is still joined.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(m_high_surrogate) - 0xD800) << 10) + (u - 0xDC00);
            m_high_surrogate = 0;
            encode_code_point(cp);
        } else {
            encode_code_point(0xFFFD);
        }
        return;
    }
    // A half still waiting has lost its partner; its U+FFFD must come out before the present unit
    // to keep the order.
    finish_surrogate();
    if (u >= 0xD800 && u <= 0xDBFF) {
        m_high_surrogate = u;
        return;
    }
    encode_code_point(u);
}

void CTextFileWrite::WriteString(std::u16string_view text)
{
    // Text ends at its first zero, so writing a single zero character writes nothing.
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string_view::npos)
        text = text.substr(0, zero);
    if (m_encoding == ANSI) {
        std::string bytes;
        convertit_multi_octets(text, bytes, m_code_page, &m_default_char_used, m_default_char);
        for (char b : bytes)
            PutByte(static_cast<unsigned char>(b));
        return;
    }
    for (char16_t u : text)
        encode(u);
}

void CTextFileWrite::WriteNarrow(std::string_view text)
{
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    // Narrow text is taken to be in m_code_page already: an ANSI file receives its bytes
    // unconverted, the other encodings go through UTF-16.
    if (m_encoding == ANSI) {
        for (char b : text)
            PutByte(static_cast<unsigned char>(b));
        return;
    }
    std::u16string wide;
    convertit_caracteres_larges(text, wide, m_code_page);
    for (char16_t u : wide)
        encode(u);
}

void CTextFileWrite::WriteEndl()
{
    if (m_encoding == ANSI) {
        PutByte(0x0D);
        PutByte(0x0A);
        return;
    }
    encode(u'\r');
    encode(u'\n');
}
