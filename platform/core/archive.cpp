/*
 * Moves typed values between memory and a CFile through one buffer whose positions depend on
 * direction: storing counts pending bytes in m_cur and leaves m_max at 0, loading keeps the unread
 * bytes between m_cur and m_max. The numeric operators pass through write_le and read_le, which
 * settle the byte order, then Write and Read, which choose between buffer and file. Strings add a
 * length prefix that is checked against bytes_left before memory is taken. Wrong direction,
 * detached use and short data leave through fail as a CArchiveException.
 */
#include "platform/core/archive.h"

#include "platform/core/codepage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>

// Byte order is settled by reversing a value or not at all, so a host with a mixed order could not
// be served.
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

CArchive::CArchive(CFile* file, UINT mode, int buffer_size, void* /*buffer*/)
    : m_pFile(file), m_nMode(mode)
{
    // The caller's buffer is not needed: the archive keeps its own.
    m_buffer.resize(static_cast<size_t>(std::max(buffer_size, 128)));
}

CArchive::~CArchive()
{
    // After Close or Abort the file pointer is null, so nothing is written twice. A loading
    // archive that is merely destroyed does not move the file back over its unread bytes.
    if (!m_pFile || (m_nMode & bNoFlushOnDelete) || !IsStoring())
        return;
    try {
        Flush();
    } catch (...) {
        // Nothing can be reported from a destructor; the writer's own Close
        // reports such errors.
    }
}

void CArchive::fail(int cause) const
{
    throw CArchiveException(cause, m_pFile ? m_pFile->GetFilePath() : CString());
}

void CArchive::check_loading() const
{
    if (!IsLoading())
        fail(CArchiveException::writeOnly);
}

void CArchive::check_storing() const
{
    if (!IsStoring())
        fail(CArchiveException::readOnly);
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    if (IsStoring()) {
        if (m_cur > 0)
            m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_cur));
        // Reset only once the write has returned: if it throws, the bytes still count as pending.
        m_cur = 0;
    } else {
        // The file is ahead of the archive by the unread bytes. With 4096 bytes buffered and 100
        // consumed, the seek is -3996 and the file stands just after byte 100.
        if (m_max > m_cur)
            m_pFile->Seek(-static_cast<std::int64_t>(m_max - m_cur), CFile::current);
        m_cur = m_max = 0;
    }
}

void CArchive::Close()
{
    // Flush needs the file, so it comes before the detach. If it throws, the archive stays
    // attached; once detached, Read and Write throw genericException while Flush and a second
    // Close do nothing.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_cur = m_max = 0;
    m_pFile = nullptr;
}

void CArchive::fill_buffer()
{
    // Keep the unread bytes, then top up from the file.
    if (m_cur > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_cur, m_max - m_cur);
        m_max -= m_cur;
        m_cur = 0;
    }
    if (m_max < m_buffer.size())
        m_max += m_pFile->Read(m_buffer.data() + m_max, static_cast<UINT>(m_buffer.size() - m_max));
}

UINT CArchive::Read(void* buffer, UINT count)
{
    check_loading();
    if (!m_pFile)
        fail(CArchiveException::genericException);
    auto* out = static_cast<std::uint8_t*>(buffer);
    UINT done = 0;
    // Buffered bytes go first to keep file order. With a 4096-byte buffer holding 96 unread bytes,
    // a request for 5000 copies 96 and reads 4904 directly; a request for 1000 copies 96, refills,
    // then copies 904.
    const size_t buffered = std::min<size_t>(m_max - m_cur, count);
    if (buffered) {
        std::memcpy(out, m_buffer.data() + m_cur, buffered);
        m_cur += buffered;
        done += static_cast<UINT>(buffered);
    }
    if (done == count)
        return done;
    // The buffer is empty now: large blocks go straight to the caller.
    m_cur = m_max = 0;
    if (count - done >= m_buffer.size())
        return done + m_pFile->Read(out + done, count - done);
    fill_buffer();
    const size_t more = std::min<size_t>(m_max - m_cur, count - done);
    if (more) {
        std::memcpy(out + done, m_buffer.data() + m_cur, more);
        m_cur += more;
        done += static_cast<UINT>(more);
    }
    return done;
}

void CArchive::read_exact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count)
        fail(CArchiveException::endOfFile);
}

void CArchive::Write(const void* buffer, UINT count)
{
    check_storing();
    if (!m_pFile)
        fail(CArchiveException::genericException);
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (m_cur + count <= m_buffer.size()) {
        // A zero count may come with a null pointer, which memcpy must not be given.
        if (count)
            std::memcpy(m_buffer.data() + m_cur, in, count);
        m_cur += count;
        return;
    }
    // Pending bytes must reach the file before the new block, or the two would change places. With
    // 4000 of 4096 bytes used, a 200-byte write flushes the 4000 and starts the buffer again with
    // the 200.
    Flush();
    if (count >= m_buffer.size()) {
        m_pFile->Write(in, count);
        return;
    }
    std::memcpy(m_buffer.data(), in, count);
    m_cur = count;
}

std::uint64_t CArchive::bytes_left() const
{
    if (!m_pFile || !IsLoading())
        return 0;
    const std::uint64_t length = m_pFile->GetLength();
    const std::uint64_t position = m_pFile->GetPosition();
    // The file position already lies past what was buffered, so the unread part is added back. In
    // a 10000-byte file with 4096 buffered and 100 consumed, this gives 3996 + 5904 = 9900.
    return (m_max - m_cur) + (length > position ? length - position : 0);
}

