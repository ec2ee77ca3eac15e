#pragma once
// Command ID_EXPORTER_AUDIT_TRAIL of an inhibition-zone session (and the audit-trail list
// dialog while one is active): the shared audit-trail PDF writer with the
// session's language, user, settings, audit trail and PDF file chooser.

#include "model/rapports/pages_audit_trail.h"
#include "platform/core/cstring.h"

class HoteAntibio;

void exporte_audit_trail_pdf(HoteAntibio& hote, const CString& chemin_trail,
                             int pages_par_fichier = PAGES_PAR_FICHIER_AUDIT);
