#pragma once
// What the "Export current image" command needs of the application.

#include "platform/core/cstring.h"
#include "platform/core/services.h"

struct ContexteExport {
    AuditSink* audit = nullptr;
    CString utilisateur;        // the current user, named in the audit entry
    CString dossier_documents;  // where the first save dialog opens
    // The application's flag: set once the first save dialog was shown; the
    // later dialogs open in the chooser's own last folder.
    bool premier_dialogue_fait = false;
};
