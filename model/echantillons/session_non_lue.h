#pragma once
// A session file that was opened but not read whole, or that changed
// outside the program since its last save, stays as it is for the rest of
// the run: a save aimed at it (Ctrl+S, Save As onto it, an automatic save,
// the append of a record, the exit) is refused with a message that says
// why, rather than with the system's "access denied". The session itself
// can always be saved under a new name.

#include "platform/core/cstring.h"

#include <cstdint>
#include <functional>

// True, after telling the user, when `chemin` is such a file.
bool refuse_enregistrement_session_non_lue(const CString& chemin);

// How a window follows a check run on another thread: `attend` serves its
// events for a moment (its menus answering, a signal's end among them);
// `montre` shows how far the check went (0 to 1) with a way to cancel it,
// and says whether the user cancelled. A check that lasts longer than a
// second (by the clock service) is shown.
struct SuiviVerification {
    std::function<void()> attend;
    std::function<bool(double fait)> montre;
};

enum class IssueVerification {
    inchangee,  // as the program last wrote it, or nothing to compare
    dite,       // told as changed: kept from being written over
    annulee,    // the user cancelled the check: the session is not opened
};

// After a session file was read whole: when it has changed outside the
// program since its last save (empreinte_session), tells the user and keeps
// it from being written over for the run. With `suivi`, a long file is
// hashed on another thread while the caller serves its events; an end of
// the program asked meanwhile stops the hashing at once (told as changed),
// the user's cancel too (nothing told).
IssueVerification signale_session_changee(const CString& chemin, const SuiviVerification* suivi = nullptr);

// A session reader found bytes after the records the file counts (`en_trop`)
// or none: the next signale_session_changee tells the file as changed
// outside the program, whatever its digest says. An empty path (bytes read
// from memory) is ignored.
void note_octets_apres_session(const CString& chemin, bool en_trop);

// After the program wrote the session file: its digest follows.
void note_session_ecrite(const CString& chemin);
// After the program appended a record, or rewrote the last one, from
// `debut`, the record count at `position_compte` changed: its digest
// follows from the bytes written (note_empreinte_session_ajout).
void note_session_ajoutee(const CString& chemin, std::uint64_t debut, std::uint64_t position_compte);
