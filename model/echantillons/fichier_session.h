#pragma once
// What a file offered as a session is, told by its kind: a folder, a named
// pipe, a device or socket, a file too large or empty, zeros, a file without
// a session header, one cut short or damaged. Shared by the readers and the
// opening of both modes; nothing here blocks (a pipe is never opened).

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"

#include <cstdint>

class CFile;

// No session the program writes comes near this; a larger file is refused
// before it is read.
constexpr std::uint64_t OCTETS_MAX_SESSION = std::uint64_t{1} << 38;  // 256 GiB

// The refusal of a file that is no session it can read, naming the file and
// what it is.
class CSessionRefusee : public CArchiveException {
public:
    CSessionRefusee(int cause, const CString& fichier, const CString& raison)
        : CArchiveException(cause, fichier), m_raison(raison)
    {
    }
    CString GetErrorMessage() const override;

    CString m_raison;
};

// Before a session file is opened: throws CSessionRefusee for a name that is
// a folder, a named pipe, a device or a socket (links followed), or a file
// larger than OCTETS_MAX_SESSION or empty; such a regular file is also kept
// from being written over for the rest of the run. A missing name passes
// (the opening tells it).
void verifie_fichier_session(const CString& chemin);

// After a session reader failed on `fichier` with `e`: throws the refusal
// that says what the file is (zeros, no header, cut short, a later layout,
// damaged). `entete`: the file began with a session header. A refusal that
// already names its cause (a record of impossible figures) is thrown as it
// is.
[[noreturn]] void refuse_session_illisible(CFile& fichier, const CArchiveException& e, bool entete);
