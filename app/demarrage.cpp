// The start-up sequence of the application object.

#include "app/zent_app.h"
#include "platform/core/process_stamp.h"
#include "app/notifications_compteur_application.h"

#include "app/instance_unique.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "model/compteur/export_csv.h"
#include "model/reglages/liste_bacteries.h"
#include "model/reglages/reglages_modes.h"
#include "model/session/copies_de_cote.h"
#include "platform/core/file_lock.h"
#include "platform/core/error_report.h"
#include "platform/core/identity.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/profile.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/runtime_folder.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"
#include "security/audit/copie_audit_trail.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <filesystem>

namespace {

constexpr const char16_t* SECTION = u"ColonyCounter";
constexpr int LARGEUR_IMAGE_OUTIL = 26;
constexpr int HAUTEUR_IMAGE_OUTIL = 24;

bool existe(const CString& chemin)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(to_fs_path(chemin), ec);
}

// The language of the resources, from the code of the settings: English is
// built in; another code names its folder beside it.
std::string dossier_langue(const CString& code)
{
    CString c = code;
    c.MakeLower();
    return c == u"enu" || c.IsEmpty() ? std::string("en") : c.ToUtf8();
}

// A toolbar button's tooltip: what follows the line break of its string.
QString bulle(UINT id)
{
    const QString texte = to_qt(load_string(static_cast<int>(id)));
    const int saut = texte.indexOf('\n');
    return saut >= 0 ? texte.mid(saut + 1) : texte;
}

} // namespace

bool CZentApp::echec_demarrage()
{
    m_echec_initialisation = true;
    return false;
}

bool CZentApp::InitInstance()
{
    m_en_demarrage = true;
    // The copies this start writes are told apart from those of an earlier
    // start in the same process, which has ended.
    begin_process_run();
    oublie_regles_signalees();
    bool ok = false;
    {
        // The settings the start writes go to the file once, at its end.
        const ProfileBatch reglages;
        ok = demarre();
        signale_reglages_non_ecrits(flush_profile_writes());
    }
    m_boites_devant_accueil.reset();
    m_en_demarrage = false;
    return ok;
}

// Start-up runs in this order because each phase needs the previous ones:
// the single instance is settled before anything is shown or written, the
// main window exists before the menus are loaded into it, the audit trail
// is open before the accounts are read (a failed read is traced), the data
// folder is known before the settings kept in it are read, and the first
// session opens only once everything it shows is ready.
bool CZentApp::demarre()
{
    qApp->installEventFilter(this);
    if (!prend_instance_unique())
        return echec_demarrage();

    montre_ecran_accueil();
    cree_fenetre_principale();
    const bool langue_trouvee = lit_reglages_machine();
    enregistre_modeles_documents();
    m_reglages.definit_nom_utilisateur(current_user_name());
    installe_menus(langue_trouvee);
    affiche_fenetre_principale();
    lit_reglages_csv();
    lit_configuration_modes();
    ouvre_audit_trail();
    // The system's end, or a user who gave up waiting for a lock, ends the
    // start there.
    const auto fin_demandee = [this] { return m_fin_systeme || end_requested(); };
    if (fin_demandee())
        return echec_demarrage();
    if (!charge_comptes()) {
        if (fin_demandee())
            return echec_demarrage();
        ferme_ecran_accueil();
        signale_comptes_illisibles();
        return echec_demarrage();
    }
    prepare_dossier_donnees();
    if (fin_demandee())
        return echec_demarrage();
    signale_reglages_refuses();
    cree_lien_instrument();
    note_demarrage();
    lit_options();
    cree_barre_outils();
    applique_options_imposees();
    charge_reglages_modes();
    installe_notifications_compteur(*this);
    ferme_ecran_accueil();
    if (!ouvre_premiere_session())
        return false;
    importe_image_exemple();
    propose_recuperation();
    montre_astuce();
    termine_demarrage();
    return true;
}

CString CZentApp::dossier_execution() const
{
    return m_services.dossier_instance.IsEmpty() ? user_runtime_folder() : m_services.dossier_instance;
}

// One copy per logged-on user; a second start of the same user hands its
// session to the first.
bool CZentApp::prend_instance_unique()
{
    m_instance = std::make_unique<InstanceUnique>(dossier_execution(), NOM_INSTANCE_UNIQUE, [this](const CString& chemin) {
        active_instance();
        if (!chemin.IsEmpty())
            OnDDECommand(u"[open(\"" + chemin + u"\")]");
    });
    if (m_instance->prend(m_session_ligne_commande))
        return true;
    m_instance_secondaire = true;
    signale_instance_non_prise();
    return false;
}

