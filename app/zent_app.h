#pragma once
// CZentApp: the application object. It holds the running program's shared
// state (user, rights, model, folders, options, mode), owns the settings,
// the audit trail and the account store, runs the start-up and exit
// sequences, watches user activity for the idle and rest timers, and answers
// the commands that belong to no document.
//
// What it reaches of windows and links built elsewhere (the login dialogs,
// the documents and views of each mode, the links) comes in through
// CZentApp::Services, so that tests script it and later parts plug in.

#include "app/cadres.h"
#include "links/instrument/com_zent_usb.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/services.h"
#include "platform/ui/dialog.h"
#include "platform/ui/doc_template.h"
#include "records/dialogue_echantillon_ouvert.h"
#include "accounts/contexte_comptes.h"
#include "security/audit/audit_trail.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits.h"
#include "resource_ids.h"

#include <QObject>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMainWindow;
class EditeurAntibioApplication;
class CSplashFactory;
class BoitesDevantAccueil;
class InstanceUnique;
class QWidget;

// The toolbar's object name is ID_BARRE_OUTILS; the commands' ids come from
// the menu and accelerator resources (resource_ids.h).

// Link events posted to the main window.
enum : UINT {
    WM_IMAGE_CAMERA = 32900,
    WM_ERREUR_CAMERA = 32901,
    WM_ETAT_INSTRUMENT = 32906,
    WM_FOND_BLOQUE = 32907,
    WM_ALIMENTATION = 32908,
    WM_AVERTISSEMENT_FOND_BLANC = 32909,
    WM_LUMIERE_HAUTE = 32910,
    WM_LUMIERE_BASSE = 32911,
    WM_FOND = 32912,
    WM_ROBOT_NUMERO = 32913,
    WM_ROBOT_ERREUR = 32914,
    WM_ROBOT_CONNEXION_ECHOUEE = 32915,
    WM_ROBOT_ENREGISTRE = 32916,
    WM_FIN_SESSION = 32917,
    WM_ROBOT_MEME_NUMERO = 32918,
    WM_NUMERO_SERIE_PROGRAMME = 32920,
    WM_CALIBRATION_PROGRAMMEE = 32921,
    WM_DISTORSION_PROGRAMMEE = 32922,
};

// The session-idle and rest timers of the main window.
enum : UINT_PTR { TIMER_REPOS = 1, TIMER_INACTIVITE = 2, TIMER_RECUPERATION = 3 };
inline constexpr int PERIODE_REPOS_MS = 375000;

// The single-instance name: lock, socket and activation message.
inline constexpr const char16_t* NOM_INSTANCE_UNIQUE = u"ZENT_VELMORANTICS_KPX1957_RD1979";

