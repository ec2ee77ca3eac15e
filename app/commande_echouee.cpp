// The event loop's net: a command handler that throws ends that command,
// never the program. What the user had not saved is copied for recovery
// first (the handler may have left its document half changed), the line is
// written before the box about it, and the program goes on.

#include "app/zent_app.h"

#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

void CZentApp::sur_commande_echouee(const std::string& cause)
{
    const CString texte = CString::FromUtf8(cause);
    const int copiees = ecrit_copies_recuperation(false);
    ajoute_audit_trail(m_reglages.nom_utilisateur(),
                       format_message(load_string(IDS_AUDIT_COMMANDE_ECHOUEE), {texte, copiees}));
    message_box(IDS_COMMANDE_ECHOUEE, MB_OK | MB_ICONERROR, {texte});
}
