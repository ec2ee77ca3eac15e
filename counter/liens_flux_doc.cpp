/*
 * Forwards the calls of the COUNT and SAVE workflows to the camera, the robot link, the database
 * link and the counter document. The adapters hold references or pointers to these objects, so the
 * objects must outlive them. The robot and database links may be null, and the methods that use
 * them then answer with an empty string or false, or do nothing.
 */
#include "counter/liens_flux_doc.h"

#include "counter/compteur_doc.h"
#include "model/compteur/export_csv.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/camera/capture_video.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/reglages_application.h"

// The sense is inverted on the way: suspending passes 0, resuming passes 1.
void CameraDoc::suspend(bool suspendue) { m_camera.suspend_acquisition(suspendue ? 0 : 1); }
bool CameraDoc::image_prete() const { return m_camera.image_prete(); }

CString RobotDoc::prend_numero() { return m_robot ? m_robot->prend_numero() : CString(); }
void RobotDoc::photo_prise()
{
    if (m_robot)
        m_robot->envoie_termine();
}
void RobotDoc::repond(int code)
{
    if (m_robot)
        repond_robot(*m_robot, code);
}
void RobotDoc::journal(const CString& ligne) { CConnectionTCPIP::ecrit_log(ligne); }
void RobotDoc::laisse_passer(int ms) { m_hote.laisse_passer(ms); }

// Goes through the document rather than m_lien, so this call does not test for a link here.
bool LimsDoc::met_a_jour(const CEchantillon_compteur& valeurs) { return m_doc.met_a_jour_bdd(valeurs); }
bool LimsDoc::source() const { return m_lien && m_lien->dsn_existe(); }
CString LimsDoc::code_germe() const { return m_lien ? m_lien->m_code_germe : CString(); }
bool LimsDoc::a_conserver() const { return m_lien && m_lien->code_milieu_a_conserver(); }

bool MagasinDoc::choisit_fichier() { return m_doc.choisit_fichier_session(); }
void MagasinDoc::enregistre(bool sauvegarde, std::chrono::system_clock::time_point moment)
{
    // Turned on before either way of adding the sample and turned off only in signale_ajout(),
    // which therefore has to follow.
    m_doc.differe_numero_suivant(true);
    if (sauvegarde)
        m_doc.enregistre_echantillon(moment);
    else
        m_ajoute(moment);
}
void MagasinDoc::ecrit_ligne_csv() { m_doc.ecrit_ligne_csv(); }
void MagasinDoc::copie_images() { m_doc.copie_image_echantillon(m_reglages.extension_image()); }
void MagasinDoc::exporte_json() { m_doc.exporte_json(m_doc.echantillon()); }
void MagasinDoc::signale_ajout()
{
    // Ends the deferral begun in enregistre() before the views are told, so they refresh with it
    // already lifted.
    m_doc.differe_numero_suivant(false);
    m_doc.UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);
}
void MagasinDoc::termine_session() { m_doc.hote().termine_session(m_doc); }
void MagasinDoc::signale_images_non_ecrites() { m_doc.signale_images_non_ecrites(); }
int MagasinDoc::nombre_echantillons() const { return m_doc.nombre_echantillons(); }
// Needs at least one sample: check nombre_echantillons() first, as an empty list has no last
// element to refer to.
const CEchantillon_compteur& MagasinDoc::dernier_echantillon() const { return *m_doc.echantillons().back(); }

ReglagesEnregistrement reglages_enregistrement(CReglages_application& reglages, const CCompteurDoc& doc)
{
    ReglagesEnregistrement r;
    r.utilisateur = reglages.nom_utilisateur();
    r.separateur = separateur_decimal();
    // A non-empty chemin_sca() turns automatic saving off here, even when the setting asks for it.
    r.sauvegarde = reglages.chemin_sca().IsEmpty() && reglages.sauvegarde_automatique();
    r.export_csv = export_csv_actif();
    // Counts closed exclusions only, so one still being drawn is left out.
    r.nombre_exclusions = doc.session().m_exclusions.nombre_fermees();
    r.chemin_sca = reglages.chemin_sca();
    r.mode_robot = reglages.mode_robot();
    r.mode_fonctionnement = reglages.mode_fonctionnement();
    r.nombre_images_session = reglages.nombre_images_session();
    return r;
}
