#pragma once
// The inhibition-zone editor's link to the run: the mode's notifications
// and the audit trail, the active document, and the instrument link and
// model of the application's settings.

#include "model/reglages/reglages_application.h"
#include "parameters/antibio/edition_parametre_antibio.h"
#include "parameters/liaison_notifications.h"

class LiaisonNotificationsAntibio final
    : public LiaisonNotifications<Cliste_parametre_antibio, LiaisonEditeurAntibio> {
public:
    LiaisonNotificationsAntibio(NotificationsAntibio* notifications, AuditSink& audit, Sources sources,
                                const CReglages_application& app,
                                std::function<DocumentEditeurAntibio*()> document_actif)
        : LiaisonNotifications(notifications, audit, avec_lien(std::move(sources), app)), m_app(app),
          m_document_actif(std::move(document_actif))
    {
    }

    DocumentEditeurAntibio* document_actif() override { return m_document_actif ? m_document_actif() : nullptr; }
    CString modele() override { return m_app.modele(); }

private:
    // The application's link unless the caller gave another.
    static Sources avec_lien(Sources sources, const CReglages_application& app)
    {
        if (!sources.lien_instrument)
            sources.lien_instrument = [&app] { return app.lien_instrument(); };
        return sources;
    }

    const CReglages_application& m_app;
    std::function<DocumentEditeurAntibio*()> m_document_actif;
};
