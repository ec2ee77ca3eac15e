#pragma once
// The session history's view of the application: the active document of
// either mode and the options of the export. Command ID_HISTORIQUE_SESSION of both modes
// opens the dialog through affiche_historique_session.

#include "records/historique/hotes_historique.h"

class CDocument;
class CZentApp;

// The session of a document of either mode; nothing for any other document.
std::optional<SessionHistorique> session_historique_document(const CDocument* document);

class HoteHistoriqueApplication final : public HoteHistoriqueSession {
public:
    explicit HoteHistoriqueApplication(CZentApp& app) : m_app(app) {}

    std::optional<SessionHistorique> session_active() const override;
    bool& avertissement_tableur() override;
    CString code_langue() const override;
    CString dossier_documents() const override;
    bool dossier_documents_propose() const override;
    void marque_dossier_documents_propose() override;
    AuditSink& audit() override;
    CString nom_utilisateur() const override;

private:
    CZentApp& m_app;
};

// Shows the history of the active session, modal, without parent.
void affiche_historique_session(CZentApp& app);
