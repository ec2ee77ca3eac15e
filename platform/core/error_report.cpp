#include "platform/core/error_report.h"

#include "platform/core/services.h"

#include <system_error>

CString texte_erreur_systeme(int code) { return CString::FromUtf8(std::system_category().message(code)); }

void affiche_erreur_systeme(const CString& contexte, int code)
{
    ui_services().message_box(CString::Formatted(u"%s: %s", contexte, texte_erreur_systeme(code)), MB_OK | MB_ICONERROR);
}
