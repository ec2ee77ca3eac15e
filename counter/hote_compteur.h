#pragma once
// What the colony-counter document reaches of the application: the settings
// state (robot and working modes, data folder, user, automatic saving, LIMS
// link, image scale), the audit trail, the parameter sets, the rights and
// options of the moment, the run's document counter and the session file
// chooser. The application implements it; tests give a fake.

#include "platform/core/cstring.h"
#include "platform/ui/event_wait.h"

#include <vector>

// What the instrument reported of its calibration (kept by the application).
struct Valeurs_calibration {
    CString diametre_plaque_etalon;
    CString valeur_compensation;
    float distorsion = 0;
    int balance_blancs[2] = {0, 0};
};

class AuditSink;
class CCompteurDoc;
class CDocument;
class CReglages_application;
class Cliste_parametre;

// The luminance-profile window: one for the whole program, modeless.
class DialogueProfilLuminosite {
public:
    virtual ~DialogueProfilLuminosite() = default;
    // Open, and for which document (null: none).
    virtual const void* document() const = 0;
    // Opens (or refills) the window with one point per value.
    virtual void affiche(const void* document, const CString& titre, const std::vector<int>& valeurs) = 0;
    virtual void premier_plan() = 0;
    virtual void ferme() = 0;
};

class HoteCompteur {
public:
    virtual ~HoteCompteur() = default;

    virtual CReglages_application& reglages() = 0;
    virtual AuditSink& audit() = 0;
    virtual Cliste_parametre& parametres() = 0;

    virtual bool droit_edition() const = 0;
    virtual bool droit_approbation() const = 0;
    virtual bool numerotation_automatique() const = 0;
    virtual bool enregistre_images() const = 0;
    // The folder imposed for session files (empty: none) and whether the
    // user names the files.
    virtual CString dossier_session() const = 0;
    virtual bool nom_fichier_libre() const = 0;

    // Adds one to the run's document counter (both modes) and returns it.
    virtual int numero_document_suivant() = 0;
    // The colony counter becomes the application's mode.
    virtual void mode_compteur() = 0;
    virtual CDocument* document_actif() const = 0;
    virtual void ferme_ecran_accueil() = 0;
    // The save-file chooser for a session; false when cancelled.
    virtual bool choisir_fichier_session(CString& chemin) = 0;

    // The user's Documents folder, offered by the first picture dialog of
    // the run; the flag says it was offered.
    virtual CString dossier_documents() const = 0;
    virtual bool& dossier_documents_propose() = 0;
    // The counting area is located automatically at each count.
    virtual bool calcul_mire_automatique() const = 0;
    // The LIMS row's time is the UTC clock (INI "UTCTime" of "General").
    virtual bool heure_utc() const { return false; }
    // The device named in the LIMS row: INI "DeviceName", else the
    // instrument's serial number.
    virtual CString nom_appareil() const { return {}; }
    virtual CString numero_serie() const { return {}; }
    // The luminance-profile window; none until it is built.
    virtual DialogueProfilLuminosite* dialogue_profil() { return nullptr; }
    // Lets `ms` milliseconds go by while the application keeps handling its
    // events (camera frames among them): the waits of the live camera.
    virtual void laisse_passer(int ms) { wait_handling_events(ms); }
    // Menu item 57311 (back to the camera picture) becomes available.
    virtual void active_image_camera() {}

    // ---- what the settings form reaches (COUNT and SAVE)
    // The "Concentration option" of the moment (surface or total).
    virtual bool concentration_surface() const { return true; }
    // The start-up login, once, by the first settings form to initialise.
    virtual void connexion_demarrage() {}
    // ---- the parameter-set side of the form
    // The settings and factory-reset rights (the settings right also guards
    // the record dialog's sensitivity and debris).
    virtual bool droit_reglages() const { return true; }
    virtual bool droit_usine() const { return true; }
    // ---- the report view (review workflow, dropped sessions)
    // Access level of the logged-in account (NIVEAU_AUCUN before a login).
    virtual int niveau_acces() const { return -1; }
    // Entries of the account store (1: a single user, no logins).
    virtual int nombre_comptes() const { return 1; }
    // The signature login of the logged-in user (two or more accounts):
    // true after a good password.
    virtual bool connexion_signature() { return false; }
    // Opens a session file as a document; the next file dialogs no longer
    // force their folder.
    virtual void ouvre_session(const CString& chemin) { (void)chemin; }
    // The save-file chooser for a PDF report; false when cancelled.
    virtual bool choisir_fichier_pdf(CString& chemin) { (void)chemin; return false; }
    // The user-interface language code ("ENU", "FRA", "JPN", ...).
    virtual CString code_langue() const { return u"ENU"; }
    // ---- the session spreadsheet export
    // The instrument's firmware version (empty without an instrument).
    virtual CString version_firmware() const { return {}; }
    // No application opens workbooks: the notice, while the application's
    // option asks for it (its check box turns the option off).
    virtual void avertit_tableur_absent() {}

    // ---- the document's menu commands
    // The open counter documents, in the template's order (options applied
    // to all of them).
    virtual std::vector<CCompteurDoc*> documents_compteur() { return {}; }
    // The colony counter is the application's mode of the moment.
    virtual bool en_mode_compteur() const { return true; }
    // The options the menu switches (kept by the application).
    virtual void definit_concentration_surface(bool surface) { (void)surface; }
    virtual void definit_calcul_mire_automatique(bool automatique) { (void)automatique; }
    virtual void definit_numerotation_automatique(bool automatique) { (void)automatique; }
    // The audit-trail list (57980) and the session-history dialog (57327).
    virtual void affiche_liste_audit_trail() {}
    virtual void affiche_historique_session() {}
    // The counter parameter-set editor, not in creation mode (57314); the
    // open one closed (mode switch).
    virtual void ouvre_editeur_parametres() {}
    virtual void ferme_editeur_parametres() {}
    // After the document agreed to close: it is closed (not during the
    // call: its command is still running), an inhibition-zone session opens,
    // the counter mode ends and the switch is audited.
    virtual void passe_mode_antibio(CCompteurDoc& document) { (void)document; }
    // The main window closes (the program's normal exit path).
    virtual void ferme_programme() {}
    // Handles the pending events of a batch; false when the batch must stop
    // (Escape pressed, the program quitting).
    virtual bool traite_evenements_lot() { return true; }
    virtual Valeurs_calibration valeurs_calibration() const { return {}; }
    // The audit-trail file (its PDF export).
    virtual CString chemin_audit_trail() const { return {}; }
};
