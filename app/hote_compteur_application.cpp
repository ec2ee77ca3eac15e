// What the colony-counter documents reach of the running application.

#include "accounts/connexion_demarrage.h"
#include "app/cadres.h"
#include "app/hote_session_application.h"
#include "app/profil_luminosite.h"
#include "counter/compteur_doc.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "parameters/dialog_graphe_lum.h"
#include "platform/ui/event_wait.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The program's one luminance-profile window, for the document that opened it.
// The window deletes itself after OK or Cancel; the guard then reads null.
class ProfilApplication final : public DialogueProfilLuminosite {
public:
    // The stored document pointer can outlast a window the user closed, so it is reported only
    // while the window is open.
    const void* document() const override { return ouvert() ? m_document : nullptr; }
    void affiche(const void* document, const CString& titre, const std::vector<int>& valeurs) override
    {
        // A window is built for a fixed number of points. When the count changes, say from 500 to
        // 700 values, the old window is closed and a new one made, since the loop below writes one
        // entry per value.
        if (ouvert() && m_dialogue->m_nb_points != static_cast<int>(valeurs.size()))
            ferme();
        if (!ouvert()) {
            CZentApp& app = theApp();
            auto* dialogue = new CDialogGrapheLum(titre, static_cast<int>(valeurs.size()), app.fenetre_principale());
            dialogue->definit_dossier_documents(
                app.dossier_documents(), [&app] { return app.dossier_documents_propose(); },
                [&app] { app.marque_dossier_documents_propose(); });
            dialogue->Create(app.fenetre_principale());
            dialogue->MoveWindow(233, 133, 782, 494);
            m_dialogue = dialogue;
        }
        // Set after the possible call to ferme(), which clears it. The pointer only identifies the
        // document and is never dereferenced here.
        m_document = document;
        // Values are limited to what a byte holds before the conversion: 300 is stored as 255 and
        // -5 as 0, where a bare cast would wrap them to 44 and 251.
        for (size_t i = 0; i < valeurs.size(); ++i)
            m_dialogue->m_donnees[i] = static_cast<unsigned char>(std::clamp(valeurs[i], 0, 255));
        m_dialogue->actualise_courbe();
    }
    void premier_plan() override
    {
        // Does nothing when no window is open or it has no widget yet.
        if (ouvert() && m_dialogue->widget()) {
            m_dialogue->widget()->raise();
            m_dialogue->widget()->activateWindow();
        }
    }
    void ferme() override
    {
        // A window closing by itself goes after its own event.
        if (ouvert())
            delete m_dialogue.get();
        // Dropping the guard also lets go of a window that has closed but is not yet deleted, so
        // the next call to affiche() starts with a new one.
        m_dialogue.reset();
        m_document = nullptr;
    }
    // The open window, none once OK or Cancel closed it.
    CDialogGrapheLum* fenetre() const { return ouvert() ? m_dialogue.get() : nullptr; }

private:
    // Both tests are needed: the guard is null once the window is deleted, but between its closing
    // and its deletion the object still exists and must not be reused.
    bool ouvert() const { return m_dialogue && m_dialogue->ouvert(); }

    GuardedPtr<CDialogGrapheLum> m_dialogue;
    const void* m_document = nullptr;
};

ProfilApplication& profil_application()
{
    // Created at the first call and kept until the program ends, so every document shares the same
    // window.
    static ProfilApplication profil;
    return profil;
}

// The counter's members on top of what both modes share.
class HoteCompteurApplication final : public HoteSessionApplication<HoteCompteur> {
public:
    JeuxCompteur& jeux() override { return jeux_parametres_compteur(); }
    void mode_compteur() override { app().definit_mode_compteur(true); }
    CDocument* document_actif() const override { return app().document_actif(); }
    bool choisir_fichier_session(CString& chemin) override { return choisit(chemin, SESSION_FILE); }
    bool calcul_mire_automatique() const override { return app().calcul_mire_automatique(); }
    bool concentration_surface() const override { return app().concentration_surface(); }
    void connexion_demarrage() override { app().connexion_demarrage(); }
    void laisse_passer(int ms) override
    {
        // A wait supplied by the application's services takes precedence; otherwise events go on
        // being handled during the wait.
        if (app().services().attente)
            app().services().attente(ms);
        else
            wait_handling_events(ms);
    }
    DialogueProfilLuminosite* dialogue_profil() override { return &profil_application(); }
    int nombre_comptes() const override { return app().nombre_comptes(); }
    bool connexion_signature() override { return signature_par_connexion(app().contexte_comptes()); }