// Nothing opens: said, unless a running copy came to the front instead.
void CZentApp::signale_instance_non_prise()
{
    if (m_instance->refus().IsEmpty())
        return;
    message_box(IDS_INSTANCE_NON_PRISE, MB_ICONERROR, {m_instance->verrou(), m_instance->refus()});
}

void CZentApp::montre_ecran_accueil()
{
    if (!m_services.ecran_accueil)
        return;
    m_splash = std::make_unique<CSplashFactory>();
    if (!m_splash->cree()) {
        m_splash.reset();
        return;
    }
    m_boites_devant_accueil = std::make_unique<BoitesDevantAccueil>([this] { ferme_ecran_accueil(); });
}

void CZentApp::cree_fenetre_principale()
{
    m_fenetre = std::make_unique<CMainWindow>(*this);
    set_main_frame(m_fenetre.get());
    m_fenetre->main_window()->setObjectName(QString::number(IDR_PRINCIPAL));
    m_fenetre->main_window()->setWindowTitle(u"ZENT"_qs);
    m_fenetre->recoit_commandes();
    if (m_services.timers)
        m_fenetre->set_timer_service(m_services.timers);
}

// The instrument model (the null camera in this configuration), the machine's
// settings file until the data folder is known, and the language of the
// resources. False when the language asked for has no resources.
bool CZentApp::lit_reglages_machine()
{
    m_reglages.detecte_modele();
    m_reglages.chemin_fichier_ini();
    m_code_langue = GetProfileString(SECTION, u"Language", u"ENU");
    const std::string langue = dossier_langue(m_code_langue);
    if (langue == "en" || langue == resources().language())
        return true;
    try {
        set_resources(std::make_unique<Resources>(locate_resource_root(), langue));
    } catch (const std::exception&) {
        return false; // a damaged language is one not found: English stays
    }
    return resources().language() == langue;
}

// The document templates of both modes, each with its frame.
void CZentApp::enregistre_modeles_documents()
{
    const auto cadre = [this](ModeleMode modele, bool compteur) -> CDocTemplate::FrameFactory {
        return [this, modele, compteur]() -> std::unique_ptr<CMDIChildWnd> {
            const auto hauteur = [this] { return hauteur_ecran(); };
            if (compteur)
                return std::make_unique<CMainCompteurFrame>(modele, hauteur);
            return std::make_unique<CMainAntibioFrame>(modele, hauteur);
        };
    };
    AddDocTemplate(std::make_unique<CMultiDocTemplate>(IDR_PRINCIPAL, m_services.compteur.document,
                                                       cadre(m_services.compteur, true), m_services.compteur.image));
    AddDocTemplate(std::make_unique<CMultiDocTemplate>(IDR_ANTIBIO, m_services.antibio.document,
                                                       cadre(m_services.antibio, false), m_services.antibio.image));
}

// The menu and accelerators; the missing language is told once they are in
// place, in English.
void CZentApp::installe_menus(bool langue_trouvee)
{
    affiche_menu(IDR_PRINCIPAL);
    if (!langue_trouvee)
        ui_services().message_box(load_string(IDS_PAS_DE_LANGUE), MB_OK | MB_ICONWARNING, IDS_PAS_DE_LANGUE,
                                  u"Error");
}

// The number conventions of the user's locale, then the main window maximised.
void CZentApp::affiche_fenetre_principale()
{
    set_current_locale(Locale::from_environment());
    m_fenetre->main_window()->showMaximized();
}

// The automatic CSV file's settings; a file that cannot be opened is told,
// and the start-up goes on.
void CZentApp::lit_reglages_csv()
{
    if (lit_reglages_export_csv(m_reglages))
        return;
    ferme_ecran_accueil();
    ui_services().message_box(message_erreur_export_csv(), MB_OK | MB_ICONERROR, IDS_EXPORT_CSV_AUTOMATIQUE,
                              load_string(IDS_EXPORT_CSV_AUTOMATIQUE));
}

