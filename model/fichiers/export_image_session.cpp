/*
 * Gathers the audit, user name and Documents folder of the host into one context that both exports
 * share. The context also carries the first-dialog flag back to the host.
 */
#include "model/fichiers/export_image_session.h"

#include "analysis/image/export_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/compteur/images_compteur.h"
#include "model/session/hote_session.h"
#include "model/reglages/reglages_application.h"
#include "model/session/stockage_session.h"

CString exporte_image_session(HoteSession& hote, const CSimple_image_DIB& image, const CSimple_image_DIB* seconde)
{
    ContexteExport contexte;
    contexte.audit = &hote.audit();
    // The audited write counts as done only for IssueModification::faite; another outcome is
    // reported as false.
    contexte.ecrit_trace = [&hote](const CString& chemin, const std::function<bool()>& ecrit, const AuditLine& ligne) {
        return ecrit_fichier_trace(hote.audit(), chemin, ecrit, {ligne}) == IssueModification::faite;
    };
    contexte.utilisateur = hote.reglages().nom_utilisateur();
    contexte.dossier_documents = hote.dossier_documents();
    contexte.premier_dialogue_fait = hote.dossier_documents_propose();
    const CString nom = image.exporte_image(contexte);
    // Tested before the name, so the flag reaches the host even when the first export returns no
    // name.
    if (contexte.premier_dialogue_fait)
        hote.marque_dossier_documents_propose();
    if (!nom.IsEmpty() && seconde)
        seconde->exporte_image(contexte, chemin_image_b(nom));
    return nom;
}
