#pragma once
// What the windows of either mode reach of the running application: its
// settings and audit trail, the rights and options of the moment, the run's
// document numbers, the folders and choosers of session files and reports,
// and the commands that belong to the program rather than to one mode. The
// application implements it once for both modes; tests give a fake.

#include "model/reglages/reglages_application.h"
#include "platform/core/cstring.h"
#include "platform/core/services.h"
#include "security/comptes/droits_actuels.h"

// What the instrument reported of its calibration (kept by the application).
struct ValeursCalibration {
    CString diametre_plaque_etalon;
    CString valeur_compensation;
    float distorsion = 0;
    int balance_blancs[2] = {0, 0};
};

class HoteSession {
public:
    virtual ~HoteSession() = default;

    // Folders, automatic save, robot mode, LIMS link, user name, image scale.
    virtual CReglages_application& reglages() = 0;
    virtual AuditSink& audit() = 0;

    // ---- rights of the logged-in user
    virtual bool droit_edition() const = 0;
    virtual bool droit_approbation() const = 0;
    // The settings right (create, change and delete parameter sets; it also
    // guards the record dialogs' sensitivity and debris) and the factory
    // reset right.
    virtual bool droit_reglages() const = 0;
    virtual bool droit_usine() const = 0;
    // The logged-in access level (NIVEAU_AUCUN before a login).
    virtual int niveau_acces() const = 0;
    // At the moment of a traced change (before its unit): whether the user
    // still has `requis` as the account store holds it now (another program
    // may have demoted, locked or deleted the account since the login).
    // False: refused and told; a locked or deleted account is asked to log
    // in. Without such a store the rights above answer, silently.
    virtual bool verifie_droit(DroitRequis requis)
    {
        switch (requis) {
        case DroitRequis::modification: return droit_edition();
        case DroitRequis::reglages: return droit_reglages();
        case DroitRequis::reinitialisation: return droit_usine();
        case DroitRequis::approbation: return droit_approbation();
        case DroitRequis::gestion_comptes: return false;
        }
        return false;
    }

    // ---- options of the moment
    virtual bool numerotation_automatique() const = 0;
    // The "Record image option".
    virtual bool enregistre_images() const = 0;
    // The folder imposed for session files (empty: none) and whether the
    // user names the files.
    virtual CString dossier_session() const = 0;
    virtual bool nom_fichier_libre() const = 0;
    // Adds one to the run's document counter (both modes) and returns it.
    virtual int numero_document_suivant() = 0;

    // ---- the LIMS row and the exports
    // The LIMS row's time is the UTC clock (INI "UTCTime" of "General").
    virtual bool heure_utc() const { return false; }
    // The device named in the LIMS row: INI "DeviceName", else the
    // instrument's serial number.
    virtual CString nom_appareil() const { return {}; }
    virtual CString numero_serie() const { return {}; }
    // The user-interface language code ("ENU", "FRA", "JPN", ...; its CSV
    // encoding).
    virtual CString code_langue() const = 0;
    // The instrument's firmware version (empty without an instrument).
    virtual CString version_firmware() const { return {}; }
    // The save-file chooser for a PDF report; false when cancelled.
    virtual bool choisir_fichier_pdf(CString& chemin)
    {
        (void)chemin;
        return false;
    }
    // No application opens workbooks: the notice, while the application's
    // option asks for it (its check box turns the option off).
    virtual void avertit_tableur_absent() {}

    // ---- folders and files
    // The user's Documents folder, offered by the file dialogs of the run
    // until one was confirmed (then marked).
    virtual CString dossier_documents() const = 0;
    virtual bool dossier_documents_propose() const = 0;
    virtual void marque_dossier_documents_propose() = 0;
    // Opens a session file as a document (a session dropped on a pane); the
    // next file dialogs no longer force their folder.
    virtual void ouvre_session(const CString& chemin) { (void)chemin; }

    // ---- the program's own commands
    virtual void ferme_ecran_accueil() = 0;
    // The audit-trail list and the session-history dialog.
    virtual void affiche_liste_audit_trail() {}
    virtual void affiche_historique_session() {}
    // The main window closes (the program's normal exit path).
    virtual void ferme_programme() {}
    // The instrument's calibration values as the link reported them.
    virtual ValeursCalibration valeurs_calibration() const { return {}; }
};
