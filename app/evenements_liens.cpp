// The events the instrument link and the robot link post to the main window.
// The program never makes an instrument link: its events that need it do
// nothing without one. Events that act on a document check that the active
// document is of the colony-counter kind.

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "app/main_window.h"
#include "app/zent_app.h"
#include "model/reglages/editeur_antibio.h"
#include "counter/compteur_doc.h"
#include "counter/image_compteur_view.h"

#include "model/compteur/flux_enregistrement.h"
#include "model/reglages/editeur_compteur.h"
#include "platform/core/guarded_ptr.h"
#include "platform/core/number_text.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "resource_ids.h"
#include "security/comptes/droits.h"

#include <QMainWindow>

#include <algorithm>
#include <utility>

// The refresh of the instrument state everywhere. Nothing without a USB
// instrument link: every document's canvas shows the instrument controls
// again and its lighting is checked against its set, then the open
// colony-counter parameter editor redisplays its lighting page.
void CZentApp::OnEtatInstrument()
{
    if (!m_reglages.lien_instrument() || m_reglages.lien_instrument()->type_liaison() != LIAISON_USB)
        return;
    CCom_Zent& lien = *m_reglages.lien_instrument();
    bool en_mouvement = false;
    const BYTE fond = lien.etat_fond(en_mouvement) ? 1 : 0;
    const BYTE haute = lien.etat_lumiere_haute() ? 1 : 0;
    const BYTE basse = lien.etat_lumiere_basse() ? 1 : 0;
    // The check of a user who may not change the lighting by hand.
    const bool controle = m_nombre_comptes >= 2 && m_niveau_acces != NIVEAU_MANAGER_ADMIN &&
                          m_niveau_acces != NIVEAU_ADMINISTRATEUR;
    if (CDocTemplate* compteur = modele_compteur())
        for (const auto& document : compteur->documents()) {
            auto* doc = dynamic_cast<CCompteurDoc*>(document.get());
            if (!doc)
                continue;
            if (doc->vue_image()) {
                doc->vue_image()->canvas().m_controles_instrument = true;
                doc->vue_image()->canvas().Invalidate(false);
            }
            if (controle && !en_mouvement)
                doc->verifie_eclairage(haute, basse, fond);
        }
    if (CDocTemplate* antibio = modele_antibio())
        for (const auto& document : antibio->documents()) {
            auto* doc = dynamic_cast<CAntibioDoc*>(document.get());
            if (!doc)
                continue;
            for (CView* vue : doc->views())
                if (auto* image = dynamic_cast<CImageAntibioView*>(vue)) {
                    image->fenetre().actualise_boutons_instrument();
                    image->fenetre().Invalidate(false);
                }
            if (controle)
                doc->verifie_eclairage(haute, basse, fond);
        }
    if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
        editeur->affiche_eclairage();
    if (EditeurParametresAntibio* editeur = editeur_antibio())
        editeur->affiche_eclairage();
}

// A light or the background changed on the instrument against what the
// program commanded: a user changed it by hand. Audited when users log in
// and the user is not an administrator.
bool CZentApp::audite_instrument() const
{
    return m_reglages.lien_instrument() && m_nombre_comptes >= 2 && m_niveau_acces != NIVEAU_MANAGER_ADMIN &&
           m_niveau_acces != NIVEAU_ADMINISTRATEUR;
}

void CZentApp::OnLumiereHaute()
{
    if (audite_instrument())
        ajoute_audit_trail(m_reglages.nom_utilisateur(), load_string(m_reglages.lien_instrument()->etat_lumiere_haute()
                                                              ? IDS_LUMIERE_HAUTE_ALLUMEE_MANUELLEMENT
                                                              : IDS_LUMIERE_HAUTE_ETEINTE_MANUELLEMENT));
}

void CZentApp::OnLumiereBasse()
{
    if (audite_instrument())
        ajoute_audit_trail(m_reglages.nom_utilisateur(), load_string(m_reglages.lien_instrument()->etat_lumiere_basse()
                                                              ? IDS_LUMIERE_BASSE_ALLUMEE_MANUELLEMENT
                                                              : IDS_LUMIERE_BASSE_ETEINTE_MANUELLEMENT));
}

