#pragma once
// The lock file that keeps two users off one colony-counter session: beside
// X.sca, the file X.loc holds the name of the user who has the session open
// (UTF-16LE with its terminating NUL, no byte-order mark). It is created
// exclusively and kept open and locked while the session is; only its holder
// removes it.

#include "platform/core/cstring.h"

#include <cstdint>
#include <span>

// The session path with its last three characters replaced by "loc".
CString chemin_verrou_session(const CString& chemin_session);

// The holder's name in the bytes of a lock file: the UTF-16LE text up to
// its NUL, at most the first 2000 bytes.
CString detenteur_verrou(std::span<const std::uint8_t> octets);

class CVerrou_session {
public:
    enum Resultat {
        PRIS,         // created and written: the session is this user's
        REPRIS,       // a lock of the same user (left by a crash) taken over
        TENU,         // another user, or another running copy of this user,
                      // holds it: the session must not open
        SANS_VERROU,  // could not be made for another reason: open without
    };

    CVerrou_session() = default;
    ~CVerrou_session();
    CVerrou_session(const CVerrou_session&) = delete;
    CVerrou_session& operator=(const CVerrou_session&) = delete;

    // Takes the lock file `chemin` for `utilisateur`. With TENU, `detenteur`
    // receives the holder's name and the file is left as it was.
    Resultat prend(const CString& chemin, const CString& utilisateur, CString& detenteur);
    // Closes the lock file and removes it, when this object holds one.
    void libere();

    const CString& chemin() const { return m_chemin; }

private:
    int m_fd = -1;
    CString m_chemin;
};
