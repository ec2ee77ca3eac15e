/*
 * Turns error causes and system error numbers into exceptions and readable text. ThrowOsError maps
 * the number to a general cause and passes both on, so that the message can give the general text
 * and the system's own. Both GetErrorMessage methods look the cause up in a table by position and
 * put the file name in front when there is one.
 */
#include "platform/core/exceptions.h"

#include <cerrno>
#include <cstring>

// The text is rebuilt on each call and kept in m_what, so the returned pointer lasts only until
// the next call or the end of the object.
const char* CException::what() const noexcept
{
    try {
        m_what = GetErrorMessage().ToUtf8();
    } catch (...) {
        // Building the text can allocate and throw, and an exception leaving a noexcept function
        // would end the program.
        return "exception";
    }
    return m_what.c_str();
}

int CFileException::OsErrorToException(long os_error)
{
    switch (os_error) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY:
    case ETXTBSY:
    // On Linux EAGAIN has the same value, so a case of its own would not compile.
    case EWOULDBLOCK: return sharingViolation;
    case ENOLCK:
    case EDEADLK: return lockViolation;
    case ESPIPE:
    case EOVERFLOW: return badSeek;
    case EIO: return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(long os_error, const CString& file_name)
{
    throw CFileException(OsErrorToException(os_error), os_error, file_name);
}

CString CFileException::GetErrorMessage() const
{
    // Indexed by m_cause, so the order must follow the cause numbers: 2 gives "the file was not
    // found".
    static const char16_t* const texts[] = {
        u"no error",
        u"an unspecified error occurred",
        u"the file was not found",
        u"the path is not valid",
        u"too many files are open",
        u"access to the file was denied",
        u"the file is not valid",
        u"the current folder cannot be removed",
        u"the folder is full",
        u"the file position cannot be set",
        u"a hardware input/output error occurred",
        u"the file is in use by another process",
        u"the file is locked",
        u"the disk is full",
        u"the end of the file was reached",
    };
    const int count = static_cast<int>(sizeof texts / sizeof texts[0]);
    CString text = m_cause >= 0 && m_cause < count ? CString(texts[m_cause]) : CString(u"an unknown file error occurred");
    CString out = m_strFileName.IsEmpty() ? text : CString::Formatted(u"%s: %s", m_strFileName, text);
    // For a.txt, cause 2 and ENOENT, this adds the last part of "a.txt: the file was not found (No
    // such file or directory)".
    if (m_lOsError > 0)
        out += CString::Formatted(u" (%s)", std::strerror(static_cast<int>(m_lOsError)));
    return out;
}

CString CArchiveException::GetErrorMessage() const
{
    static const char16_t* const texts[] = {
        u"no error",
        u"an unspecified archive error occurred",
        u"an attempt was made to write to an archive opened for loading",
        u"an attempt was made to read beyond the end of the file",
        u"an attempt was made to read from an archive opened for storing",
        u"the archive contains an invalid count or index",
        u"the archive contains an unexpected object type",
        u"the archive contains an unexpected format version",
    };
    const int count = static_cast<int>(sizeof texts / sizeof texts[0]);
    // A cause outside 0 to 7 gets the fallback text instead of reading past the table.
    CString text = m_cause >= 0 && m_cause < count ? CString(texts[m_cause]) : CString(u"an unknown archive error occurred");
    return m_strFileName.IsEmpty() ? text : CString::Formatted(u"%s: %s", m_strFileName, text);
}

void AfxThrowArchiveException(int cause, const CString& file_name)
{
    throw CArchiveException(cause, file_name);
}

void AfxThrowFileException(int cause, long os_error, const CString& file_name)
{
    throw CFileException(cause, os_error, file_name);
}
