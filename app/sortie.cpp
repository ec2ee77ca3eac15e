// The exit: the close path of the main window and the exit sequence.

#include "app/instance_unique.h"
#include "app/main_window.h"
#include "app/zent_app.h"

#include "model/reglages/reglages_modes.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/shared_access.h"
#include "platform/core/trace.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>

namespace {

constexpr const char16_t* SECTION = u"ColonyCounter";

} // namespace

bool CZentApp::SaveAllModified()
{
    // With automatic save the sessions save themselves: nothing to ask.
    if (m_reglages.sauvegarde_automatique())
        return true;
    return CWinApp::SaveAllModified();
}

bool CZentApp::ferme_programme()
{
    if (m_en_fermeture)
        return true;
    m_en_fermeture = true;
    if (!SaveAllModified()) {
        m_en_fermeture = false;
        return false;
    }
    // Each session closes through its own path (its lock file goes with it);
    // the settings their windows keep are written once.
    const ProfileBatch reglages;
    for (const auto& t : templates())
        while (!t->documents().empty())
            t->documents().back()->OnCloseDocument();
    if (m_fenetre)
        m_fenetre->main_window()->close();
    QCoreApplication::exit(0);
    return true;
}

int CZentApp::ExitInstance()
{
    if (m_sortie_faite)
        return 0;
    m_sortie_faite = true;
    // A second copy leaves without a trace: it never started.
    if (m_instance_secondaire)
        return 0;

    // The robot's thread ends before anything it posts to is taken down.
    if (m_reglages.robot()) {
        m_reglages.robot()->arrete();
        m_reglages.installe_robot(nullptr);
    }
    // What the journals counted of the robot's traffic is not lost.
    ecrit_comptes_journal();
    // The instrument's reader ends before the window it posts to goes.
    m_reglages.installe_lien_instrument(nullptr);
    if (m_reglages.camera()) {
        debug_output(u"Arret de la caméra\n");
        m_reglages.camera()->arrete();
        m_reglages.installe_camera(nullptr);
    }
    debug_output(u"Fin de l'appli\n");
    if (!m_echec_initialisation) {
        // The exit's settings go to the file in one write, and only those
        // this program changed: another program's change of a key this one
        // only read stays.
        const ProfileBatch reglages;
        m_reglages.ecrit_seuls_changements(true);
        WriteProfileInt(SECTION, u"Record image option", m_enregistre_images ? 1 : 0);
        WriteProfileInt(SECTION, u"Automatic numbering option", m_numerotation_automatique ? 1 : 0);
        WriteProfileInt(SECTION, u"Concentration option", m_concentration_surface ? 1 : 0);
        WriteProfileInt(SECTION, u"Calcul mire option", m_calcul_mire_automatique ? 1 : 0);
        WriteProfileInt(SECTION, u"Counter session", m_mode_compteur ? 1 : 0);
        WriteProfileInt(SECTION, u"Excel warning", m_avertissement_tableur ? 1 : 0);
        if (m_mode_compteur)
            enregistre_reglages_compteur(m_reglages);
        else
            enregistre_reglages_antibio(m_reglages);
        signale_reglages_non_ecrits(flush_profile_writes());
        m_reglages.ecrit_seuls_changements(false);
    }
    // The quit entry and the backup copy, also after a failed start-up.
    if (m_audit) {
        // Each user's sessions, copies and backups there are that user's own.
        make_shared_folder(paths().folder(Folder::common_documents), true);
        m_audit->sortie(m_reglages.nom_utilisateur(), m_numero_serie);
    }
    delete m_barre_outils.data();
    m_reglages.ferme_liens_bdd();
    m_instance.reset();
    return 0;
}
