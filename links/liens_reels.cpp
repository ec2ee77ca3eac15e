/*
 * Builds the LIMS and robot links from the attached settings, and turns the robot link's events
 * into posted commands, window locking and mode changes. attache must come first: the robot
 * callbacks use the settings pointer unchecked.
 */
#include "links/liens_reels.h"

#include "links/lims/bdd_communication.h"
#include "links/lims/dialog_mdp_bdd.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/dialog.h"

std::unique_ptr<CBDDCommunication> LiensReels::cree_lien_bdd(const CString& table)
{
    return std::make_unique<CBDDCommunicationODBC>(table, EnvironnementLims{m_reglages, demande_mot_de_passe_bdd});
}

std::unique_ptr<CBDDCommunicationAntibio> LiensReels::cree_lien_bdd_antibio(const CString& table)
{
    // The empty function means this link has no password dialog to call.
    return std::make_unique<CBDDCommunicationAntibioODBC>(table, EnvironnementLims{m_reglages, {}});
}

std::unique_ptr<CConnectionTCPIP> LiensReels::cree_robot()
{
    // The callbacks copy this pointer, not the LiensReels object, so the settings must outlive the
    // robot link.
    CReglages_application* r = m_reglages;
    EnvironnementRobot e;
    e.poste_commande = [](unsigned id) { post_command(id); };
    e.poste_appel = [](std::function<void()> appel) { post_call(std::move(appel)); };
    e.lims_ouvert = [r] { return r->bdd_valide(); };
    e.session = [r](bool ouverte) {
        r->note_robot_connecte(ouverte);
        // Set once per change: each change makes the window update every
        // menu and action.
        if (CWnd* fenetre = AfxGetMainWnd(); fenetre && fenetre->IsWindowEnabled() == ouverte)
            fenetre->EnableWindow(!ouverte);
    };
    e.injoignable = [r] { r->definit_mode_robot(ROBOT_HOTE); };
    e.delais = m_delais_robot;
    return std::make_unique<CConnectionTCPIP_Socket>(std::move(e));
}
