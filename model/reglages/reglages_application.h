#pragma once
// The settings state of the application object: the settings file and the
// start-up configuration of the robot and LIMS links, the instrument model
// and image scale, the data folder with its first-use copies, and the import
// of another account's settings.
//
// The application object (app/, Qt) holds one CReglages_application and
// forwards to it the operations of the same names. Its state is read and
// changed only through the named operations below; this class
// reaches its outside world only through the interfaces below, the Paths
// service (paths()), the identity service (est_administrateur,
// current_user_name) and the message boxes (message_box), so that the whole
// start-up can run in tests on a temporary machine root.
//
// Folders of the original platform, as mapped here:
//   its Windows folder (first settings file)  Folder::system_settings
//   common application data                   Folder::common_app_data
//   user application data                     Folder::user_app_data
//   program folder (shipped factory files)    dossier_programme(), the
//                                             resource folder's "factory"

#include "model/fichiers/dossier_utilisateur.h"
#include "model/liens/com_zent.h"
#include "model/liens/liens_externes.h"
#include "model/recuperation/recuperation.h"
#include "platform/core/cstring.h"
#include "platform/core/paths.h"
#include "platform/core/services.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <tuple>
#include <vector>

// The account dialog of the settings import: fills the user name and the
// domain (this machine's name or empty); its answer is not examined (a
// cancelled dialog leaves them). No password is asked for: another user's
// files are read with the current user's own rights.
class DialogueCompteReglages {
public:
    virtual ~DialogueCompteReglages() = default;
    virtual void demande(CString& utilisateur, CString& domaine) = 0;
};

struct EnvironnementReglages {
    AuditSink* audit = nullptr;               // required by change_sauvegarde_automatique
    LiensExternes* liens = nullptr;           // none: no LIMS or robot link is made
    DialogueCompteReglages* dialogue_compte = nullptr;
    std::function<void()> ferme_ecran_accueil; // closes the start-up splash screen when shown
    std::function<void()> recuperation_configuree; // the recovery settings changed (configure_recuperation)
};

// The data folder's name, inside the base folder; the same for every
// instrument model and in every user's application data.
inline constexpr const char16_t* NOM_DOSSIER_DONNEES = u"ZentK5";

// The instrument models; the no-instrument string differs from all four.
inline constexpr const char16_t* MODELE_SANS_INSTRUMENT = u"No instrument";
// Millimetres covered by the image of a K3, K5 or K12: single precision widened.
inline constexpr double ECHELLE_STANDARD = static_cast<double>(88.9f);

// Working mode and robot mode values.
inline constexpr int ROBOT_ABSENT = -99;
inline constexpr int ROBOT_SANS_HOTE = -1;  // host "0.0.0.0"
inline constexpr int ROBOT_HOTE = 0;

// The counter's working mode.
enum ModeFonctionnement : int {
    // A session opened with the robot host "0.0.0.0" and the LIMS link open;
    // the settings form treats it as stand-alone.
    MODE_SANS_ROBOT = 0,
    MODE_CHAINE_ROBOT = 1,     // the robot greeted: the automatic chain
    MODE_SEMI_AUTOMATIQUE = 2,  // the LIMS gives each sample's settings
    MODE_AUTONOME = 3,          // stand-alone
};

class CReglages_application {
public:
    // nom_programme: the program's base name, which names the settings file.
    explicit CReglages_application(EnvironnementReglages environnement = {},
                                   CString nom_programme = u"ZENT_VELMORANTICS");
    ~CReglages_application();
    CReglages_application(const CReglages_application&) = delete;
    CReglages_application& operator=(const CReglages_application&) = delete;

    // --- settings file ---
    // The machine's settings file, read until the data folder is known.
    void chemin_fichier_ini();
    // The settings file of the data folder, used once that folder exists.
    void chemin_fichier_ini_donnees();
    CString nom_fichier_ini() const { return m_nom_programme + u".INI"; }
    bool WriteProfileInt(const char16_t* section, const char16_t* cle, int valeur);
    bool WriteProfileString(const char16_t* section, const char16_t* cle, const char16_t* valeur);
    int GetProfileInt(const char16_t* section, const char16_t* cle, int defaut) const;
    CString GetProfileString(const char16_t* section, const char16_t* cle, const char16_t* defaut = u"") const;
    // While set (the exit's settings), a key whose value is what this
    // program last read or wrote there is not written: the file keeps what
    // another program may have put there since, and only what this program
    // changed goes over the file as it stands.
    void ecrit_seuls_changements(bool actif) { m_seuls_changements = actif; }

    // --- start-up configuration ---
    void lit_configuration();
    void lit_configuration_antibio();
    void change_sauvegarde_automatique(bool active);
    void configure_recuperation();

    // --- instrument model and image scale ---
    void detecte_modele();
    void calcule_echelle_image(int largeur_image);

