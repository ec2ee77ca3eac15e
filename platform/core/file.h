#pragma once
// CFile: a binary file with the framework's open flags and error reporting,
// and CMemFile, the same interface over a byte vector.
//
// Replacing a file is atomic: opening for writing with modeCreate (and without
// modeNoTruncate) writes into a temporary file in the same folder, and Close
// renames it over the target. Until then the old file stays as it was; Abort,
// or a destruction while an exception is in flight, drops the temporary file.
// So no file the program writes is ever left half-written.
//
// Every open and every replacement follows the rule of regular_file.h: only
// a regular file is read, written or replaced, a link only to one and never
// in a folder others write to, nothing blocks on opening, and a file that
// could not be read whole is not written over.
//
// Sharing flags are kept with advisory locks between processes (and between
// two opens of the same file): shareDenyWrite takes a shared lock, exclusive
// modes an exclusive one, shareDenyNone none; a conflict gives
// sharingViolation.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/types.h"

#include <cstdint>
#include <span>
#include <vector>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,    // accepted, no effect: files are binary
        typeBinary = 0x8000,
        // A replaced file takes its place without waiting for the disk: for
        // working copies that can be made again (never for the only copy).
        osNoSync = 0x100000,
        // A link at the name is never followed: a replacement puts the new
        // file in the link's place (the file it leads to stays as it was),
        // any other open refuses it (ELOOP). For the files the program makes
        // in its own places, where a link of that name is not its own.
        modeNoFollow = 0x200000,
        // A replacement is this user's alone to write (mode 0640), even in a
        // shared folder: a record the program keeps of what it made.
        modeOwnFile = 0x400000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens or throws CFileException.
    CFile(const CString& path, UINT open_flags);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False on failure, with the cause in *error when given.
    virtual bool Open(const CString& path, UINT open_flags, CFileException* error = nullptr);
    virtual bool IsOpen() const { return m_hFile != hFileNull; }

    // Reads up to count bytes; fewer only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    // Writes all bytes or throws.
    virtual void Write(const void* buffer, UINT count);
    virtual std::uint64_t Seek(std::int64_t offset, UINT from);
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual std::uint64_t GetPosition() const;
    virtual std::uint64_t GetLength() const;
    virtual void SetLength(std::uint64_t length);
    virtual void Flush();
    // Closes; a replaced file takes its place now. Throws on failure (the old
    // file then stays).
    virtual void Close();
    // Closes without reporting errors; a replacement in progress is dropped.
    virtual void Abort();

    CString GetFilePath() const { return m_strFileName; }

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void throw_errno(int os_error) const;

    CString m_strFileName;
    std::string m_temporary;  // while replacing: the temporary file (UTF-8 path)
    std::string m_target;     // while replacing: the file it replaces
    bool m_no_sync = false;   // while replacing: osNoSync
    bool m_no_follow = false; // while replacing: modeNoFollow
    int m_exceptions_at_open = 0;
};

// A file in memory: what is written can be read back, tests build archives in
// it, and bytes read from elsewhere can be handed to the file readers.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<std::uint8_t> bytes) : m_data(std::move(bytes)) {}

    bool Open(const CString&, UINT, CFileException* = nullptr) override { return false; }
    bool IsOpen() const override { return m_open; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_data.size(); }
    void SetLength(std::uint64_t length) override;
    void Flush() override {}
    void Close() override { m_open = false; }
    void Abort() override { m_open = false; }

    const std::vector<std::uint8_t>& data() const { return m_data; }
    std::vector<std::uint8_t> Detach();

private:
    std::vector<std::uint8_t> m_data;
    std::uint64_t m_position = 0;
    bool m_open = true;
};

// Opens `path` for appending, creating it when missing with the shared-file
// rule (in a shared folder read and written by the group, whatever the
// umask). A link at the name is refused in a folder other users write to.
// -1 on failure (errno set).
int open_for_append(const CString& path);

// Writes a whole file atomically (temporary file, then rename); throws
// CFileException on failure, leaving any former file untouched.
// `extra_flags`: CFile open flags added to the replacement's, e.g.
// modeNoFollow.
void atomic_write(const CString& path, std::span<const std::uint8_t> bytes, UINT extra_flags = 0);
void atomic_write(const CString& path, std::string_view bytes, UINT extra_flags = 0);

// For writers that place a whole file themselves (a link instead of a
// rename, say): opens a new temporary beside `target` as a replacement does,
// locked while the descriptor stays open, and removes the temporaries of
// `target` that writers killed before their rename left ("." + name + "." +
// 12 hex digits + ".tmp"; those of a writer at work are locked and kept).
// Every replacement through CFile does the same. The caller unlinks `name`
// before closing. -1 with errno on failure.
int open_temporary_beside(const std::string& target, std::string& name);

// Writes every byte to an open descriptor, going on after interruptions and
// short writes; false on an error.
bool write_all(int fd, std::string_view bytes);
