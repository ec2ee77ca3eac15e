/*
 * Turns system error numbers into text and shows them, after a context, in a message box with an
 * OK button.
 */
#include "platform/core/error_report.h"

#include "platform/core/services.h"

#include <system_error>

CString system_error_text(int code) { return CString::FromUtf8(std::system_category().message(code)); }

void affiche_erreur_systeme(const CString& contexte, int code)
{
    ui_services().message_box(CString::Formatted(u"%s: %s", contexte, system_error_text(code)), MB_OK | MB_ICONERROR);
}