    // --- data folder ---
    bool choisit_dossier_donnees();
    // 0 done, 1 a file of that name cannot be deleted, 2 the folder cannot be created.
    int cree_dossier_donnees(Folder base);
    void migre_fichiers_parametres();
    // Deletes the working pictures the program wrote in the folder for this
    // user and noted (images_notees), never a file only named like them.
    // `garder`: pictures a loss kept there for the user, left as they are.
    void efface_images_temporaires(CString dossier, const std::vector<CString>& garder = {});
    void importe_reglages_compte_windows();
    // The settings of the machine's user `utilisateur` (their home folder from
    // the identity service): all taken over, or the user is told why not.
    bool migre_reglages_compte(CString utilisateur, CString domaine);
    bool migre_reglages_utilisateur();
    bool cherche_fichier_programme(const CString& nom, CString& chemin) const;
    // The shipped parameter files of this instrument model (the colony
    // counter's falls back to "parametres.dat" when the model's is absent).
    CString fichier_usine_parametres() const;
    CString fichier_usine_parametres_antibio() const;
    // The machine's folder shared by every user: audit trail, account store
    // and, with accounts, the parameter files.
    CString dossier_commun() const;
    // Shares a file with the program's group when it lies in the common
    // application data; a user's own files stay private.
    void autorise_acces_tous(const CString& chemin) const;
    // Closes the start-up splash screen when one is shown.
    void ferme_ecran_accueil() const;

    // --- settings file: reads ---
    const CString& chemin_ini() const { return m_chemin_ini; }
    bool sauvegarde_automatique() const { return m_sauvegarde_automatique; }
    // The recovery copies: whether they are made at an interval, and which.
    const ReglagesRecuperation& recuperation() const { return m_recuperation; }
    // --- settings file: writes ---
    // The option as read at start-up: neither written back nor audited
    // (change_sauvegarde_automatique does both).
    void definit_sauvegarde_automatique(bool active) { m_sauvegarde_automatique = active; }

    // --- colony-counter configuration: reads ---
    const CString& chemin_sca() const { return m_chemin_sca; }
    const CString& chemin_image_Compteur() const { return m_chemin_image_Compteur; }
    const CString& extension_image() const { return m_extension_image; }
    const CString& chemin_JSON_Compteur() const { return m_chemin_JSON_Compteur; }
    int nombre_images_session() const { return m_nombre_images_session; }
    const std::vector<CString>& conserver() const { return m_conserver; }
    int zoom_x() const { return m_zoom_x; }
    int zoom_y() const { return m_zoom_y; }
    int mode_robot() const { return m_mode_robot; }
    ModeFonctionnement mode_fonctionnement() const { return m_mode_fonctionnement; }
    // --- colony-counter configuration: writes ---
    void definit_mode_fonctionnement(ModeFonctionnement mode) { m_mode_fonctionnement = mode; }
    void definit_mode_robot(int mode) { m_mode_robot = mode; }
    // The robot answered the greeting (the automatic chain) or closed it.
    void note_robot_connecte(bool ouverte);

    // --- robot and LIMS links: reads (null when absent) ---
    CBDDCommunication* lien_bdd() const { return m_lien_bdd.get(); }
    bool bdd_valide() const { return m_bdd_valide; }
    CConnectionTCPIP* robot() const { return m_robot.get(); }
    const CString& chemin_image_antibio() const { return m_chemin_image_antibio; }
    CBDDCommunicationAntibio* lien_bdd_antibio() const { return m_lien_bdd_antibio.get(); }
    bool bdd_antibio_valide() const { return m_bdd_antibio_valide; }
    // --- robot and LIMS links: writes ---
    // Replaces the link (null: none); whether it is open is set apart.
    void installe_lien_bdd(std::unique_ptr<CBDDCommunication> lien);
    void installe_lien_bdd_antibio(std::unique_ptr<CBDDCommunicationAntibio> lien);
    void installe_robot(std::unique_ptr<CConnectionTCPIP> robot);
    // Whether the LIMS link is open; the robot thread reads it.
    void definit_bdd_valide(bool valide) { m_bdd_valide = valide; }
    void definit_bdd_antibio_valide(bool valide) { m_bdd_antibio_valide = valide; }
    // Releases both LIMS links.
    void ferme_liens_bdd();

    // --- instrument: reads (links null when absent) ---
    CCapture_video* camera() const { return m_camera.get(); }
    CCom_Zent* lien_instrument() const { return m_lien_instrument.get(); }
    int type_camera() const { return m_type_camera; }
    const CString& modele() const { return m_modele; }
    double echelle_image() const { return m_echelle_image; }
    bool instrument_au_repos() const { return m_instrument_au_repos; }
    // --- instrument: writes ---
    void installe_camera(std::unique_ptr<CCapture_video> camera);
    // Replaces the instrument link (null: none) and gives back the one it held.
    std::unique_ptr<CCom_Zent> installe_lien_instrument(std::unique_ptr<CCom_Zent> lien);
    // The standard plate's circle as measured, in pixels.
    void definit_diametre_cercle_etalon(int pixels);
    void definit_instrument_au_repos(bool repos) { m_instrument_au_repos = repos; }
    // The running timer of the instrument's rest (repos) or of the session; 0: stopped.
    void definit_timer(bool repos, int id) { (repos ? m_id_timer_repos : m_id_timer_session) = id; }

