#pragma once
// What an inhibition-zone document needs of the running program: its
// settings and links, the logged-in user and rights, the option flags and
// the audit trail. The application gives itself; tests give a fake.

#include "model/reglages/reglages_application.h"
#include "platform/core/services.h"

class CDocument;

class HoteAntibio {
public:
    virtual ~HoteAntibio() = default;
    // Folders, automatic save, robot mode, LIMS link, user name, image scale.
    virtual CReglages_application& reglages() = 0;
    virtual AuditSink& audit() = 0;
    virtual bool droit_edition() const = 0;
    // The settings right (create, change and delete sets) and the factory
    // reset right.
    virtual bool droit_reglages() const = 0;
    virtual bool droit_usine() const = 0;
    virtual bool droit_approbation() const = 0;
    virtual bool nom_fichier_libre() const = 0;
    virtual CString dossier_session() const = 0;
    // The "Record image option".
    virtual bool enregistre_images() const = 0;
    virtual bool numerotation_automatique() const = 0;
    // The next document number of the run.
    virtual int nouveau_numero_document() = 0;
    virtual bool heure_utc() const = 0;
    virtual CString nom_appareil() const = 0;
    virtual CString numero_serie() const = 0;
    // The Documents folder and whether a file dialog was confirmed once.
    virtual CString dossier_documents() const = 0;
    virtual bool& dossier_documents_propose() = 0;
    virtual void mode_compteur(bool compteur) = 0;
    virtual bool document_actif(const CDocument* document) const = 0;
    virtual void ferme_ecran_accueil() = 0;
    // The exports: the language code (its CSV encoding), the instrument's
    // firmware version, the PDF file chosen (false: cancelled), and the
    // warning shown before a CSV export while the option is on.
    virtual CString code_langue() const { return {}; }
    virtual CString version_firmware() const { return {}; }
    virtual bool choisir_fichier_pdf(CString& chemin)
    {
        (void)chemin;
        return false;
    }
    virtual void avertit_tableur_absent() {}
    // Opens a session file as a document (a session dropped on a pane).
    virtual void ouvre_session(const CString& chemin) { (void)chemin; }
    // The parameter editor of the counter (true) or of this mode is open;
    // none until the editors land.
    virtual bool editeur_parametres_ouvert(bool compteur) const
    {
        (void)compteur;
        return false;
    }
    // The canvas's light buttons may be used: a machine with a single
    // account (the application narrows it by the logged-in level).
    virtual bool droit_eclairage() { return reglages().m_nb_comptes == 1; }

    // ---- what the document's commands ask of the application
    // The logged-in access level (0 Manager-Admin ... 3 Administrator).
    virtual int niveau_acces() const { return 0; }
    // The application's counter-mode flag.
    virtual bool mode_compteur_actif() const { return false; }
    // Opens a new colony-counter session (the first template's).
    virtual void nouvelle_session_compteur() {}
    // The main window's close (the program's normal exit path).
    virtual void ferme_programme() {}
    virtual void affiche_liste_audit_trail() {}
    virtual void affiche_historique_session() {}
    virtual void exporte_audit_trail_pdf() {}
    // The instrument's calibration values as the link reported them.
    struct Etalonnage {
        CString diametre_plaque_etalon;
        CString valeur_compensation;
        float distorsion = 0;
        int balance_blancs[2] = {0, 0};
    };
    virtual Etalonnage etalonnage() const { return {}; }
    virtual void definit_distorsion(float distorsion) { (void)distorsion; }
    // The standard plate's diameter typed in: the plate scale follows.
    virtual void definit_diametre_etalon(int pixels) { (void)pixels; }
    // The typed text (padded, "," written ".") for the instrument, sent
    // over its link when one is present: the distortion coefficient (CD) and
    // the standard plate's diameter (PIX).
    virtual void envoie_distorsion(const CString& texte) { (void)texte; }
    virtual void envoie_diametre_etalon(const CString& texte) { (void)texte; }
    // The program is closing: long runs stop.
    virtual bool fin_programme() const { return false; }
};
