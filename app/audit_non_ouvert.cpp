/*
 * Builds one newline-ended line, user name as given, message passed through trace_text, and sends
 * it to both outputs.
 */
#include "app/audit_non_ouvert.h"

#include "platform/core/trace.h"

void trace_audit_non_ouvert(const CString& utilisateur, const CString& message)
{
    const CString ligne = u"audit trail not open: " + utilisateur + u": " + trace_text(message) + u"\n";
    debug_output(ligne);
    trace_debug(ligne);
}
