// The application's commands: sessions, mode, options, help, accounts and
// the service commands, with the state the menus and toolbar show.

#include "app/a_propos.h"
#include "app/infos_systeme.h"
#include "app/main_window.h"
#include "app/zent_app.h"
#include "accounts/commandes_comptes.h"
#include "model/camera/camera_presente.h"

#include "platform/core/audit_unit_hold.h"
#include "platform/core/file_lock.h"
#include "platform/core/guarded_ptr.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "platform/ui/file_chooser.h"
#include "resource_ids.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include <filesystem>

namespace {

// The maker's web site, opened by the help menu.
constexpr const char16_t* SITE_WEB = u"https://www.velmorantics.com";

} // namespace

void CZentApp::enregistre_commandes()
{
    on_command(ID_A_PROPOS, [this] { OnAPropos(); });
    on_command(ID_NOUVELLE_SESSION, [this] { OnNouvelleSession(); });
    on_command(ID_OUVRIR_SESSION, [this] { OnOuvrirSession(); });
    on_command(ID_OPTION_IMAGES, [this] { OnOptionImages(); });
    on_command(ID_NUMEROTATION_AUTO, [this] { OnNumerotationAutomatique(); });
    on_command(ID_NUMEROTATION_MANUELLE, [this] { OnNumerotationManuelle(); });
    on_command(ID_MANUEL_UTILISATEUR, [this] { OnManuelUtilisateur(); });
    on_command(ID_SITE_WEB, [this] { OnSiteWeb(); });
    on_command(ID_INFOS_SYSTEME, [this] { OnInfosSysteme(); });
    on_command(ID_CHANGER_MODE, [this] { OnChangerMode(); });
    on_command(ID_COMPTES_UTILISATEURS, [this] { OnComptesUtilisateurs(); });
    on_command(ID_LISTE_AUDIT_TRAIL, [this] { OnListeAuditTrail(); });
    on_command(ID_TEST_MECANIQUE, [this] { OnTestMecanique(); });
    on_command(ID_MODE_MISE_A_JOUR, [this] { OnModeMiseAJour(); });
    on_command(ID_COMMANDE_CAMERA, [this] { OnCommandeCamera(); });
    on_update_command_ui(ID_COMMANDE_CAMERA, [this](CCmdUI& ui) { ui.Enable(camera_presente(m_reglages)); });
    // Closing the program from the menu is the main window's close.
    on_command(ID_APP_EXIT, [this] { ferme_programme(); });
    // Keys of the documents' commands that reach the application when no
    // document of their kind is active: nothing to do.
    for (UINT vide : {57315u, 57650u, 57356u, 57647u, 57755u, 57759u, 57648u, 57669u, 57768u, 32900u})
        on_command(vide, [] {});

    // Link events.
    on_command(WM_ALIMENTATION, [this] { OnAlimentation(); });
    on_command(WM_ERREUR_CAMERA, [this] { OnErreurCamera(); });
    on_command(WM_FOND_BLOQUE, [this] { OnFondBloque(); });
    on_command(WM_ETAT_INSTRUMENT, [this] { OnEtatInstrument(); });
    on_command(WM_LUMIERE_HAUTE, [this] { OnLumiereHaute(); });
    on_command(WM_LUMIERE_BASSE, [this] { OnLumiereBasse(); });
    on_command(WM_FOND, [this] { OnFond(); });
    on_command(WM_AVERTISSEMENT_FOND_BLANC, [this] { OnAvertissementFondBlanc(); });
    on_command(WM_NUMERO_SERIE_PROGRAMME, [this] { OnNumeroSerieProgramme(); });
    on_command(WM_CALIBRATION_PROGRAMMEE, [this] { OnCalibrationProgrammee(); });
    on_command(WM_DISTORSION_PROGRAMMEE, [this] { OnDistorsionProgrammee(); });
    on_command(WM_ROBOT_NUMERO, [this] { OnRobotNumero(); });
    on_command(WM_ROBOT_ERREUR, [this] { OnRobotErreur(); });
    on_command(WM_ROBOT_CONNEXION_ECHOUEE, [this] { OnRobotConnexionEchouee(); });
    on_command(WM_ROBOT_ENREGISTRE, [this] { OnRobotEnregistre(); });
    on_command(WM_FIN_SESSION, [this] { OnFinSession(); });
    on_command(WM_ROBOT_MEME_NUMERO, [this] { OnRobotMemeNumero(); });

    // What the menus show of the options.
    on_update_command_ui(ID_OPTION_IMAGES, [this](CCmdUI& ui) {
        const bool sans_robot = m_reglages.mode_robot() == ROBOT_ABSENT;
        ui.SetCheck(sans_robot ? m_enregistre_images : 1);
        ui.Enable(sans_robot);
    });
    on_update_command_ui(ID_NUMEROTATION_AUTO, [this](CCmdUI& ui) {
        ui.SetCheck(m_numerotation_automatique);
        ui.Enable(!m_reglages.bdd_valide());
    });
    on_update_command_ui(ID_NUMEROTATION_MANUELLE, [this](CCmdUI& ui) { ui.SetCheck(!m_numerotation_automatique); });
    on_update_command_ui(ID_MODE_COMPTEUR, [this](CCmdUI& ui) { ui.SetCheck(m_mode_compteur); });
    on_update_command_ui(ID_MODE_ANTIBIO, [this](CCmdUI& ui) {
        ui.SetCheck(!m_mode_compteur);
        // Greyed on the K3; otherwise enabled only where a counter session
        // takes the switch.
        if (m_reglages.modele() == u"K3")
            ui.Enable(false);
    });
    on_update_command_ui(ID_CONCENTRATION_SURFACE, [this](CCmdUI& ui) { ui.SetCheck(m_concentration_surface); });
    on_update_command_ui(ID_CONCENTRATION_TOTALE, [this](CCmdUI& ui) { ui.SetCheck(!m_concentration_surface); });
    on_update_command_ui(ID_ZONE_AUTOMATIQUE, [this](CCmdUI& ui) { ui.SetCheck(m_calcul_mire_automatique); });
    on_update_command_ui(ID_ZONE_MANUELLE, [this](CCmdUI& ui) { ui.SetCheck(!m_calcul_mire_automatique); });
    on_update_command_ui(ID_SAUVEGARDE_AUTO, [this](CCmdUI& ui) { ui.SetCheck(m_reglages.sauvegarde_automatique()); });
    on_update_command_ui(ID_SAUVEGARDE_MANUELLE,
                         [this](CCmdUI& ui) { ui.SetCheck(!m_reglages.sauvegarde_automatique()); });
}

