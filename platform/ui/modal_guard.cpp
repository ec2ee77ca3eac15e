/*
 * Refuses modal windows while the audit unit is held, and passes each refusal to one process-wide
 * handler or, with none installed, to standard error and the debug trace.
 */
#include "platform/ui/modal_guard.h"

#include "platform/core/trace.h"

#include <cstdio>

namespace {

std::function<void(const std::string&)> g_handler;

} // namespace

bool modal_may_open(const std::string& what)
{
    if (!audit_unit_held())
        return true;
    const std::string message = what + " refused: the audit trail's unit is held";
    if (g_handler) {
        g_handler(message);
    } else {
        std::fprintf(stderr, "zent: error: %s\n", message.c_str());
        trace_debug(u"Error: " + CString::FromUtf8(message));
    }
    return false;
}

void set_modal_refusal_handler(std::function<void(const std::string&)> handler) { g_handler = std::move(handler); }

// The mask drops icon and default-button bits first, so MB_YESNO | MB_ICONQUESTION still gives
// IDNO; MB_OK reaches the default, IDOK.
int cancelling_answer(unsigned style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
    }
}
