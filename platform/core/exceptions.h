#pragma once
// The framework's exception family. Thrown by value and caught by reference
// (catch (const CArchiveException& e)); the cause codes keep the framework's
// names and values because callers test them.

#include "platform/core/cstring.h"

#include <exception>
#include <string>

class CException : public std::exception {
public:
    // A readable English description (for logs and the error message box).
    virtual CString GetErrorMessage() const = 0;
    const char* what() const noexcept override;

private:
    mutable std::string m_what;
};

class CFileException : public CException {
public:
    enum Cause : int {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, long os_error = -1, const CString& file_name = CString())
        : m_cause(cause), m_lOsError(os_error), m_strFileName(file_name)
    {
    }

    // The cause that the OS error number (errno) stands for.
    static int OsErrorToException(long os_error);
    // Throws the exception for an OS error number.
    [[noreturn]] static void ThrowOsError(long os_error, const CString& file_name = CString());

    CString GetErrorMessage() const override;

    int m_cause;
    long m_lOsError;  // errno, or -1 when there is none
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum Cause : int {
        none,
        genericException,
        readOnly,   // a write on a loading archive
        endOfFile,  // a read past the end, or a length larger than what is left
        writeOnly,  // a read on a storing archive
        badIndex,   // a count or index out of its range
        badClass,
        badSchema,
    };

    explicit CArchiveException(int cause = none, const CString& file_name = CString())
        : m_cause(cause), m_strFileName(file_name)
    {
    }

    CString GetErrorMessage() const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const CString& file_name = CString());
[[noreturn]] void AfxThrowFileException(int cause, long os_error = -1, const CString& file_name = CString());
