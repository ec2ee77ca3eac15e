#pragma once
// The tests' way to a document's whole-file writers, which windows never
// reach: a fixture writes a session's file as the document's own save does,
// without the save's questions and trail line.

#include "platform/ui/doc.h"

struct DocumentWritersAccess {
    static bool save(CDocument& document, const CString& path) { return document.OnSaveDocument(path); }
    static bool recovery_copy(CDocument& document, const CString& path) { return document.SaveRecoveryCopy(path); }
};
