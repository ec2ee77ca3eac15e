/*
 * Asks the desktop to open a written file, falling back to a message that names its path.
 */
#include "reports/ouverture_fichier.h"

#include "platform/core/message_box.h"
#include "platform/core/services.h"
#include "resource_ids.h"

bool ouvre_fichier_ecrit(const CString& chemin)
{
    if (ui_services().shell_open(chemin, u"open"))
        return true;
    message_box(IDS_FICHIER_NON_OUVERT, MB_OK | MB_ICONINFORMATION, {chemin});
    return false;
}
