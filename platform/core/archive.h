#pragma once
// CArchive: the framework's binary archive over a CFile, byte for byte:
// little-endian integers, IEEE single and double, one-byte bools (any
// non-zero byte reads as true) and strings as 0xFF 0xFFFE, then the length in
// UTF-16 units (a byte; 0xFF and a word; 0xFF 0xFFFF and a dword), then the
// UTF-16LE units. The 8-bit string form (no 0xFFFE marker, Windows-1252
// bytes) is read too.
//
// Every count or length taken from a file is checked against the bytes left
// before anything is allocated: a damaged file raises CArchiveException
// (endOfFile, badIndex), never a huge allocation or an overrun.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/types.h"

#include <cstdint>
#include <vector>

class CDocument;

class CArchive {
public:
    enum Mode : UINT { load = 0, store = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int buffer_size = 4096, void* buffer = nullptr);
    // Flushes a storing archive unless bNoFlushOnDelete was given; errors
    // cannot be reported from here, so writers call Close.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return !(m_nMode & store); }
    bool IsStoring() const { return (m_nMode & store) != 0; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffer to the file. Loading: puts the file back at
    // the archive's position, so GetFile()->GetPosition() is exact.
    void Flush();
    // Flushes and detaches from the file (which stays open).
    void Close();
    // Detaches without writing anything.
    void Abort();

    // Raw bytes. Read returns fewer bytes only at the end of the file.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    void read_exact(void* buffer, UINT count);

    // Bytes between the archive's position and the end of the file.
    std::uint64_t bytes_left() const;
    // For a count read from the file: a negative count raises badIndex, one
    // whose elements (element_size bytes each, at least) cannot all fit in
    // the bytes left raises endOfFile.
    void check_count(std::int64_t count, std::uint64_t element_size) const;

    CString ReadString8or16();

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(std::uint64_t v);
    CArchive& operator<<(char v);
    CArchive& operator<<(signed char v);
    CArchive& operator<<(short v);
    CArchive& operator<<(int v);
    CArchive& operator<<(std::int64_t v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(bool v);
    CArchive& operator<<(const CString& v);
    CArchive& operator<<(const char16_t* v) { return *this << CString(v); }
    CArchive& operator<<(const char* utf8) { return *this << CString(utf8); }
    // Any other pointer would silently become a bool.
    template <typename T>
    CArchive& operator<<(const T*) = delete;

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(std::uint64_t& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(signed char& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(std::int64_t& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(bool& v);
    CArchive& operator>>(CString& v);

    // The document being read or written; set by whoever opens the archive.
    CDocument* m_pDocument = nullptr;

private:
    template <typename T>
    void write_le(T v);
    template <typename T>
    T read_le();
    void fill_buffer();
    void check_loading() const;
    void check_storing() const;
    [[noreturn]] void fail(int cause) const;

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<std::uint8_t> m_buffer;
    size_t m_cur = 0;  // next byte to read or write
    size_t m_max = 0;  // loading: end of the valid bytes
};
