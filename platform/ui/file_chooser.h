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

struct FileChoice;

// A save chooser (`choice.open` false): the user's choice in `chosen`, false
// when cancelled. A file chosen this way (its replacement confirmed by the
// chooser) is the user's to replace: a file kept from being written over
// since it could not be read (protect_unread_file) is released.
bool choose_file_to_save(FileChoice& choice, std::vector<CString>& chosen);

// The file a chooser proposes: a full path opens it in that file's folder on
// its name; a bare name is proposed in the chooser's own folder.
void propose_file(FileChoice& choice, const CString& path);
