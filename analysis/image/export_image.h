#pragma once
// What the "Export current image" command needs of the application.

#include "platform/core/cstring.h"
#include "platform/core/services.h"

struct ContexteExport {
    AuditSink* audit = nullptr;
    // The session store's traced whole-file write: `ecrit` writes the file
    // at `chemin`, left only with `ligne` (else the former file put back).
    // True when both were. Without it, a unit of `audit` holds the write
    // and its line, and a new file whose line fails is taken back.
    std::function<bool(const CString& chemin, const std::function<bool()>& ecrit, const AuditLine& ligne)> ecrit_trace;
    CString utilisateur;        // the current user, named in the audit entry
    CString dossier_documents;  // where the first save dialog opens
    // The application's flag: set once the first save dialog was shown; the
    // later dialogs open in the chooser's own last folder.
    bool premier_dialogue_fait = false;
};
