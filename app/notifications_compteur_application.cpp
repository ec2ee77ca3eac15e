/*
 * Connects the counter mode's parameter notifications to the running application.
 * FenetresCompteurApplication answers their questions about open documents, the active one, the
 * screen and the editor by asking CZentApp at the time of the call. Installing builds that
 * adapter, then the NotificationsCompteur that works on it, and registers the latter; removal
 * undoes this in reverse.
 */
#include "app/notifications_compteur_application.h"

#include "app/zent_app.h"
#include "counter/compteur_doc.h"
#include "model/reglages/fichiers_parametres.h"
#include "parameters/compteur/dialog_parametre.h"

#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace {

// The counter documents of the running application, read at every call.
class FenetresCompteurApplication final : public FenetresParametres<Cliste_parametre> {
public:
    // Keeps a reference, so the application must outlive the adapter;
    // retire_notifications_compteur() ends its life.
    explicit FenetresCompteurApplication(CZentApp& app) : m_app(app) {}

    std::vector<DocumentParametres*> documents() override
    {
        std::vector<DocumentParametres*> resultat;
        // Without a counter template the list is empty.
        if (CDocTemplate* modele = m_app.modele_compteur())
            for (const auto& document : modele->documents())
                if (auto* doc = dynamic_cast<CCompteurDoc*>(document.get()))
                    resultat.push_back(doc);
        return resultat;
    }
    DocumentParametres* document_actif() override { return compteur_actif(); }
    std::unique_ptr<EditeurParametres<Cliste_parametre>> cree_editeur() override
    {
        // The sources are functions and not values, so the editor sees the user, document and link
        // of the moment. Those capturing this need the adapter to outlive the editor.
        LiaisonNotificationsCompteur::Sources sources;
        sources.utilisateur = [this] { return m_app.nom_utilisateur(); };
        sources.nom_parametre_courant = [this] {
            CCompteurDoc* doc = compteur_actif();
            const Cparametre* parametre = doc ? doc->parametre_courant() : nullptr;
            // Empty when no counter document is active or it has no current parameter.
            return parametre ? parametre->m_nom : CString();
        };
        sources.document_actif = [this]() -> DocumentCompteurEditeur* { return compteur_actif(); };
        sources.lien_instrument = [this] { return m_app.reglages().lien_instrument(); };
        sources.verifie_droit_reglages = [this] { return m_app.verifie_droit(DroitRequis::reglages); };
        return cree_editeur_compteur(notifications_compteur(), m_app, std::move(sources), m_app.modele(),
                                     m_app.fenetre_principale());
    }
    CSize taille_ecran() const override
    {
        const QScreen* ecran = QGuiApplication::primaryScreen();
        // Falls back to a fixed size when there is no primary screen, so callers get usable
        // dimensions.
        return ecran ? CSize{ecran->size().width(), ecran->size().height()} : CSize{1920, 1080};
    }
    void etat_instrument() override { m_app.OnEtatInstrument(); }

private:
    // Null when no document is active or when the active one belongs to another template.
    CCompteurDoc* compteur_actif() const
    {
        CDocument* actif = m_app.document_actif();
        return actif && actif->GetDocTemplate() == m_app.modele_compteur() ? dynamic_cast<CCompteurDoc*>(actif)
                                                                             : nullptr;
    }
    CZentApp& m_app;
};

std::unique_ptr<FenetresCompteurApplication> g_fenetres;
std::unique_ptr<NotificationsCompteur> g_notifications;

} // namespace

void installe_notifications_compteur(CZentApp& app)
{
    // Clears an earlier installation first: replacing g_fenetres directly would destroy the
    // adapter under the notifications still built on it.
    retire_notifications_compteur();
    g_fenetres = std::make_unique<FenetresCompteurApplication>(app);
    g_notifications = std::make_unique<NotificationsCompteur>(app.reglages(), jeux_parametres_compteur(), *g_fenetres);
    // Passes the current antibio notifications back in, so that they stay installed.
    installe_notifications(g_notifications.get(), notifications_antibio());
}

void retire_notifications_compteur()
{
    // Makes a repeated call, or one before any installation, do nothing.
    if (!g_notifications)
        return;
    // Unregisters before destroying, and leaves alone any other object installed in the meantime.
    if (notifications_compteur() == g_notifications.get())
        installe_notifications(nullptr, notifications_antibio());
    // The notifications go first because they were built on the adapter.
    g_notifications.reset();
    g_fenetres.reset();
}
