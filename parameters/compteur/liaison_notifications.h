#pragma once
// The counter editor's link to the run: the list notifications of the mode,
// the audit trail under the current user's name, the active document's set
// name and, in the sample use, the sample record dialog's close.

#include "model/reglages/notifications_parametres.h"
#include "parameters/compteur/edition_parametre.h"
#include "platform/core/services.h"

#include <functional>

class LiaisonNotificationsCompteur final : public LiaisonEditeurParametre {
public:
    struct Sources {
        std::function<CString()> utilisateur;
        std::function<CString()> nom_parametre_courant;
        std::function<void(bool)> fermeture_echantillon;  // sample use only
        std::function<DocumentCompteurEditeur*()> document_actif;  // none: no counter document
        std::function<CCom_Zent*()> lien_instrument;                // none: no instrument
    };
    // `notifications` may be null in the sample use.
    LiaisonNotificationsCompteur(NotificationsCompteur* notifications, AuditSink& audit, Sources sources);

    void signale_modif_parametre(int indice, int nature) override;
    void signale_ajout_parametre() override;
    void signale_renommage_parametre(int indice) override;
    void signale_suppression_parametre(int indice) override;
    void ferme_dialogue_parametre(int indice) override;
    void ajoute_audit_trail(const CString& message) override;
    CString nom_parametre_courant() override;
    void sur_fermeture_parametre(bool applique) override;
    DocumentCompteurEditeur* document_compteur_actif() override;
    CCom_Zent* lien_instrument() override;

private:
    NotificationsCompteur* m_notifications;
    AuditSink& m_audit;
    Sources m_sources;
};