// The configuration of both modes and the general keys.
void CZentApp::lit_configuration_modes()
{
    m_reglages.lit_configuration();
    m_reglages.lit_configuration_antibio();
    m_nom_appareil = GetProfileString(u"General", u"DeviceName", u"");
    m_heure_utc = GetProfileInt(u"General", u"UTCTime", 0) != 0;
}

// The shared audit trail, checked before anything is added to it.
void CZentApp::ouvre_audit_trail()
{
    m_audit = std::make_unique<CAuditTrail>(m_reglages.dossier_commun(),
                                            chemin_sauvegarde_audit_trail(),
                                            *this);
    m_audit->verification_demarrage();
}

// The account store; false when it cannot be read, and nobody may then work.
// Said once, naming the file: a store that is missing or is not a regular
// file is not a damaged one, and reinstalling would not mend its name.
void CZentApp::signale_comptes_illisibles()
{
    const CString& chemin = m_comptes_store.chemin();
    if (m_comptes_store.erreur_lecture())
        message_box(IDS_COMPTES_ILLISIBLES, MB_ICONERROR, {chemin, m_comptes_store.cause_lecture()});
    else
        ui_services().message_box(load_string(IDS_COMPTES_CORROMPUS) + u"\n\n" + chemin, MB_ICONERROR,
                                  IDS_COMPTES_CORROMPUS, CString());
}

bool CZentApp::charge_comptes()
{
    if (!m_comptes_store.charge_comptes_utilisateurs())
        return false;
    m_reglages.definit_nb_comptes(m_nombre_comptes);
    return true;
}

// The data folder and the settings file in it; the working pictures an
// earlier run left there go.
void CZentApp::prepare_dossier_donnees()
{
    // A refused name is left as it is: nothing is looked for through it.
    if (!m_reglages.etablit_dossier_donnees())
        return;
    // What the start wrote to the machine's file is written before the
    // settings move to the data folder's file; a failure is told, not lost.
    signale_reglages_non_ecrits(flush_profile_writes());
    m_reglages.chemin_fichier_ini_donnees();
    // What this user keeps there is in a folder of the user's own; what
    // earlier versions left in the data folder itself, by their lists of
    // this user's, is cleared from there as before (a loss's pictures stay).
    const CString propre = m_reglages.dossier_utilisateur();
    // Told once, at the start: why nothing of the user's is kept there.
    if (const CString raison = dossier_utilisateur_introuvable(m_reglages.dossier_donnees_utilisable());
        !raison.IsEmpty()) {
        ferme_ecran_accueil();
        ui_services().message_box(raison, MB_OK | MB_ICONWARNING,
                                  noms_dossier_utilisateur_tenus(m_reglages.dossier_donnees_utilisable()).empty()
                                      ? IDS_DOSSIER_PROPRE_REFUSE
                                      : IDS_DOSSIER_PROPRE_TENU);
    }
    const std::vector<CString> perdues = images_perdues();
    for (const CString& dossier : {m_reglages.dossier_donnees(), propre})
        if (!dossier.IsEmpty())
            m_reglages.efface_images_temporaires(dossier, perdues);
    // The former files that saves set aside and a stop left behind; the
    // saves of this run list theirs in the user's own folder.
    (void)efface_copies_de_cote_laissees(m_reglages.dossier_donnees());
    definit_dossier_copies_de_cote(propre);
    if (!propre.IsEmpty())
        (void)efface_copies_de_cote_laissees(propre);
    // The room an earlier version kept in the data folder itself goes; this
    // run's is in the user's own folder, for the note of a loss at an end on
    // a full disk.
    (void)libere_place_recuperation(chemin_reserve_recuperation(
        chemin_ancienne_liste_recuperation(m_reglages.dossier_donnees(), true), auteur_courant().utilisateur));
    (void)reserve_place_recuperation(reserve_recuperation());
}

// The settings of a start or an exit that could not be written: said once
// a run, naming the file (or its lock) and why; not while the program is
// being ended, nor again for a file already refused as too large.
void CZentApp::signale_reglages_non_ecrits(bool ecrits)
{
    if (ecrits || m_reglages_non_ecrits_signales || end_requested() || m_fin_systeme)
        return;
    const ProfileWriteError refus = last_profile_write_error();
    if (profile_too_large(refus.file))
        return;  // said at the start, with what the program does about it
    m_reglages_non_ecrits_signales = true;
    ferme_ecran_accueil();
    message_box(IDS_FICHIER_NON_ECRIT, MB_ICONWARNING, {refus.file, refus.cause});
}

