#pragma once
// Line-oriented text files. The reader finds the encoding from the byte-order
// mark (none: bytes in a Windows code page) and gives each line as UTF-16;
// the writer writes one of the four encodings with its mark through a
// 1024-byte buffer. Lines end at CR LF, CR or LF; the writer ends them with
// CR LF. Characters beyond U+FFFF travel as proper 4-byte UTF-8 both ways.
//
// "Wide" text is UTF-16 here (CString, std::u16string, char16_t): wchar_t is
// 32-bit on this platform and not the program's text unit.

#include "platform/core/codepage.h"
#include "platform/core/cstring.h"
#include "platform/core/file.h"

#include <memory>
#include <string>

// Converts UTF-16 text (up to its first zero unit) into the code page.
// Characters the code page lacks become default_char (when not 0, else '?')
// and set *used_default when given (it is never cleared here).
void convertit_multi_octets(std::u16string_view text, std::string& out, unsigned codepage, bool* used_default,
                            char default_char);
// Converts code-page bytes (up to the first zero byte) into UTF-16.
void convertit_caracteres_larges(std::string_view text, std::u16string& out, unsigned codepage);

class CTextFileBase {
public:
    enum Encoding : int { ANSI = 0, UTF16_BE = 1, UTF16_LE = 2, UTF8 = 3 };

    CTextFileBase(const CTextFileBase&) = delete;
    CTextFileBase& operator=(const CTextFileBase&) = delete;

    bool IsOpen() const;
    // Closes and deletes a file that this object opened itself; a file the
    // caller passed in is left alone.
    virtual void Close();

    int GetEncoding() const { return m_encoding; }
    unsigned GetCodePage() const { return m_code_page; }
    void SetCodePage(unsigned code_page) { m_code_page = code_page; }
    void SetDefaultChar(char c) { m_default_char = c; }
    bool IsDefaultCharUsed() const { return m_default_char_used; }
    void ResetDefaultCharUsed() { m_default_char_used = false; }

protected:
    CTextFileBase() = default;
    ~CTextFileBase();  // not virtual: readers and writers are used by their own type
    void open_owned(const CString& path, UINT flags);

    int m_encoding = ANSI;
    CFile* m_file = nullptr;
    std::unique_ptr<CFile> m_owned_file;
    bool m_eof = false;
    unsigned char m_buffer[1024] = {};
    int m_buffer_position = -1;
    int m_buffer_count = 0;
    char m_default_char = 0;
    bool m_default_char_used = false;
    unsigned m_code_page = CP_ACP;
};

class CTextFileRead : public CTextFileBase {
public:
    explicit CTextFileRead(const CString& path);
    explicit CTextFileRead(CFile* file);

    bool ReadLine(CString& line);
    bool ReadLine(std::u16string& line);
    bool ReadLine(std::string& line);
    // Every remaining line, with the separator between lines (not after the
    // last); false when the file is not open.
    bool Read(CString& text, const CString& separator = u"\r\n");
    bool Read(std::u16string& text, std::u16string_view separator = u"\r\n");
    bool Read(std::string& text, std::string_view separator = "\r\n");
    bool IsEof() const { return m_eof; }
    // File length in bytes, halved for the UTF-16 encodings.
    std::uint64_t GetCharCount() const;

private:
    void start();
    void lit_bom();
    void Rewind();
    unsigned char ReadByte();
    char16_t ReadChar();
    bool read_ansi_line(std::string& line);
    bool read_wide_line(std::u16string& line);

    bool m_has_pending = false;
    bool m_first_line = true;
    char16_t m_pending = 0;
    // The second half of a character beyond U+FFFF read from UTF-8.
    bool m_has_low_surrogate = false;
    char16_t m_low_surrogate = 0;
};

class CTextFileWrite : public CTextFileBase {
public:
    // Creates or replaces the file; the new contents take the place of the
    // old ones when the writer is closed (or destroyed normally).
    CTextFileWrite(const CString& path, int encoding);
    CTextFileWrite(CFile* file, int encoding);
    // Flushes and closes. A writer destroyed by an exception drops a file it
    // was replacing, so the former file stays whole.
    ~CTextFileWrite();

    void Close() override;

    void WriteString(std::u16string_view text);
    void WriteString(const char16_t* text) { WriteString(std::u16string_view(text ? text : u"")); }
    void WriteString(const CString& text) { WriteString(text.view()); }
    void WriteNarrow(std::string_view text);
    void WriteEndl();

    CTextFileWrite& Write(const CString& text) { WriteString(text); return *this; }
    CTextFileWrite& Write(const char16_t* text) { WriteString(text); return *this; }
    CTextFileWrite& Write(const char* text) { WriteNarrow(text ? text : ""); return *this; }
    CTextFileWrite& Write(char16_t c) { WriteString(std::u16string_view(&c, 1)); return *this; }
    CTextFileWrite& Write(char c) { WriteNarrow(std::string_view(&c, 1)); return *this; }
    void Write(const std::u16string& text) { WriteString(std::u16string_view(text)); }
    void Write(const std::string& text) { WriteNarrow(text); }
    CTextFileWrite& operator<<(const CString& text) { return Write(text); }
    CTextFileWrite& operator<<(const char16_t* text) { return Write(text); }
    CTextFileWrite& operator<<(const char* text) { return Write(text); }
    CTextFileWrite& operator<<(const std::u16string& text) { WriteString(std::u16string_view(text)); return *this; }
    CTextFileWrite& operator<<(const std::string& text) { WriteNarrow(text); return *this; }
    CTextFileWrite& operator<<(char16_t c) { return Write(c); }
    CTextFileWrite& operator<<(char c) { return Write(c); }

private:
    void WriteBom();
    void encode(char16_t unit);
    void encode_code_point(char32_t cp);
    void finish_surrogate();
    void PutByte(unsigned char byte);
    void Flush();

    int m_exceptions_at_start = 0;
    char16_t m_high_surrogate = 0;  // UTF-8: first half of a pair, waiting for the second
};