void CZentApp::etats_menus()
{
    // Options the configuration forces whatever the settings say.
    if (m_reglages.bdd_valide())
        m_numerotation_automatique = false;
    if (m_reglages.modele() == u"K3")
        m_mode_compteur = true;
    if (m_reglages.mode_robot() != ROBOT_ABSENT)
        m_reglages.definit_sauvegarde_automatique(false);
    maj_barre_outils();
}

void CZentApp::maj_barre_outils()
{
    if (!m_barre_outils || !m_fenetre)
        return;
    for (QAction* action : m_barre_outils->actions()) {
        bool ok = false;
        const UINT id = action->objectName().toUInt(&ok);
        if (ok)
            action->setEnabled(command_state(*m_fenetre, id).enabled());
    }
}

// ---- sessions and mode ----

void CZentApp::OnNouvelleSession()
{
    CDocTemplate* modele = m_mode_compteur ? modele_compteur() : modele_antibio();
    if (!modele)
        return;
    modele->OpenDocumentFile(CString(), true);
    if (m_fenetre)
        m_fenetre->activation_changee();
    maj_barre_outils();
}

void CZentApp::OnOuvrirSession()
{
    // The program's one chooser and its folder rules: nothing at all when the
    // configured session folder is gone.
    CString chemin;
    if (!choisir_fichier(chemin, true, SESSION_FILE, m_mode_compteur ? modele_compteur() : modele_antibio()))
        return;
    OpenDocumentFile(chemin);
}

bool CZentApp::choisir_fichier(CString& chemin, bool ouvrir, int type, const CDocTemplate* modele)
{
    return ::choisir_fichier({m_dossier_session, m_dossier_documents, m_dossier_documents_propose,
                              [this] { marque_dossier_documents_propose(); }, modele},
                             chemin, ouvrir, type);
}

void CZentApp::OnChangerMode()
{
    // Only the flag and the menu change: the next new session takes the mode.
    m_mode_compteur = !m_mode_compteur;
}

void CZentApp::passe_mode_antibio(CDocument* document)
{
    auto passe = [this, session = GuardedPtr<CDocument>(document)] {
        // The line first: a switch the trail cannot take is not made (the
        // user told), the session left open as it is.
        if (!write_line_first(*this, {m_reglages.nom_utilisateur(), load_string(IDS_MODE_ANTIBIO_ACTIVE)}))
            return;
        // A session closed meanwhile is not there to close.
        if (CDocument* doc = session.get(); doc && doc->GetDocTemplate() == modele_compteur())
            doc->OnCloseDocument();
        if (CDocTemplate* antibio = modele_antibio())
            antibio->OpenDocumentFile(CString(), true);
        m_mode_compteur = false;
        if (m_fenetre)
            m_fenetre->activation_changee();
        maj_barre_outils();
    };
    if (m_fenetre)
        post_call(passe);
    else
        passe();
}