    // --- data folder: reads ---
    const CString& dossier_donnees() const { return m_dossier_donnees; }
    bool dossier_donnees_valide() const { return m_dossier_donnees_valide; }
    // The data folder where it may be used; empty where it was refused or
    // could not be made: nothing is read or written through its name then.
    CString dossier_donnees_utilisable() const { return m_dossier_donnees_refuse ? CString() : m_dossier_donnees; }
    // This user's own folder in the data folder (dossier_utilisateur), made
    // and checked at each call: where the working pictures, the recovery
    // copies and their lists go. Empty when it cannot be had.
    CString dossier_utilisateur() const { return ::dossier_utilisateur(dossier_donnees_utilisable()); }
    // Why the data folder could not be used, in words; empty when it can.
    CString cause_dossier_donnees_invalide() const;
    const CString& dossier_programme() const { return m_dossier_programme; }
    // --- data folder: writes ---
    // Chooses and makes the data folder (choisit_dossier_donnees) and keeps
    // whether it can be used; returns that.
    bool etablit_dossier_donnees();

    // --- user and accounts (kept by the application, read here) ---
    int nb_comptes() const { return m_nb_comptes; }
    const CString& nom_utilisateur() const { return m_nom_utilisateur; }
    bool option_concentration() const { return m_option_concentration; }
    void definit_nb_comptes(int nombre) { m_nb_comptes = nombre; }
    void definit_nom_utilisateur(const CString& nom) { m_nom_utilisateur = nom; }
    void definit_option_concentration(bool surface) { m_option_concentration = surface; }

private:
    // Settings file (and its place)
    CString m_chemin_ini;
    // The value of each key as this program last read or wrote it, by
    // file, section and key (cases folded); a key the file did not hold is
    // never taken as known, so the exit still writes it.
    using CleProfil = std::tuple<std::u16string, std::u16string, std::u16string>;
    CleProfil cle_profil(const char16_t* section, const char16_t* cle) const;
    void retient_valeur(const char16_t* section, const char16_t* cle, const CString& valeur, bool lue) const;
    bool valeur_connue(const char16_t* section, const char16_t* cle, const CString& valeur) const;
    mutable std::mutex m_mutex_valeurs;
    mutable std::map<CleProfil, CString> m_valeurs_connues;
    bool m_seuls_changements = false;
    bool m_sauvegarde_automatique = false;
    ReglagesRecuperation m_recuperation;

    // Colony-counter configuration
    CString m_IP_Robot;
    int m_port_robot = -1;
    CString m_nom_table_bdd;
    CString m_chemin_sca;
    CString m_chemin_image_Compteur;
    CString m_extension_image;
    CString m_chemin_JSON_Compteur;
    int m_nombre_images_session = 0;
    std::vector<CString> m_conserver;
    int m_zoom_x = 0;
    int m_zoom_y = 0;
    int m_mode_robot = ROBOT_ABSENT;
    ModeFonctionnement m_mode_fonctionnement = MODE_AUTONOME;
    std::unique_ptr<CBDDCommunication> m_lien_bdd;
    // The LIMS-open flag; the robot thread reads it.
    std::atomic<bool> m_bdd_valide{false};
    std::unique_ptr<CConnectionTCPIP> m_robot;
    // Inhibition-zone configuration
    CString m_nom_table_bdd_antibio;
    CString m_chemin_image_antibio;
    std::unique_ptr<CBDDCommunicationAntibio> m_lien_bdd_antibio;
    bool m_bdd_antibio_valide = false;

    // Instrument
    std::unique_ptr<CCapture_video> m_camera;
    std::unique_ptr<CCom_Zent> m_lien_instrument; // none in this program: no instrument
    int m_type_camera = 0;
    CString m_modele = MODELE_SANS_INSTRUMENT;
    double m_echelle_image = ECHELLE_STANDARD;
    CString m_diametre_cercle_etalon; // pixels of the standard plate's 70 mm circle, "%d"; empty: none
    bool m_instrument_au_repos = false;
    int m_id_timer_repos = 0;
    int m_id_timer_session = 0;

    // Data folder
    CString m_dossier_donnees;
    bool m_dossier_donnees_valide = false;
    bool m_dossier_donnees_refuse = false;  // the last choice of the data folder failed
    CString m_dossier_programme; // shipped factory files
    CString m_utilisateur_windows;
    CString m_domaine_windows;

    // Kept by the application, read here.
    int m_nb_comptes = 0;           // entries of the account store
    CString m_nom_utilisateur;      // current user, named in audit entries
    bool m_option_concentration = true;

    EnvironnementReglages m_environnement;
    CString m_nom_programme;
    std::error_code m_erreur_systeme; // why the data folder could not be made
    CString m_cause_refus_dossier;     // the same in words, for a link refused
};
