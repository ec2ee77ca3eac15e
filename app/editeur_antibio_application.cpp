// The inhibition-zone parameter editor of the running program: the mode's
// list notifications over the open zone documents, and the editor window
// they open on the active document's current set.

#include "app/editeur_antibio_application.h"

#include "antibio/antibio_doc.h"
#include "app/main_window.h"
#include "app/zent_app.h"
#include "model/antibio/jeux_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "parameters/antibio/dialog_parametre_antibio.h"
#include "parameters/antibio/liaison_notifications_antibio.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

CAntibioDoc* document_antibio_actif(CZentApp& app) { return dynamic_cast<CAntibioDoc*>(app.document_actif()); }

} // namespace

// Links the notification logic to the application: it lists the open zone documents, names the
// active one and builds the editor window. It keeps only references, so both the application and
// the owning object must outlive it.
class EditeurAntibioApplication::Fenetres final : public FenetresParametres<Cliste_parametre_antibio> {
public:
    Fenetres(CZentApp& app, EditeurAntibioApplication& proprietaire) : m_app(app), m_proprietaire(proprietaire) {}

    std::vector<DocumentParametres*> documents() override
    {
        std::vector<DocumentParametres*> d;
        // Without a zone template the list stays empty. Documents of another type are skipped, and
        // the pointers returned are borrowed: the template keeps ownership.
        if (CDocTemplate* t = m_app.modele_antibio())
            for (const auto& doc : t->documents())
                if (auto* antibio = dynamic_cast<CAntibioDoc*>(doc.get()))
                    d.push_back(antibio);
        return d;
    }
    DocumentParametres* document_actif() override { return document_antibio_actif(m_app); }
    std::unique_ptr<EditeurParametres<Cliste_parametre_antibio>> cree_editeur() override
    {
        // The link is read through the owner at call time because this object is built before
        // m_liaison is set. An editor can therefore be created only once the owner's constructor
        // has finished.
        return std::make_unique<CDialog_parametre_antibio>(*m_proprietaire.m_liaison, m_app.cadre_principal());
    }
    CSize taille_ecran() const override
    {
        const QScreen* ecran = QGuiApplication::primaryScreen();
        // With no primary screen, a size of 1024 by 768 is reported, so callers get a usable size
        // in either case.
        return ecran ? CSize(ecran->size().width(), ecran->size().height()) : CSize(1024, 768);
    }
    void etat_instrument() override { m_app.OnEtatInstrument(); }

private:
    CZentApp& m_app;
    EditeurAntibioApplication& m_proprietaire;
};

// The members build on each other in declaration order: the notifications take a reference to
// m_fenetres, and the link made in the body takes a pointer to the notifications. The lambdas hold
// the application by reference and look up the active document at each call, so they follow a
// change of document.
EditeurAntibioApplication::EditeurAntibioApplication(CZentApp& app)
    : m_fenetres(std::make_unique<Fenetres>(app, *this)),
      m_notifications(std::make_unique<NotificationsAntibio>(app.reglages(), jeux_parametres_antibio(), *m_fenetres))
{
    m_liaison = std::make_unique<LiaisonNotificationsAntibio>(
        m_notifications.get(), app,
        LiaisonNotificationsAntibio::Sources{
            [&app] { return app.nom_utilisateur(); },
            [&app]() -> CString {
                CAntibioDoc* doc = document_antibio_actif(app);
                // No active zone document, or one without a current set, gives an empty name.
                return doc && doc->parametre() ? doc->parametre()->m_nom : CString();
            },
            {},
            {},
            {},
            [&app] { return app.verifie_droit(DroitRequis::reglages); }},
        app.reglages(), [&app]() -> DocumentEditeurAntibio* { return document_antibio_actif(app); });
    // The counter's notifications are passed back as they stand, so only the zone mode's entry
    // changes.
    installe_notifications(notifications_compteur(), m_notifications.get());
}

EditeurAntibioApplication::~EditeurAntibioApplication()
{
    // The editor goes first, while the link it was given still exists; m_liaison is the first
    // member destroyed after this body.
    m_notifications->ferme_dialogue_parametre(-1);
    // The installed pointer is cleared only if it is still this object's, so notifications
    // installed since by another owner stay in place.
    if (notifications_antibio() == m_notifications.get())
        installe_notifications(notifications_compteur(), nullptr);
}

NotificationsAntibio& EditeurAntibioApplication::notifications() { return *m_notifications; }
