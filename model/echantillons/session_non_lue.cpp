#include "model/echantillons/session_non_lue.h"

#include "platform/core/message_box.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"

bool refuse_enregistrement_session_non_lue(const CString& chemin)
{
    if (chemin.IsEmpty() || !unread_file_protected(chemin.ToUtf8()))
        return false;
    message_box(IDS_SESSION_NON_LUE_PROTEGEE, MB_OK | MB_ICONEXCLAMATION, {chemin});
    return true;
}