void CZentApp::OnFond()
{
    if (!audite_instrument())
        return;
    bool en_mouvement = false;
    const bool blanc = m_reglages.lien_instrument()->etat_fond(en_mouvement);
    ajoute_audit_trail(m_reglages.nom_utilisateur(), load_string(blanc ? IDS_FOND_BLANC_MANUEL : IDS_FOND_NOIR_MANUEL));
}

void CZentApp::OnFondBloque() { message_box(IDS_FOND_BLOQUE, MB_OK); }

void CZentApp::OnAvertissementFondBlanc() { message_box(IDS_FOND_BLANC, MB_OK); }

void CZentApp::OnNumeroSerieProgramme() { message_box(IDS_NUMERO_SERIE, MB_OK, {m_numero_serie}); }

void CZentApp::OnCalibrationProgrammee()
{
    if (message_box(IDS_CALIBRATION, MB_OK, {m_diametre_plaque_etalon}) == IDOK)
        m_centre_calibration[0] = m_centre_calibration[1] = 0;
}

void CZentApp::OnDistorsionProgrammee()
{
    message_box(IDS_DISTORSION, MB_OK, {show_number(u"%f", static_cast<double>(m_distorsion))});
}

void CZentApp::OnErreurCamera() { message_box(IDS_ERREUR_CAMERA, MB_OK); }

void CZentApp::OnAlimentation()
{
    if (message_box(IDS_ALIMENTATION, MB_OKCANCEL) == IDCANCEL)
        demande_fermeture();
}

void CZentApp::OnRobotNumero()
{
    (void)evenements_robot(CommandeRobot::numero);
    if (m_reglages.modele() == u"K40") {
        if (m_reglages.instrument_au_repos())
            mise_en_veille(false);
        demarre_timer(TIMER_REPOS, PERIODE_REPOS_MS);
    }
    if (m_services.compteur.robot_numero)
        commande_robot_session(m_services.compteur.robot_numero);
}

bool CZentApp::commande_robot_session(const std::function<void(CDocument&)>& commande)
{
    CDocument* actif = document_actif();
    if (!actif || actif->GetDocTemplate() != modele_compteur())
        return false;
    // The link's events that come meanwhile (the plate removed, the
    // farewell, the connection lost) would close the session under the
    // command from inside its waits (camera, LIMS, a box): they run after
    // it, in their order.
    const PostedCommandsHeld retenues;
    commande(*actif);
    return true;
}

bool CZentApp::boite_robot(const CString& texte, const std::function<void()>& affiche, int autres)
{
    const auto compte = [this, &texte](int n) {
        if (n < 1)
            return;
        auto& non_affichees = m_boites_robot_non_affichees;
        const auto meme = std::find_if(non_affichees.begin(), non_affichees.end(),
                                       [&](const auto& boite) { return boite.first == texte; });
        if (meme != non_affichees.end())
            meme->second += n;
        else
            non_affichees.emplace_back(texte, n);
    };
    if (m_boite_robot_ouverte) {
        compte(1 + autres);
        return false;
    }
    m_boite_robot_ouverte = true;
    compte(autres);
    std::vector<std::pair<CString, int>> non_affichees;
    {
        struct Ferme {
            CZentApp& app;
            std::vector<std::pair<CString, int>>& non_affichees;
            ~Ferme()
            {
                app.m_boite_robot_ouverte = false;
                non_affichees = std::exchange(app.m_boites_robot_non_affichees, {});
                for (const auto& [texte, nombre] : non_affichees)
                    CConnectionTCPIP::ecrit_log(CString::Formatted(
                        u"%s (non affiche : une boite du robot etait ouverte) : %d fois", texte, nombre));
            }
        } ferme{*this, non_affichees};
        affiche();
    }
    // A repeated number the user was not told of because another robot box
    // was open is told now, with the times it came.
    const CString meme_numero = load_string(IDS_ROBOT_MEME_NUMERO);
    if (texte != meme_numero)
        for (const auto& [attendu, nombre] : non_affichees)
            if (attendu == meme_numero)
                boite_robot(meme_numero, [this, n = nombre] {
                    message_box(IDS_ROBOT_MEME_NUMERO_NON_AFFICHE, MB_OK | MB_ICONWARNING, {n});
                });
    return true;
}