void CArchive::check_count(std::int64_t count, std::uint64_t element_size) const
{
    if (count < 0)
        fail(CArchiveException::badIndex);
    // Dividing avoids the overflow that count * element_size could cause. With 10 bytes left and
    // 4-byte elements, 10 / 4 allows 2, so a count of 3 is refused. An element size of 0 skips
    // this test.
    if (element_size && static_cast<std::uint64_t>(count) > bytes_left() / element_size)
        fail(CArchiveException::endOfFile);
}

template <typename T>
void CArchive::write_le(T v)
{
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    Write(bytes, sizeof(T));
}

template <typename T>
T CArchive::read_le()
{
    // Must precede the buffer test: when storing, m_max is 0 and m_cur may be above it, so the
    // unsigned difference would wrap to a huge value and pass as buffered data.
    check_loading();
    std::uint8_t bytes[sizeof(T)];
    if (m_max - m_cur >= sizeof(T)) {
        std::memcpy(bytes, m_buffer.data() + m_cur, sizeof(T));
        m_cur += sizeof(T);
    } else {
        // Also serves a value split across two buffer loads, and a detached archive, whose empty
        // buffer leads to the exception in Read.
        read_exact(bytes, sizeof(T));
    }
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    T v;
    std::memcpy(&v, bytes, sizeof(T));
    return v;
}

CArchive& CArchive::operator<<(BYTE v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(WORD v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(DWORD v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(std::uint64_t v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(char v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(signed char v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(short v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(int v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(std::int64_t v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(float v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(double v) { write_le(v); return *this; }
CArchive& CArchive::operator<<(bool v) { write_le(static_cast<BYTE>(v ? 1 : 0)); return *this; }

// Each extraction assigns only after the read succeeded, so a target keeps its old value when the
// read throws.
CArchive& CArchive::operator>>(BYTE& v) { v = read_le<BYTE>(); return *this; }
CArchive& CArchive::operator>>(WORD& v) { v = read_le<WORD>(); return *this; }
CArchive& CArchive::operator>>(DWORD& v) { v = read_le<DWORD>(); return *this; }
CArchive& CArchive::operator>>(std::uint64_t& v) { v = read_le<std::uint64_t>(); return *this; }
CArchive& CArchive::operator>>(char& v) { v = read_le<char>(); return *this; }
CArchive& CArchive::operator>>(signed char& v) { v = read_le<signed char>(); return *this; }
CArchive& CArchive::operator>>(short& v) { v = read_le<short>(); return *this; }
CArchive& CArchive::operator>>(int& v) { v = read_le<int>(); return *this; }
CArchive& CArchive::operator>>(std::int64_t& v) { v = read_le<std::int64_t>(); return *this; }
CArchive& CArchive::operator>>(float& v) { v = read_le<float>(); return *this; }
CArchive& CArchive::operator>>(double& v) { v = read_le<double>(); return *this; }
CArchive& CArchive::operator>>(bool& v) { v = read_le<BYTE>() != 0; return *this; }

CArchive& CArchive::operator<<(const CString& v)
{
    const std::uint64_t length = static_cast<std::uint64_t>(v.GetLength());
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    // 0xFF announces a word, and the words 0xFFFE and 0xFFFF are taken as markers, so 254 units
    // fit the byte form, 255 to 65533 the word form, and 65534 needs the dword. A 300-unit string
    // starts FF FE FF FF 2C 01.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    }
    if constexpr (std::endian::native == std::endian::little) {
        Write(v.c_str(), static_cast<UINT>(length * 2));
    } else {
        for (char16_t u : v.view())
            *this << static_cast<WORD>(u);
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& v)
{
    v = ReadString8or16();
    return *this;
}

CString CArchive::ReadString8or16()
{
    // The length prefix, as the framework writes it: a byte below 0xFF, else
    // a word; the word 0xFFFE marks UTF-16 text and the length starts again.
    size_t char_size = 1;
    std::uint64_t length = read_le<BYTE>();
    if (length == 0xFF) {
        WORD w = read_le<WORD>();
        if (w == 0xFFFE) {
            char_size = 2;
            length = read_le<BYTE>();
            if (length < 0xFF)
                w = 0;
            else
                w = read_le<WORD>();
        }
        // Reached with w holding the word length of either form. A wide string whose length fitted
        // in one byte skips this and keeps that byte.
        if (char_size == 1 || length == 0xFF) {
            if (w < 0xFFFF) {
                length = w;
            } else {
                const DWORD d = read_le<DWORD>();
                length = d < 0xFFFFFFFFu ? d : read_le<std::uint64_t>();
            }
        }
    }
    // This cap keeps length * char_size within a UINT and the length within the signed count
    // check_count takes.
    if (length > static_cast<std::uint64_t>(INT32_MAX) / 2)
        fail(CArchiveException::endOfFile);
    check_count(static_cast<std::int64_t>(length), char_size);
    const UINT bytes = static_cast<UINT>(length * char_size);
    if (char_size == 1) {
        std::string narrow(bytes, '\0');
        read_exact(narrow.data(), bytes);
        return CString(decode_codepage(narrow, CP_ACP));
    }
    std::u16string wide(static_cast<size_t>(length), u'\0');
    read_exact(wide.data(), bytes);
    // The units were read as raw little-endian bytes, so a big-endian host swaps each one in
    // place.
    if constexpr (std::endian::native == std::endian::big)
        for (char16_t& u : wide)
            u = static_cast<char16_t>((u >> 8) | (u << 8));
    return CString(std::move(wide));
}
