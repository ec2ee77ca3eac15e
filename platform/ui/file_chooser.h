#pragma once
// The program's one file chooser (sessions, PDF files): in the configured
// session folder when there is one, else in the Documents folder the first
// time and where the user last was after that.

#include "platform/core/cstring.h"

#include <functional>
#include <vector>

class CDocTemplate;

// What the choice needs of the application object.
struct FileChooserState {
    const CString& session_folder;     // m_dossier_session: empty when none is configured
    const CString& documents_folder;   // m_dossier_documents
    bool documents_offered;            // m_dossier_documents_propose: Documents was offered
    // Told when a choice outside the session folder is confirmed.
    std::function<void()> mark_documents_offered;
    const CDocTemplate* doc_template;  // the current mode's template (kind 0)
};

enum { SESSION_FILE = 0, PDF_FILE = 1 };

// True when the user chose a file; its full path is then in `chemin`. Kind 0:
// a session of the template, 1: a PDF file, other: no filter. With a session
// folder configured but missing, nothing is shown and the answer is false.
bool choisir_fichier(FileChooserState etat, CString& chemin, bool ouvrir, int type);
