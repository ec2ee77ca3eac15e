/*
 * Builds a file-choice request from the resources and the session, then runs it through the UI
 * services.
 */
#include "model/fichiers/choix_image.h"

#include "model/session/hote_session.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

bool choisit_image_documents(HoteSession& hote, std::vector<CString>& choisis)
{
    FileChoice choix;
    choix.open = true;
    CString filtre = load_string(IDS_FILTRE_IMAGES);
    // Line breaks in the loaded text become bars and one more closes it: "a\nb" gives "a|b|".
    filtre.Replace(u'\n', u'|');
    choix.filter = filtre + u"|";
    choix.filter_index = 1;
    choix.default_extension = u".bmp";
    if (!hote.dossier_documents_propose())
        choix.folder = hote.dossier_documents();
    return ui_services().choose_file(choix, choisis) && !choisis.empty();
}