class CZentApp final : public QObject,
                       public CWinApp,
                       public AuditSink,
                       public AuditTrailHost,
                       public HoteComptes {
public:
    struct Services {
        // Links, camera and robot; none: no link is made (the null camera).
        LiensExternes* liens = nullptr;
        // The main window's timers; none: Qt timers.
        TimerService* timers = nullptr;
        // Height of the screen in pixels; none: the primary screen's.
        std::function<int()> hauteur_ecran;
        // Documents and views of each mode; by default the counter session
        // document and the minimal views.
        ModeleMode compteur = modele_compteur_session();
        ModeleMode antibio = modele_antibio_minimal();
        // The folder of the single-instance lock and socket; empty: the
        // user's runtime folder.
        CString dossier_instance;
        // Imports a picture into a counter document (the sample picture of
        // the start-up); by default the session document's import; none: no
        // sample picture.
        std::function<void(CDocument&, const CString& chemin)> compteur_importe_image = importe_image_session;
        // The splash window is shown (off in tests).
        bool ecran_accueil = true;
        // How the GUI thread waits for the camera (its settling in the
        // robot chain, its frames); none: a wait that serves the posted
        // events meanwhile.
        std::function<void(int ms)> attente;
        // The instrument link made at start-up, before the start is noted in
        // the audit trail; none: no link (this program detects no instrument).
        std::function<std::unique_ptr<CCom_Zent>(CZentApp&)> lien_instrument;
        // How the end asked by the system stops the event loops, every one
        // of them; none: QCoreApplication::exit.
        std::function<void()> arrete_boucles;
    };

    CZentApp();
    explicit CZentApp(Services services);
    ~CZentApp() override;

    // ---- start-up and exit
    bool InitInstance();
    int ExitInstance();
    bool SaveAllModified();
    // The normal close path of the main window: asks the documents, closes
    // them and ends the event loop. False when a document refused.
    bool ferme_programme();

    // ---- recovery copies of the open sessions
    // The system ends the program (a signal, the desktop's logout): the
    // sessions with unsaved changes are copied for recovery, without a
    // question, and every event loop ends. The caller then runs
    // termine_apres_fin_systeme once the loops have returned.
    void fin_systeme();
    bool fin_systeme_demandee() const { return m_fin_systeme; }
    // After fin_systeme: the copies brought up to date, the documents
    // closed with their copies kept, the main window closed.
    void termine_apres_fin_systeme();
    // Copies every session with unsaved changes (and drops the copies of
    // the sessions saved since); `fin`: the program is ending. Returns how
    // many sessions were copied.
    int ecrit_copies_recuperation(bool fin);
    // The copies the last runs left, offered one by one: restore, discard or
    // keep for later.
    void propose_recuperation();
    void propose_recuperation(const CListe_recuperation& liste, std::vector<CString>& proposees);
    void signale_copies_manquantes(const CListe_recuperation& liste);
    void ouvre_copie_ancienne(const CopieRecuperation& copie);
    // This user's list of recovery copies, in the data folder.
    CListe_recuperation liste_recuperation() const;
    CString dossier_liste_recuperation() const;
    // That list, then this user's lists in the other folders a copy may go
    // to when the data folder cannot take it, then the lists the earlier
    // versions shared (read only).
    std::vector<CListe_recuperation> listes_recuperation() const;
    // The pictures that the losses the last runs noted kept in place.
    std::vector<CString> images_perdues() const;
    std::vector<CString> lieux_recuperation() const;
    CString reserve_recuperation() const;
    bool entree_recevable(const CListe_recuperation& liste, const CopieRecuperation& copie);
    // The recovery copy of a document, empty when it has none.
    CString copie_recuperation(const CDocument* document) const;
    void OnDocumentSaved(CDocument& document) override;
    void OnDocumentClosing(CDocument& document) override;

    // ---- settings (the four profile operations, on the settings file)
    int GetProfileInt(const char16_t* section, const char16_t* cle, int defaut) const;
    CString GetProfileString(const char16_t* section, const char16_t* cle, const char16_t* defaut = u"") const;
    bool WriteProfileInt(const char16_t* section, const char16_t* cle, int valeur);
    bool WriteProfileString(const char16_t* section, const char16_t* cle, const char16_t* valeur);

    // ---- audit trail (AuditSink, AuditTrailHost)
    bool ajoute_audit_trail(CString user, CString message) override;
    bool trace_possible() override;
    std::unique_ptr<AuditUnit> open_unit() override;
    bool fenetre_principale_existe() const override;
    // InitInstance is running: the program cannot go on without what it waits for.
    bool en_demarrage() const { return m_en_demarrage; }
    void demande_fermeture() override;
    // (also the account dialogs')
    void ferme_ecran_accueil() override;

    // ---- what the account dialogs ask of the shell (HoteComptes)
    void quitte_application() override;
    void ferme_fenetre_principale() override { demande_fermeture(); }
    bool enregistre_sessions_modifiees() override;
    void applique_droits_document_actif() override;
    void titre_fenetre_principale(const CString& titre) override;
    CWnd* fenetre_principale() override;
    CString numero_serie() const override { return m_numero_serie; }
    void exporte_audit_trail_pdf(const CString& chemin) override;
    void demande_connexion() override;
    ContexteComptes& contexte_comptes() { return m_contexte; }

    // ---- services used everywhere
    CDocument* document_actif() const;
    void maj_toutes_vues();
    void calcule_droits();
    void connexion_demarrage();
    bool OnDDECommand(const CString& commande);
    // Opens a session file through the template of its extension.
    CDocument* OpenDocumentFile(const CString& chemin);
    CDocTemplate* modele_compteur() const;
    CDocTemplate* modele_antibio() const;

    // ---- timers and activity
    // A key, a mouse event or the robot's sample number: restarts the timers.
    void activite();
    void temporisation(UINT_PTR id);
    void mise_en_veille(bool repos);
    // The keypad's decimal key types the locale's decimal sign.
    static QChar signe_decimal();

    // ---- commands (the application's message map)
    void OnNouvelleSession();
    void OnOuvrirSession();
    void OnChangerMode();
    // The counter document agreed to close: from the event loop (its command
    // is still running), it closes, an inhibition-zone session opens, the
    // counter mode ends and the switch is audited.
    void passe_mode_antibio(CDocument* document);
    void OnOptionImages();
    void OnNumerotationAutomatique();
    void OnNumerotationManuelle();
    void OnManuelUtilisateur();
    void OnSiteWeb();
    void OnAPropos();
    void OnInfosSysteme();
    void OnComptesUtilisateurs();
    void OnListeAuditTrail();
    void OnTestMecanique();
    void OnModeMiseAJour();
    void OnCommandeCamera();
    void OnEtatInstrument();
    void OnLumiereHaute();
    void OnLumiereBasse();
    void OnFond();
    void OnFondBloque();
    void OnAvertissementFondBlanc();
    void OnNumeroSerieProgramme();
    void OnCalibrationProgrammee();
    void OnDistorsionProgrammee();
    void OnErreurCamera();
    bool audite_instrument() const;
    void OnAlimentation();
    void OnRobotNumero();
    void OnRobotErreur();
    void OnRobotConnexionEchouee();
    void OnRobotEnregistre();
    // The robot's plate removed or its connection lost: the active session's end.
    void OnFinSession();
    // A full session's end, asked by its own SAVE or forced count: once the
    // running command is over, that session (not whichever is active then)
    // ends; one closed meanwhile is left alone, with a line in the robot
    // trace.
    void termine_session(CDocument& document);
    void OnRobotMemeNumero();

    CMainWindow* cadre_principal() const { return m_fenetre.get(); }
    // The trail and the account store, read only: their files are written
    // by the start-up and exit sequences and the model's traced commands,
    // a window traces through ajoute_audit_trail.
    const CAuditTrail* audit_trail() const { return m_audit.get(); }
    const CComptesUtilisateurs& comptes() const { return m_comptes_store; }
    Services& services() { return m_services; }
    // A second instance started: this one comes to the front.
    void active_instance();
    // Brings the toolbar buttons up to the state of their commands.
    void maj_barre_outils();
    // The menu bar and accelerators of a document template (or the main
    // frame's own, 1100), as the active child frame asks.
    void affiche_menu(UINT id);

    // ---- the running program's state
    CReglages_application& reglages() { return m_reglages; }
    const CReglages_application& reglages() const { return m_reglages; }
    // The session file the program was started with (the shell's open).
    void definit_session_ligne_commande(const CString& chemin) { m_session_ligne_commande = chemin; }
    // The sample record dialog open, if any (null when it closes).
    DialogueEchantillonOuvert* dialogue_echantillon() const { return m_hwnd_dialogue_echantillon; }
    void definit_dialogue_echantillon(DialogueEchantillonOuvert* dialogue) { m_hwnd_dialogue_echantillon = dialogue; }
    const CString& code_langue() const { return m_code_langue; }
    const CString& modele() const { return m_reglages.modele(); }
    const CString& nom_utilisateur() const { return m_reglages.nom_utilisateur(); }
    // The program's one file chooser (sessions of `modele`'s kind, PDF files):
    // in the configured session folder, else in Documents the first time and
    // in the last folder confirmed after that; false when the user cancelled
    // or the configured folder is gone.
    bool choisir_fichier(CString& chemin, bool ouvrir, int type, const CDocTemplate* modele);
    const CString& dossier_documents() const { return m_dossier_documents; }
    // A file dialog of the run was confirmed: the next ones no longer offer
    // the Documents folder.
    bool dossier_documents_propose() const { return m_dossier_documents_propose; }
    void marque_dossier_documents_propose() { m_dossier_documents_propose = true; }
    // Each new document takes the next number.
    int numero_document_suivant() { return ++m_compteur_documents; }
    bool enregistre_images() const { return m_enregistre_images; }
    bool mode_compteur() const { return m_mode_compteur; }
    void definit_mode_compteur(bool compteur) { m_mode_compteur = compteur; }
    // Cleared once the user chose not to be warned again.
    bool& avertissement_tableur() { return m_avertissement_tableur; }
    bool numerotation_automatique() const { return m_numerotation_automatique; }
    void definit_numerotation_automatique(bool automatique) { m_numerotation_automatique = automatique; }
    bool concentration_surface() const { return m_concentration_surface; }
    void definit_concentration_surface(bool surface) { m_concentration_surface = surface; }
    bool calcul_mire_automatique() const { return m_calcul_mire_automatique; }
    void definit_calcul_mire_automatique(bool automatique) { m_calcul_mire_automatique = automatique; }
    const CString& dossier_session() const { return m_dossier_session; }
    bool nom_fichier_libre() const { return m_nom_fichier_libre; }
    // What the instrument reported or was calibrated to.
    const CString& version_firmware() const { return m_version_firmware; }
    // An instrument link's environment: over `transport`, the values its
    // replies carry stored here, its commands posted to the main window.
    EnvironnementInstrument environnement_instrument(TransportHid& transport);
    const CString& diametre_plaque_etalon() const { return m_diametre_plaque_etalon; }
    const CString& valeur_compensation() const { return m_valeur_compensation; }
    float distorsion() const { return m_distorsion; }
    void definit_distorsion(float distorsion) { m_distorsion = distorsion; }
    int balance_blancs(int i) const { return m_balance_blancs[i]; }
    // The reference plate measured `pixels` across.
    void definit_diametre_etalon(int pixels) { m_diametre_plaque_etalon = CString::Formatted(u"%d", pixels); }
    int nombre_comptes() const { return m_nombre_comptes; }
    // The login state: level and rights of the user logged in.
    // Each follows the account store as it is now: another program's change
    // of this user's level, lock or account applies at the next look.
    int niveau_acces() const
    {
        m_contexte.suit_le_magasin();
        return m_niveau_acces;
    }
    bool droit_edition() const
    {
        m_contexte.suit_le_magasin();
        return m_droit_edition;
    }
    void definit_droit_edition(bool droit) { m_droit_edition = droit; }
    bool droit_reglages() const
    {
        m_contexte.suit_le_magasin();
        return m_droit_reglages;
    }
    bool droit_usine() const
    {
        m_contexte.suit_le_magasin();
        return m_droit_usine;
    }
    bool droit_approbation() const
    {
        m_contexte.suit_le_magasin();
        return m_droit_approbation;
    }
    // The user's right `requis` as the store holds it at this moment, at a
    // traced change: refused and told when it is gone.
    // (Without accounts, the groups' rights of the start answer, silently.)
    bool verifie_droit(DroitRequis requis)
    {
        return m_contexte.verifie_droit(requis) && droit_accorde(m_etat_connexion.m_droits, m_niveau_acces, requis);
    }
    bool echec_initialisation() const { return m_echec_initialisation; }
    const CString& nom_appareil() const { return m_nom_appareil; }
    bool heure_utc() const { return m_heure_utc; }
    const CString& chemin_ini() const { return m_reglages.chemin_ini(); }
    // The screen height the session frames and their image panes lay out by.
    int hauteur_ecran() const;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void enregistre_commandes();
    void cree_barre_outils();
    void etats_menus();
    void retire_menu_utilisation_manuelle();
    void demarre_timer(UINT_PTR id, int periode_ms);
    void arrete_timer(UINT_PTR id);
    bool echec_demarrage();
    bool demarre();
    // The phases of the start-up, in the order demarre() runs them.
    bool prend_instance_unique();
    // Why a second start opened nothing, when no running copy took its session.
    void signale_instance_non_prise();
    bool change_option_tracee(const char16_t* cle, bool valeur, UINT message);
    void option_non_changee(UINT message, const CString& fichier, const CString& cause);
    void signale_reglages_non_ecrits(bool ecrits);
    void montre_ecran_accueil();
    void cree_fenetre_principale();
    bool lit_reglages_machine();
    void enregistre_modeles_documents();
    void installe_menus(bool langue_trouvee);
    void affiche_fenetre_principale();
    void lit_reglages_csv();
    void lit_configuration_modes();
    void ouvre_audit_trail();
    // A command handler threw (the event loop's net): the open sessions
    // with unsaved changes copied for recovery, the line written where the
    // trail takes it, then the user told; the program goes on.
    void sur_commande_echouee(const std::string& cause);
    bool charge_comptes();
    void signale_comptes_illisibles();
    void prepare_dossier_donnees();
    void signale_reglages_refuses();
    void cree_lien_instrument();
    void note_demarrage();
    void lit_options();
    void applique_options_imposees();
    void charge_reglages_modes();
    bool ouvre_premiere_session();
    void importe_image_exemple();
    void montre_astuce();
    void termine_demarrage();
    void coche(UINT id, bool coche);
    void active(UINT id, bool actif);
    // Shows a box of the robot link unless one is open: the open box's loop
    // dispatches the robot's later events, which would stack a box each. A
    // box not shown is counted, and the robot trace gets one line per text
    // with its count once the open box closes (a flood of boxes cannot fill
    // the day's trace). `autres`: as many more of the same text, counted as
    // not shown. False when not shown.
    bool boite_robot(const CString& texte, const std::function<void()>& affiche, int autres = 0);
    // The messages a robot command stands for (at least one), taken.
    int evenements_robot(CommandeRobot commande);
    // Runs a robot command on the active counter session with the posted
    // commands held until it is over; false when no counter session is active.
    bool commande_robot_session(const std::function<void(CDocument&)>& commande);
    // A counter session saved under a date name in the session folder, closed
    // and followed by a new one; an empty session stays open and unchanged.
    void fin_session(CDocument& document);

    CString m_session_ligne_commande;
    // Names of the shared members.
    CReglages_application m_reglages;
    DialogueEchantillonOuvert* m_hwnd_dialogue_echantillon = nullptr;
    CString m_code_langue;
    CString m_dossier_documents;
    bool m_dossier_documents_propose = false;
    int m_compteur_documents = 0;
    bool m_enregistre_images = true;
    bool m_mode_compteur = true;
    bool m_avertissement_tableur = true;
    bool m_numerotation_automatique = true;
    bool m_concentration_surface = true;
    bool m_calcul_mire_automatique = true;
    // The login state, shared with the account dialogs.
    EtatConnexion m_etat_connexion;
    int& m_index_validite_mdp = m_etat_connexion.m_politiques.m_delai_expiration_mdp;
    int& m_index_inactivite = m_etat_connexion.m_politiques.m_temps_inactivite;
    int& m_index_verrouillage = m_etat_connexion.m_politiques.m_nb_max_tentatives;
    CString& m_dossier_session = m_etat_connexion.m_dossier_sessions;
    bool& m_nom_fichier_libre = m_etat_connexion.m_nom_fichier_libre;
    bool m_message_zoom_affiche = false;
    // What the instrument link's replies store; the names below are its fields.
    ValeursInstrument m_valeurs_instrument;
    CString& m_numero_serie = m_valeurs_instrument.numero_serie;
    CString& m_version_firmware = m_valeurs_instrument.version_firmware;
    CString& m_diametre_plaque_etalon = m_valeurs_instrument.diametre_plaque_etalon;
    CString& m_valeur_compensation = m_valeurs_instrument.valeur_EC;
    float& m_distorsion = m_valeurs_instrument.distorsion;
    int (&m_balance_blancs)[2] = m_valeurs_instrument.balance_blancs;
    int m_centre_calibration[2] = {0, 0};
    // The store's count (the settings keep a mirror of it).
    int& m_nombre_comptes = m_comptes_store.m_nb_comptes;
    // Level and rights are names for the login state itself: whatever a
    // login sets is what the shell reads.
    int& m_niveau_acces = m_etat_connexion.m_niveau_acces;
    bool& m_droit_edition = m_etat_connexion.m_droits.droit_modification;
    bool& m_droit_reglages = m_etat_connexion.m_droits.droit_reglages;
    bool& m_droit_usine = m_etat_connexion.m_droits.droit_reinitialisation;
    bool& m_droit_approbation = m_etat_connexion.m_droits.droit_approbation;
    bool& m_echec_initialisation = m_etat_connexion.m_echec_init;
    bool& m_connexion_faite = m_etat_connexion.m_connexion_faite;
    bool& m_reconnexion_en_cours = m_etat_connexion.m_reconnexion;
    bool m_connexion_demandee = false;
    bool& m_signature_en_cours = m_etat_connexion.m_signature;
    CString m_nom_appareil;
    bool m_heure_utc = false;

    Services m_services;
    // The inhibition-zone list notifications and editor of the run.
    std::unique_ptr<EditeurAntibioApplication> m_editeur_antibio;
    std::unique_ptr<CMainWindow> m_fenetre;
    std::unique_ptr<CSplashFactory> m_splash;
    // The start's boxes close the splash first (installed with it).
    std::unique_ptr<BoitesDevantAccueil> m_boites_devant_accueil;
    std::unique_ptr<InstanceUnique> m_instance;
    std::unique_ptr<CAuditTrail> m_audit;
    CComptesUtilisateurs m_comptes_store;
    ContexteComptes m_contexte;
    QPointer<QToolBar> m_barre_outils;
    bool m_instance_secondaire = false;
    bool m_reglages_non_ecrits_signales = false;
    mutable std::vector<CString> m_listes_signalees;  // recovery lists told unusable
    std::vector<CString> m_lignes_ignorees;   // recovery list lines traced as not the program's
    UINT m_menu_affiche = 0;
    bool m_menu_manuel_retire = false;
    bool m_sortie_faite = false;
    bool m_en_fermeture = false;
    bool m_en_demarrage = false;
    bool m_quitter_apres_demarrage = false;
    bool m_boite_robot_ouverte = false;
    // The robot's boxes not shown while one was open: text and count, in
    // the order they first came.
    std::vector<std::pair<CString, int>> m_boites_robot_non_affichees;
    // Recovery: the copy of each document that has one; the end asked by the
    // system (copies are then kept at close); the object being destroyed.
    std::map<const CDocument*, CString> m_copies_recuperation;
    // The copies written in this run whose trail line is still owed.
    std::vector<CString> m_copies_sans_ligne;
    bool m_fin_systeme = false;
    bool m_en_destruction = false;
    void demarre_recuperation();
    void retire_copie(const CDocument& document, int id_audit);
    bool trace_copie(const CDocument& document, const CString& copie);
    bool trace_copie_due(const CListe_recuperation& liste, const CopieRecuperation& copie);
    CString dossier_copies(const CDocument& document) const;
    // The user's runtime folder (the services' one in tests).
    CString dossier_execution() const;
    std::vector<CString> dossiers_secours() const;
    bool note_recuperation(const CopieRecuperation& copie) const;
    void signale_liste_inutilisable(const CListe_recuperation& liste) const;
    void garde_images_perdues(CDocument& document, bool compteur);
    void signale_perte(const CListe_recuperation& liste, const CopieRecuperation& perte);
};

// The application object while one exists.
CZentApp& theApp();
CZentApp* zent_app();
