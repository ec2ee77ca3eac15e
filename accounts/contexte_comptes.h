#pragma once
// What the login and account dialogs work on: the account store, the
// settings, the audit trail, the login state of the application and the few
// things only the application shell can do (close the splash screen, quit,
// refresh the views, set the caption). The application object owns every
// piece and hands the dialogs one ContexteComptes.

#include "model/comptes/commandes_comptes.h"
#include "model/reglages/reglages_application.h"
#include "platform/ui/wnd.h"
#include "platform/core/message_format.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"
#include "security/comptes/droits_actuels.h"
#include "resource_ids.h"

#include <initializer_list>

class CWnd;

// What the account dialogs ask of the application shell.
class HoteComptes {
public:
    virtual ~HoteComptes() = default;
    // Closes the start-up splash screen when it is still shown, and forgets it.
    virtual void ferme_ecran_accueil() {}
    // Posts the quit message: the program ends through its normal exit.
    virtual void quitte_application() {}
    // Asks the main window to close through its ordinary close path.
    virtual void ferme_fenetre_principale() {}
    // Sends update hint 16 to every view of both modes.
    virtual void maj_toutes_vues() {}
    // Every open session with changes not saved is saved, the user asked
    // first; false when the user declined or a save did not happen.
    virtual bool enregistre_sessions_modifiees() { return true; }
    // The settings view of the active document, when there is one, re-applies
    // the rights and refills its parameter-set list.
    virtual void applique_droits_document_actif() {}
    // The main frame's title text.
    virtual void titre_fenetre_principale(const CString& titre) { (void)titre; }
    // The main window, parent of the start-up login; null when none.
    virtual CWnd* fenetre_principale() { return nullptr; }
    // The instrument's serial number, shown in the title.
    virtual CString numero_serie() const { return {}; }
    // The active document's report view exports a trail file as a PDF report.
    virtual void exporte_audit_trail_pdf(const CString& chemin) { (void)chemin; }
    // The logged-in account was locked or deleted in the store: a login is
    // asked once the current command is over.
    virtual void demande_connexion() {}
};

// The login state the application object keeps.
struct EtatConnexion {
    CString m_date_mot_de_passe;     // of the logged-in account; empty until a login
    int m_niveau_acces = NIVEAU_AUCUN; // no level before a login
    PolitiquesComptes m_politiques; // 3, 3, 2 until read at the start-up login
    Droits_utilisateur m_droits;
    CString m_dossier_sessions;      // folder imposed for session files (INI "Path")
    bool m_nom_fichier_libre = true; // INI "FreeFileName"
    bool m_echec_init = false;
    bool m_connexion_faite = false;
    bool m_reconnexion = false;
    bool m_signature = false;
    // The run's user made the first administrator and works on without an
    // account of its own (its level stands for the run's).
    bool m_sans_compte = false;
    // The store's generation the rights were last computed from.
    unsigned m_generation_droits = 0;
};

// Settings keys of the session folder and of the naming of session files.
extern const char16_t* const k_cle_dossier_sessions;
extern const char16_t* const k_cle_nom_fichier_libre;

struct ContexteComptes {
    // The store: read only here, changed through its commands alone.
    MagasinComptes magasin;
    // The settings file, the current user's name (m_nom_utilisateur), the
    // mirror of the account count (m_nb_comptes) and the instrument model.
    CReglages_application& reglages;
    AuditSink& audit;
    EtatConnexion& etat;
    HoteComptes& hote;
    // The store as last read, read only.
    const CComptesUtilisateurs& comptes = magasin.comptes();

    const CString& utilisateur_courant() const { return reglages.nom_utilisateur(); }
    int nb_comptes() const { return comptes.m_nb_comptes; }
    // The first entry of that exact name; -1 when none.
    int index_compte(const CString& nom) const;
    // One change of the store made by the logged-in user (or by `auteur`,
    // an administrator named in a dialog), with its lines; the settings'
    // account count kept in line.
    IssueCompte commande(const CommandeCompte& commande);
    IssueCompte commande(const CString& auteur, const CommandeCompte& commande);
    // Reads the store again as it is on disk, before a check (a password, a
    // right): another running copy may have changed it since. When it cannot
    // be read, the user is told with the file and why, and false returned:
    // nothing may then be checked.
    bool relit_comptes();
    // The level the logged-in user's account has in the store now: none
    // when it is locked. A user with no account there (the creator of the
    // first administrator, who works on under the system's name) keeps the
    // level of the run.
    int niveau_actuel() const;
    // One audit entry: string `id` with its inserts, under `user`.
    void trace(const CString& user, int id, std::initializer_list<FormatArg> inserts = {});
    // Recomputes the rights flags from the logged-in user's level as the
    // store holds it now (read again), or from the user's groups.
    void calcule_droits();
    // Before a traced action: the actor's level, rights and lock as the store
    // holds them at this moment (read again), the login state following
    // them. A right lost is told and refused; a locked or deleted account is
    // told, refused, and a login asked (HoteComptes::demande_connexion).
    bool verifie_droit(DroitRequis requis);
    // The rights flags follow the store whenever its file changed since it
    // was last read (one look at the file's status otherwise): another
    // program's change of this user's level or lock applies at once.
    void suit_le_magasin() const;
    // The built-in account's password digest in force (a setting).
    CString empreinte_integre() const;
};

// A wrong password given under the typed name `nom` (EchecConnexion, with
// the settings file's lock-out policy as it is now, which the login state
// takes): counted on the store as it is now, and the attempt's line (or the
// lock-out's) written with the count, before any box.
EchecMotDePasse compte_echec_mot_de_passe(ContexteComptes& ctx, const CString& nom);

// A wrong password typed in a dialog other than the login (the current one
// when changing it, an administrator's when unlocking): counted like a failed
// login with its line, then `champ` takes the focus and the dialog's
// `message` is shown.
void refuse_mot_de_passe(ContexteComptes& ctx, const CString& nom, CWnd& champ, int message);
