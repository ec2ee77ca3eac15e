/*
 * Adapts the zone mode's host to the shared audit-trail PDF writer.
 */
#include "antibio/audit_trail_pdf_antibio.h"

#include "antibio/hote_antibio.h"
#include "reports/audit_trail_pdf.h"

void exporte_audit_trail_pdf(HoteAntibio& hote, const CString& chemin_trail, int pages_par_fichier)
{
    const ContexteAuditTrailPdf contexte{hote.code_langue(), hote.reglages(), hote.audit(),
                                            [&hote](CString& nom) { return hote.choisir_fichier_pdf(nom); }};
    // Overload taking the context, not a recursive call; the chooser's captured host outlives it.
    exporte_audit_trail_pdf(contexte, chemin_trail, pages_par_fichier);
}
