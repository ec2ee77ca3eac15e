#pragma once
// Whether a session file (.sca, .bio) is as the program last wrote it.
//
// Each time the program has written a session file (a whole save, the
// append of a record, the rewrite of the last record), it writes beside it
// `<session file>.digest`: a small text file of its own holding the
// session's length and its SHA-256, written whole (a temporary renamed over
// it). The session file itself is unchanged: its readers, older programs
// and appends see the format as it always was. On opening, a session whose
// digest file is there and is the program's is held to it: another length
// or another digest means the file changed outside the program since its
// last save (or a write of it was cut short). A session without a digest
// file (written before, or by another copy) opens as it always did; one
// with something else at that name is told. After
// an append, the record count's 4 bytes are stated apart in the digest file
// so that the digest follows from the appended bytes alone (see
// note_empreinte_session_ajout); every byte is held either way.
//
// The digest tells a change; it is not a seal: whoever removes the digest
// file, or writes both, is not caught.

#include "platform/core/cstring.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class EtatEmpreinte {
    absente,    // nothing at the digest file's name: nothing to compare
    conforme,   // the file is as the program last wrote it
    changee,    // another length or another digest
    etrangere,  // something else at the digest file's name: a link, a folder,
                // a device, an empty, oversized or unreadable file, a file
                // not in the program's form. Not taken as no digest: the
                // session may have changed, and no one can tell.
};

// The digest file of a session file.
CString chemin_empreinte(const CString& session);

// The most zeros the program's writer can leave in a session: the bytes of
// the largest pictures a session holds (two kept pictures, each of a size
// an int states) beside a record's few zero fields. Holes of the file
// system that together hold more are no part of such a session.
constexpr std::uint64_t OCTETS_ZEROS_MAX_SESSION = std::uint64_t{8} << 30;  // 8 GiB

// True when the session file's holes together hold more than
// OCTETS_ZEROS_MAX_SESSION bytes, however they are split (a sparse tail
// added to it, eight holes of 7 GiB): its digest is then told as changed
// without hashing it.
bool session_creuse(const CString& session);

// How far a check on another thread went, and the caller's word to stop it.
struct AvancementVerification {
    std::atomic<std::uint64_t> fait{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> annulee{false};
};

// Compares the session file with its digest file. A file longer than any
// session the program writes, or holding holes no session holds, is
// changed without being hashed; an end of the program asked meanwhile, or
// `avancement`'s cancel, stops the hashing (changed). `avancement`, when
// given, follows the bytes hashed.
EtatEmpreinte verifie_empreinte_session(const CString& session, AvancementVerification* avancement = nullptr);
// The same for a session's bytes and the content of its digest file (what a
// checking tool or a test holds in memory).
EtatEmpreinte verifie_empreinte_session(std::span<const std::uint8_t> session, std::string_view empreinte);
// The content of the digest file of a session of these bytes.
std::string texte_empreinte_session(std::span<const std::uint8_t> session);

// After the program wrote the session file: its digest file now describes
// it. Anything at that name but a regular file in the program's form (a
// link among them) is left as it is and never written through (the session
// is then told at its next opening); when the new one cannot be written,
// the former one goes, so that a save never makes its own file look
// changed.
void note_empreinte_session(const CString& session);

// After the program appended a record to the session file, or rewrote its
// last record: the file was cut back to `debut` (the start of that record)
// and written from there, and the record count at `position_compte`
// changed. The digest file follows, in its second form (the count's bytes
// stated apart): the first time in a run over the whole file, then from the
// state kept at `debut`, over the bytes written alone. The same rule as
// note_empreinte_session for a digest file that is not the program's.
void note_empreinte_session_ajout(const CString& session, std::uint64_t debut, std::uint64_t position_compte);

// The session file was renamed by the program: its digest file follows.
void deplace_empreinte_session(const CString& de, const CString& vers);