// ---- options ----

// A traced option goes to the settings file when it changes: the trail says
// it changed only once the file holds it. Where the file cannot be written,
// the option stays as it was, the user is told which file and why, and the
// trail says the change was not made.
bool CZentApp::change_option_tracee(const char16_t* cle, bool valeur, UINT message)
{
    if (!m_reglages.chemin_ini().IsEmpty() && !WriteProfileInt(u"ColonyCounter", cle, valeur ? 1 : 0)) {
        const ProfileWriteError refus = last_profile_write_error();
        option_non_changee(message, refus.file, refus.cause);
        return false;
    }
    ajoute_audit_trail(m_reglages.nom_utilisateur(), load_string(static_cast<int>(message)));
    return true;
}

// The trail says the change was not made, and the user is told which file
// stood in the way and why.
void CZentApp::option_non_changee(UINT message, const CString& fichier, const CString& cause)
{
    ajoute_audit_trail(m_reglages.nom_utilisateur(),
                       format_message(load_string(IDS_REGLAGE_NON_ECRIT_AUDIT),
                                      {load_string(static_cast<int>(message)), fichier, cause}));
    if (!end_requested() && !m_fin_systeme)
        message_box(IDS_REGLAGE_NON_ECRIT, MB_ICONERROR, {fichier, cause});
}

void CZentApp::OnOptionImages()
{
    // Asked on without a usable data folder, the option stays off: pictures
    // have nowhere to go.
    const bool active = !m_enregistre_images;
    if (active && !m_reglages.dossier_donnees_valide()) {
        option_non_changee(IDS_IMAGES_ACTIVEES, m_reglages.dossier_donnees(),
                           m_reglages.cause_dossier_donnees_invalide());
        return;
    }
    if (change_option_tracee(u"Record image option", active, active ? IDS_IMAGES_ACTIVEES : IDS_IMAGES_DESACTIVEES))
        m_enregistre_images = active;
}

void CZentApp::OnNumerotationAutomatique()
{
    if (m_numerotation_automatique)
        return;
    if (change_option_tracee(u"Automatic numbering option", true, IDS_NUMEROTATION_AUTO))
        m_numerotation_automatique = true;
}

void CZentApp::OnNumerotationManuelle()
{
    if (!m_numerotation_automatique)
        return;
    if (change_option_tracee(u"Automatic numbering option", false, IDS_NUMEROTATION_MANUELLE))
        m_numerotation_automatique = false;
}

// ---- help ----

void CZentApp::OnManuelUtilisateur()
{
    const CString chemin =
        join_path(m_reglages.dossier_programme(), u"ZENT - " + load_string(IDS_MANUEL) + u".pdf");
    std::error_code ec;
    if (std::filesystem::is_regular_file(to_fs_path(chemin), ec))
        ui_services().shell_open(chemin, u"open");
}

void CZentApp::OnSiteWeb() { ui_services().shell_open(SITE_WEB, u"open"); }

void CZentApp::OnAPropos()
{
    CAboutDlg dialogue(m_reglages.modele(), m_version_firmware);
    dialogue.DoModal();
}

void CZentApp::OnInfosSysteme()
{
    CCaract_systDlg dialogue(m_code_langue);
    dialogue.DoModal();
}

// ---- accounts ----

void CZentApp::OnComptesUtilisateurs()
{
    // A new installation's empty store counts as one entry: it too may
    // create the first administrator.
    gestion_comptes_utilisateurs(m_contexte);
}

void CZentApp::OnListeAuditTrail() { affiche_liste_audit_trail(m_contexte); }

// ---- service commands: they need the instrument link, absent here ----

void CZentApp::OnTestMecanique()
{
    if (m_reglages.lien_instrument() &&
        message_box(IDS_QUESTION_TEST_MECANIQUE, MB_YESNO | MB_ICONERROR) == IDYES)
        m_reglages.lien_instrument()->test_mecanique();
}

void CZentApp::OnModeMiseAJour()
{
    if (m_reglages.lien_instrument() &&
        message_box(IDS_QUESTION_MODE_MISE_A_JOUR, MB_YESNO | MB_ICONERROR) == IDYES)
        m_reglages.lien_instrument()->passe_mode_mise_a_jour();
}

void CZentApp::OnCommandeCamera()
{
    if (m_reglages.camera())
        m_reglages.camera()->commande_service();
}
