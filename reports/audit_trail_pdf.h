#pragma once
// The audit trail as a PDF report: the trail file read, cut into pages of
// template IDR_MODELE_AUDIT_TRAIL (A4 landscape), written into one file or several files of
// at most `pages_par_fichier` pages, each opened once written and audited.
// Both modes' command ID_EXPORTER_AUDIT_TRAIL and the audit-trail list dialog come here, each
// with what its own session knows (language, user, settings, audit trail).

#include "model/rapports/pages_audit_trail.h"
#include "platform/core/cstring.h"

#include <functional>
#include <vector>

class AuditSink;
class CReglages_application;
class CReportGenerator;
class QImage;

struct ContexteAuditTrailPdf {
    // The language code: the pages' encoder and the generator's language.
    CString langue;
    // The user named on the pages and in the audit line, the program folder
    // of the "LOGO" file.
    const CReglages_application& reglages;
    AuditSink& audit;
    // The PDF file chosen by the user; false: cancelled.
    std::function<bool(CString&)> choisir_fichier;
};

// Asks for the file name, reads `chemin_trail`, writes and opens the files.
// Every failure is shown to the user; nothing half-written is left.
void exporte_audit_trail_pdf(const ContexteAuditTrailPdf& contexte, const CString& chemin_trail,
                             int pages_par_fichier = PAGES_PAR_FICHIER_AUDIT);

// One file `nom`: pages from indice_fichier x pages_par_fichier on; false
// when it could not be written (the failure was shown, nothing audited).
bool ecrit_pdf_audit_trail(const ContexteAuditTrailPdf& contexte, const CString& nom,
                           const std::vector<CString>& pages, int indice_fichier, const CString& date,
                           int pages_par_fichier = PAGES_PAR_FICHIER_AUDIT);

// The fields of one page of template IDR_MODELE_AUDIT_TRAIL.
void remplit_page_audit_trail(CReportGenerator& generateur, int indice, int total, const CString& texte,
                              const CString& date, const CString& utilisateur, const QImage& logo);
