#pragma once
// The append of a session's last recorded sample to the file that holds the
// others, as one traced edit of the session store (ModificationAjoutSession):
// the file grows only with its "Save session file" line; when the line
// cannot be written, or the write fails, the file is cut back to what it
// was, count and length, and the session's own file state goes back with
// it.

#include "model/compteur/session_compteur.h"
#include "model/session/stockage_session.h"

#include <memory>
#include <vector>

std::unique_ptr<ModificationAjoutSession> ajout_session_compteur(CSession_compteur& session, const CString& chemin,
                                                                 std::vector<AuditLine> lignes);
