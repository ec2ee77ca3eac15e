#pragma once
// What both modes' documents reach of the running application, read from
// the application object of the moment at every call, so that one host
// serves every document of every run. Each mode's host adds its own members
// and names the document template its file choosers start from.
//
// Without an application object (a document built on its own) the rights
// are refused and the options keep their defaults; an audited change has no
// trail to go to then, so its line goes to the debug trace (debug.txt)
// rather than nowhere.

#include "app/audit_non_ouvert.h"
#include "app/historique_session_application.h"
#include "app/zent_app.h"
#include "model/session/hote_session.h"
#include "platform/core/trace.h"
#include "platform/ui/file_chooser.h"
#include "records/compagnons/dialog_erreur_tableur.h"

template <class Hote>
class HoteSessionApplication : public Hote, public AuditSink {
public:
    CReglages_application& reglages() override { return app() ? app()->reglages() : m_reglages_seuls; }
    AuditSink& audit() override { return app() ? static_cast<AuditSink&>(*app()) : *this; }
    bool droit_edition() const override { return app() && app()->droit_edition(); }
    bool droit_approbation() const override { return app() && app()->droit_approbation(); }
    bool droit_reglages() const override { return app() && app()->droit_reglages(); }
    bool droit_usine() const override { return app() && app()->droit_usine(); }
    int niveau_acces() const override { return app() ? app()->niveau_acces() : 0; }
    bool verifie_droit(DroitRequis requis) override { return app() && app()->verifie_droit(requis); }
    bool numerotation_automatique() const override { return !app() || app()->numerotation_automatique(); }
    bool enregistre_images() const override { return !app() || app()->enregistre_images(); }
    CString dossier_session() const override { return app() ? app()->dossier_session() : CString(); }
    bool nom_fichier_libre() const override { return app() && app()->nom_fichier_libre(); }
    int numero_document_suivant() override { return app() ? app()->numero_document_suivant() : ++m_compteur; }
    bool heure_utc() const override { return app() && app()->heure_utc(); }
    CString nom_appareil() const override { return app() ? app()->nom_appareil() : CString(); }
    CString numero_serie() const override { return app() ? app()->numero_serie() : CString(); }
    CString code_langue() const override { return app() ? app()->code_langue() : CString(); }
    CString version_firmware() const override { return app() ? app()->version_firmware() : CString(); }
    bool choisir_fichier_pdf(CString& chemin) override { return choisit(chemin, PDF_FILE); }
    void avertit_tableur_absent() override
    {
        if (app())
            ::avertit_tableur_absent(app()->avertissement_tableur());
    }
    CString dossier_documents() const override { return app() ? app()->dossier_documents() : CString(); }
    bool dossier_documents_propose() const override { return app() ? app()->dossier_documents_propose() : m_propose; }
    void marque_dossier_documents_propose() override
    {
        if (app())
            app()->marque_dossier_documents_propose();
        else
            m_propose = true;
    }
    void ouvre_session(const CString& chemin) override
    {
        if (app())
            app()->OpenDocumentFile(chemin);
    }
    void ferme_ecran_accueil() override
    {
        if (app())
            app()->ferme_ecran_accueil();
    }
    void affiche_liste_audit_trail() override
    {
        if (app())
            app()->OnListeAuditTrail();
    }
    void affiche_historique_session() override
    {
        if (app())
            ::affiche_historique_session(*app());
    }
    void ferme_programme() override
    {
        if (app())
            app()->demande_fermeture();
    }
    ValeursCalibration valeurs_calibration() const override
    {
        ValeursCalibration v;
        if (const CZentApp* a = app()) {
            v.diametre_plaque_etalon = a->diametre_plaque_etalon();
            v.valeur_compensation = a->valeur_compensation();
            v.distorsion = a->distorsion();
            v.balance_blancs[0] = a->balance_blancs(0);
            v.balance_blancs[1] = a->balance_blancs(1);
        }
        return v;
    }
    bool ajoute_audit_trail(CString utilisateur, CString message) override
    {
        trace_audit_non_ouvert(utilisateur, message);
        return true;
    }

protected:
    static CZentApp* app() { return zent_app(); }
    // The mode's document template (its file type for the choosers).
    virtual CDocTemplate* modele_du_mode() const = 0;
    // The save-file chooser of the mode's files of one kind; false when
    // cancelled or without an application.
    bool choisit(CString& chemin, int type)
    {
        return app() && app()->choisir_fichier(chemin, false, type, modele_du_mode());
    }

private:
    CReglages_application m_reglages_seuls;
    int m_compteur = 0;
    bool m_propose = false;
};
