#pragma once
// The settings state of the application object: the settings file and the
// start-up configuration of the robot and LIMS links, the instrument model
// and image scale, the data folder with its first-use copies, and the import
// of another account's settings.
//
// The application object (app/, Qt) holds one CReglages_application and
// forwards to it the members and operations of the same names; this class
// reaches its outside world only through the interfaces below, the Paths
// service (paths()), the identity service (est_administrateur,
// current_user_name) and the message boxes (message_box), so that the whole
// start-up can run in tests on a temporary machine root.
//
// Folders of the original platform, as mapped here:
//   its Windows folder (first settings file)  Folder::system_settings
//   common application data                   Folder::common_app_data
//   user application data                     Folder::user_app_data
//   program folder (shipped factory files)    m_dossier_programme, the
//                                             resource folder's "factory"

#include "model/reglages/com_zent.h"
#include "model/reglages/liens_externes.h"
#include "platform/core/cstring.h"
#include "platform/core/paths.h"
#include "platform/core/services.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

// Finds the application-data folder of another account of this machine.
class ComptesSysteme {
public:
    virtual ~ComptesSysteme() = default;
    // The account's own application-data folder; nothing when no such account.
    virtual std::optional<CString> dossier_donnees_utilisateur(const CString& utilisateur,
                                                               const CString& domaine) const = 0;
};
// The accounts of the passwd database: <home>/.local/share.
ComptesSysteme& comptes_systeme();

// The account dialog of the settings import: fills user name, password and
// domain; its answer is not examined (a cancelled dialog leaves them).
class DialogueCompteReglages {
public:
    virtual ~DialogueCompteReglages() = default;
    virtual void demande(CString& utilisateur, CString& mot_de_passe, CString& domaine) = 0;
};

struct Environnement_reglages {
    AuditSink* audit = nullptr;               // required by change_sauvegarde_automatique
    LiensExternes* liens = nullptr;           // none: no LIMS or robot link is made
    ComptesSysteme* comptes = nullptr;        // none: comptes_systeme()
    DialogueCompteReglages* dialogue_compte = nullptr;
    std::function<void()> ferme_ecran_accueil; // closes the start-up splash screen when shown
};

// The instrument models; the no-instrument string differs from all four.
inline constexpr const char16_t* MODELE_SANS_INSTRUMENT = u"No instrument";
// Millimetres covered by the image of a K3, K5 or K12: single precision widened.
inline constexpr double ECHELLE_STANDARD = static_cast<double>(88.9f);

// Working mode and robot mode values.
inline constexpr int ROBOT_ABSENT = -99;
inline constexpr int ROBOT_SANS_HOTE = -1;  // host "0.0.0.0"
inline constexpr int ROBOT_HOTE = 0;

// The counter's working mode (m_mode_fonctionnement). The settings file and
// tests may still write the bare number, so the field stays an int.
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
    explicit CReglages_application(Environnement_reglages environnement = {},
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
    // Deletes this user's working pictures (png, bmp, jpg) directly in the folder.
    void efface_images_temporaires(CString dossier);
    void importe_reglages_compte_windows();
    bool migre_reglages_compte(CString utilisateur, CString mot_de_passe, CString domaine);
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

    // Settings file (and its place)
    CString m_chemin_ini;
    bool m_sauvegarde_automatique = false;
    // Restart and recovery: flags and autosave interval of the recovery handler.
    unsigned m_drapeaux_recuperation = 0;
    int m_intervalle_sauvegarde_ms = 0;
    std::function<void(unsigned drapeaux, int intervalle_ms)> m_recuperation; // the application's handler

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
    int m_mode_fonctionnement = MODE_AUTONOME;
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
    CString m_dossier_programme; // shipped factory files
    CString m_utilisateur_windows;
    CString m_mot_de_passe_windows;
    CString m_domaine_windows;

    // Kept by the application, read here.
    int m_nb_comptes = 0;           // entries of the account store
    CString m_nom_utilisateur;      // current user, named in audit entries
    bool m_option_concentration = true;

    Environnement_reglages m_environnement;

private:
    void ferme_ecran_accueil() const;
    CString m_nom_programme;
    std::error_code m_erreur_systeme; // why the data folder could not be made
};