// A settings file too large to be read is named to the user; every value
// then has its default, and the file stays as it is.
void CZentApp::signale_reglages_refuses()
{
    if (!profile_too_large(m_reglages.chemin_ini()))
        return;
    ferme_ecran_accueil();
    ui_services().message_box(format_message(load_string(IDS_REGLAGES_TROP_GRANDS), {m_reglages.chemin_ini()}),
                              MB_OK | MB_ICONWARNING, IDS_REGLAGES_TROP_GRANDS, load_string(IDS_ATTENTION));
}

// Nobody logged in yet; the start is traced; no document folder offered yet.
void CZentApp::note_demarrage()
{
    m_connexion_faite = m_reconnexion_en_cours = m_signature_en_cours = false;
    m_audit->entree_demarrage(m_reglages.nom_utilisateur(), m_numero_serie);
    m_dossier_documents = paths().folder(Folder::documents);
    m_dossier_documents_propose = false;
    m_compteur_documents = 0;
}

// The user's options, as the last run left them.
void CZentApp::lit_options()
{
    m_enregistre_images = GetProfileInt(SECTION, u"Record image option", 1) != 0;
    m_numerotation_automatique = GetProfileInt(SECTION, u"Automatic numbering option", 1) != 0;
    m_reglages.definit_sauvegarde_automatique(GetProfileInt(SECTION, u"Automatic save option", 0) != 0);
    m_concentration_surface = GetProfileInt(SECTION, u"Concentration option", 1) != 0;
    m_calcul_mire_automatique = GetProfileInt(SECTION, u"Calcul mire option", 1) != 0;
    m_mode_compteur = GetProfileInt(SECTION, u"Counter session", 1) != 0;
    m_avertissement_tableur = GetProfileInt(SECTION, u"Excel warning", 1) != 0;
    m_nom_fichier_libre =
        m_reglages.sauvegarde_automatique() ? GetProfileInt(SECTION, u"FreeFileName", 1) != 0 : true;
}

// Pictures cannot be recorded without a data folder; the menus then show the
// options as they are.
void CZentApp::applique_options_imposees()
{
    if (!m_reglages.dossier_donnees_valide())
        m_enregistre_images = false;
    etats_menus();
}

// The settings and parameter sets of both modes; without a robot, the
// recovery settings, and no "Manual use" menu.
void CZentApp::charge_reglages_modes()
{
    m_reglages.definit_option_concentration(m_concentration_surface);
    charge_reglages_compteur(m_reglages);
    charge_reglages_antibio(m_reglages);
    if (m_reglages.mode_robot() == ROBOT_ABSENT || m_reglages.mode_robot() == ROBOT_SANS_HOTE) {
        m_reglages.configure_recuperation();
        retire_menu_utilisation_manuelle();
    }
}

// The sample session, else a new session of the current mode. False when the
// start-up login (run by the new session's settings view) was cancelled: the
// program then closes.
bool CZentApp::ouvre_premiere_session()
{
    const CString session = format_message(load_string(IDS_SESSION_EXEMPLE), {m_reglages.dossier_programme()});
    if (existe(session))
        OpenDocumentFile(session);
    else
        execute_command(*m_fenetre, ID_NOUVELLE_SESSION);
    if (!m_quitter_apres_demarrage)
        return true;
    m_en_demarrage = false;
    ferme_programme();
    return false;
}

// The sample picture in the first counter session.
void CZentApp::importe_image_exemple()
{
    CDocTemplate* compteur = modele_compteur();
    if (!compteur || compteur->documents().empty() || !m_services.compteur_importe_image)
        return;
    const CString image = format_message(load_string(IDS_IMAGE_EXEMPLE), {m_reglages.dossier_programme()});
    if (existe(image))
        m_services.compteur_importe_image(*compteur->documents().front(), image);
}

// The hint, at every start.
void CZentApp::montre_astuce()
{
    ui_services().message_box(load_string(IDS_ASTUCE), MB_OK | MB_ICONINFORMATION, IDS_ASTUCE,
                              load_string(IDS_TITRE_ASTUCE));
}

// The active view redrawn, then a session given on the command line opens as
// a shell open does. No camera asks for a restart registration in this
// configuration.
void CZentApp::termine_demarrage()
{
    m_hwnd_dialogue_echantillon = nullptr;
    if (CMDIChildWnd* actif = m_fenetre->MDIGetActive())
        actif->Invalidate();
    if (!m_session_ligne_commande.IsEmpty())
        OnDDECommand(u"[open(\"" + m_session_ligne_commande + u"\")]");
}

