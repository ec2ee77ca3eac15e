/*
 * Gets the user's yes or no to a signature, from the host when nb_comptes() is 2 or more, else
 * from a Yes/No box.
 */
#include "counter/confirmation_signature.h"

#include "counter/compteur_doc.h"
#include "counter/hote_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

bool confirme_signature(HoteCompteur& hote)
{
    if (hote.reglages().nb_comptes() >= 2)
        return hote.connexion_signature();
    // Reached with nb_comptes() at 0 or 1; any result other than IDYES counts as a refusal.
    return ui_services().message_box(load_string(IDS_CONFIRME_SIGNATURE), MB_YESNO | MB_ICONEXCLAMATION,
                                     IDS_CONFIRME_SIGNATURE) == IDYES;
}

// The leading :: is required: inside the class the plain name finds this member, which takes no
// argument.
bool CCompteurDoc::confirme_signature() { return ::confirme_signature(m_hote); }