// The messages a robot command stands for (one when it did not come from
// the link); those beyond the first count as told while its box is open.
int CZentApp::evenements_robot(CommandeRobot commande)
{
    CConnectionTCPIP* robot = m_reglages.robot();
    return std::max(robot ? robot->prend_evenements(commande) : 0, 1);
}

void CZentApp::OnRobotErreur()
{
    const int fois = evenements_robot(CommandeRobot::inconnu);
    if (m_reglages.robot())
        boite_robot(u"Erreur", [this] { m_reglages.robot()->affiche_erreur(); }, fois - 1);
}

void CZentApp::OnRobotConnexionEchouee()
{
    const int fois = evenements_robot(CommandeRobot::injoignable);
    boite_robot(
        load_string(IDS_ROBOT_ECHEC),
        [this] {
            if (m_fenetre) {
                m_fenetre->main_window()->raise();
                m_fenetre->main_window()->activateWindow();
            }
            message_box(IDS_ROBOT_ECHEC, MB_OK);
        },
        fois - 1);
    if (m_reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT && m_fenetre)
        m_fenetre->EnableWindow(false);
}

void CZentApp::OnRobotEnregistre()
{
    (void)evenements_robot(CommandeRobot::compte);
    CConnectionTCPIP* robot = m_reglages.robot();
    const auto sans_compte = [robot](const char16_t* pourquoi) {
        if (!robot)
            return;
        CConnectionTCPIP::ecrit_log(pourquoi);
        repond_robot(*robot, CODE_ROBOT_ECHEC);
    };
    if (!m_services.compteur.robot_enregistre) {
        sans_compte(u"Plaque non comptee : pas de session de comptage");
        return;
    }
    if (m_reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT) {
        if (!commande_robot_session(m_services.compteur.robot_enregistre))
            sans_compte(u"Plaque non comptee : pas de session de comptage");
        return;
    }
    // Outside a robot session the plate's SAVE is the form's own, with its
    // boxes, one robot box at a time; the robot's plate is not recorded
    // under its number, and the robot is told so.
    boite_robot(u"Enregistrement demande par le robot hors session",
                [this] { commande_robot_session(m_services.compteur.robot_enregistre); });
    sans_compte(u"Plaque non comptee : pas de session du robot");
}

void CZentApp::OnFinSession()
{
    (void)evenements_robot(CommandeRobot::fin_boite);
    if (CDocument* actif = document_actif())
        fin_session(*actif);
}

void CZentApp::termine_session(CDocument& document)
{
    post_call([this, session = GuardedPtr<CDocument>(&document)] {
        if (CDocument* doc = session.get())
            fin_session(*doc);
        else
            CConnectionTCPIP::ecrit_log(u"Fin de session abandonnee : la session etait deja fermee");
    });
}

void CZentApp::fin_session(CDocument& document)
{
    // The next plate's events wait until the session is saved and the next
    // one open: none runs on the session being closed from inside a box of
    // its save.
    const PostedCommandsHeld retenues;
    if (document.GetDocTemplate() != modele_compteur())
        return;
    const CHorodatage maintenant;
    CString date = maintenant.date_texte();
    CString heure = maintenant.heure_texte();
    for (CString* t : {&date, &heure}) {
        t->Replace(u'/', u'-');
        t->Replace(u':', u'-');
    }
    const CString nom = m_reglages.chemin_sca() + date + u"_" + heure + u".sca";
    // An empty session stays open and unchanged.
    if (!m_services.compteur.nombre_echantillons || m_services.compteur.nombre_echantillons(document) < 1)
        return;
    if (!document.DoSave(nom, true))
        return;
    document.OnCloseDocument();
    OnNouvelleSession();
}

void CZentApp::OnRobotMemeNumero()
{
    // The warnings that came since the last one was handled: the first is
    // shown (or counted behind an open box), the others count as told
    // while its box was open.
    CConnectionTCPIP* robot = m_reglages.robot();
    const int fois = robot ? robot->prend_evenements(CommandeRobot::repete) : 1;
    if (fois < 1)
        return;
    const CString texte = load_string(IDS_ROBOT_MEME_NUMERO);
    boite_robot(texte, [this] { message_box(IDS_ROBOT_MEME_NUMERO, MB_OK); }, fois - 1);
}