void CZentApp::cree_barre_outils()
{
    QMainWindow* fenetre = m_fenetre->main_window();
    auto* barre = new QToolBar(fenetre);
    barre->setObjectName(QString::number(ID_BARRE_OUTILS));
    barre->setMovable(false);
    barre->setIconSize(QSize(LARGEUR_IMAGE_OUTIL, HAUTEUR_IMAGE_OUTIL));
    fenetre->addToolBar(Qt::TopToolBarArea, barre);
    m_barre_outils = barre;

    // The image strip, one picture per button; the style's icons where it is absent.
    QPixmap bande;
    const std::vector<unsigned char> octets = resources().picture(BITMAP_BARRE_OUTILS);
    if (!octets.empty())
        bande.loadFromData(octets.data(), static_cast<uint>(octets.size()));
    struct Bouton {
        UINT id;
        QStyle::StandardPixmap icone;
    };
    std::vector<Bouton> boutons = {
        {ID_NOUVELLE_SESSION, QStyle::SP_FileIcon},
        {ID_OUVRIR_SESSION, QStyle::SP_DialogOpenButton},
        {ID_ENREGISTRER_SESSION, QStyle::SP_DialogSaveButton},
        {0, {}},
        {ID_EXPORTER_IMAGE, QStyle::SP_DesktopIcon},
        {ID_EXPORTER_EXCEL, QStyle::SP_FileDialogDetailedView},
        {ID_EXPORTER_PDF, QStyle::SP_FileDialogContentsView},
        {0, {}},
        {ID_HISTORIQUE_SESSION, QStyle::SP_FileDialogInfoView},
        {ID_EXPORTER_AUDIT_TRAIL, QStyle::SP_DriveFDIcon},
        {ID_LISTE_AUDIT_TRAIL, QStyle::SP_FileDialogListView},
        {0, {}},
        {ID_CHANGER_MODE, QStyle::SP_BrowserReload},
    };
    // The K3 has no second mode.
    if (m_reglages.modele() == u"K3")
        boutons.pop_back();
    int image = 0;
    for (const Bouton& b : boutons) {
        if (b.id == 0) {
            barre->addSeparator();
            continue;
        }
        const QIcon icone = !bande.isNull() ? QIcon(bande.copy(image * LARGEUR_IMAGE_OUTIL, 0, LARGEUR_IMAGE_OUTIL,
                                                                 HAUTEUR_IMAGE_OUTIL))
                                            : fenetre->style()->standardIcon(b.icone);
        ++image;
        QAction* action = barre->addAction(icone, bulle(b.id));
        action->setObjectName(QString::number(b.id));
        action->setToolTip(bulle(b.id));
        const UINT id = b.id;
        QObject::connect(action, &QAction::triggered, barre, [this, id] { execute_command(*m_fenetre, id); });
    }
    // The buttons follow the state the commands' handlers give them.
    QObject::connect(barre, &QToolBar::visibilityChanged, barre, [this] { etats_menus(); });
    // And whenever the program falls idle, as the framework's toolbars do: a
    // command's state may change without any window becoming active (the
    // save option greys Save).
    if (QAbstractEventDispatcher* boucle = QAbstractEventDispatcher::instance())
        QObject::connect(boucle, &QAbstractEventDispatcher::aboutToBlock, barre, [this] {
            if (!m_en_fermeture)
                maj_barre_outils();
        });
}

void CZentApp::affiche_menu(UINT id)
{
    if (!m_fenetre || id == m_menu_affiche)
        return;
    if (!m_fenetre->LoadMenu(id))
        return;
    m_fenetre->LoadAccelTable(id);
    m_menu_affiche = id;
    if (m_menu_manuel_retire) {
        m_menu_manuel_retire = false;
        retire_menu_utilisation_manuelle();
    }
}

void CZentApp::retire_menu_utilisation_manuelle()
{
    m_menu_manuel_retire = true;
    QMenuBar* barre = m_fenetre->main_window()->menuBar();
    const QList<QAction*> menus = barre ? barre->actions() : QList<QAction*>();
    if (menus.size() > 1)
        barre->removeAction(menus[menus.size() - 2]);
}