    void active_image_camera() override { app().maj_barre_outils(); }
    std::vector<CCompteurDoc*> documents_compteur() override
    {
        // Empty without a counter template. The pointers are borrowed from the template's list and
        // are valid only while their documents stay open.
        std::vector<CCompteurDoc*> documents;
        if (CDocTemplate* modele = app().modele_compteur())
            for (const auto& document : modele->documents())
                if (auto* doc = dynamic_cast<CCompteurDoc*>(document.get()))
                    documents.push_back(doc);
        return documents;
    }
    bool en_mode_compteur() const override { return app().mode_compteur(); }
    void definit_concentration_surface(bool surface) override
    {
        // The choice is written twice: to the application, which concentration_surface() reads
        // back, and to the settings.
        app().definit_concentration_surface(surface);
        app().reglages().definit_option_concentration(surface);
    }
    void definit_calcul_mire_automatique(bool automatique) override { app().definit_calcul_mire_automatique(automatique); }
    void definit_numerotation_automatique(bool automatique) override
    {
        app().definit_numerotation_automatique(automatique);
    }
    void ouvre_editeur_parametres() override
    {
        // Nothing opens while no counter notifications are installed.
        if (NotificationsCompteur* notifications = notifications_compteur())
            notifications->ouvre_dialogue_parametre(0);
    }
    void ferme_editeur_parametres() override { ferme_editeurs_compteur(); }
    void passe_mode_antibio(CCompteurDoc& document) override { app().passe_mode_antibio(&document); }
    void termine_session(CCompteurDoc& document) override { app().termine_session(document); }
    // Lets a long batch stay responsive: pending events are handled once, and the result is false
    // when the batch has to stop, either because Escape was pressed or because the application is
    // closing.
    bool traite_evenements_lot() override
    {
        // A new filter for each call starts with no Escape noted. Installed on the application
        // object, it sees events before the object they are meant for, whichever window has the
        // focus.
        FiltreEchappement filtre;
        QCoreApplication::instance()->installEventFilter(&filtre);
        QCoreApplication::processEvents();
        // Removed before the result is returned, since the filter is a local object and disappears
        // with this call.
        QCoreApplication::instance()->removeEventFilter(&filtre);
        return !filtre.echappe && !QCoreApplication::closingDown();
    }
    CString chemin_audit_trail() const override
    {
        // An empty path is returned when the application has no audit trail object.
        return app().audit_trail() ? app().audit_trail()->chemin_audit_trail() : CString();
    }

protected:
    // The inherited choisit() passes this template to the file chooser, so session and PDF choices
    // start from the counter's file type.
    CDocTemplate* modele_du_mode() const override { return app().modele_compteur(); }

private:
    // Notes an Escape key press while the batch handles its events.
    class FiltreEchappement final : public QObject {
    public:
        bool eventFilter(QObject* objet, QEvent* evenement) override
        {
            // The type is checked before the cast because only key events are QKeyEvent objects.
            // Returning true consumes the Escape, so it does not also reach the window it was
            // typed in; other events pass through.
            if (evenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape) {
                echappe = true;
                return true;
            }
            return QObject::eventFilter(objet, evenement);
        }
        bool echappe = false;
    };

    // The counter's own members need the application object.
    static CZentApp& app() { return theApp(); }
};

} // namespace

HoteCompteur& hote_compteur_application()
{
    // One host serves all counter documents. It can outlive a run because it looks up the
    // application object at each call and stores no pointer to it.
    static HoteCompteurApplication hote;
    return hote;
}

// The pointer is borrowed and should not be kept: the window deletes itself after OK or Cancel,
// and affiche() may replace it.
CDialogGrapheLum* profil_luminosite_ouvert() { return profil_application().fenetre(); }
