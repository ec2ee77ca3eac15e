// The counter document's menu, accelerator and posted commands: most pass to
// a view, the application or another part of the document; the force count,
// the options, the working modes, the mode switch, the batch count of a
// folder and the instrument's service commands carry their own rules.

#include "counter/compteur_doc.h"

#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "counter/liens_flux_doc.h"
#include "model/session/valeurs_calibration.h"
#include "model/compteur/compte_force.h"
#include "model/compteur/flux_compte_force.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/camera/camera_presente.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/parametre.h"
#include "model/camera/capture_video.h"
#include "model/liens/com_zent.h"
#include "model/reglages/editeur_compteur.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/file_lock.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/number_text.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/system_memory.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/dialogs/value_entry_dialog.h"
#include "counter/dialog_force_compte.h"
#include "resource_ids.h"
#include "security/audit/copie_audit_trail.h"
#include "security/comptes/droits.h"

#include <algorithm>
#include <filesystem>

namespace {

// The labels the force-count dialog shows for the classes of a set.
std::vector<CString> libelles_classes(const Cparametre& parametre, int n)
{
    // These media have fixed labels, returned whatever n is. Their order matters: each label
    // stands at the position of its class in the dialog.
    switch (parametre.m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC: return {load_string(IDS_AVEC_BULLE), load_string(IDS_SANS_BULLE)};
    case MILIEU_PETRIFILM_EC_CC:
        return {load_string(IDS_E_COLI), load_string(IDS_COLIFORME_GAZ), load_string(IDS_COLIFORME_SANS_GAZ)};
    case MILIEU_BAIRD_PARKER: return {load_string(IDS_AVEC_HALO), load_string(IDS_SANS_HALO)};
    default: break;
    }
    std::vector<CString> noms;
    // Absent classes are skipped without using up a label: with n at 2 and classes 0 and 2
    // present, the names are those of 0 and 2. Fewer than n come back when fewer classes are
    // present.
    for (int i = 0; i < NOMBRE_CLASSES_MAX && static_cast<int>(noms.size()) < n; ++i)
        if (parametre.m_classes[i].m_presente)
            noms.push_back(parametre.m_classes[i].m_nom);
    return noms;
}

} // namespace

// Links each command to its handler and, where needed, to a rule that greys or ticks its menu
// item. The lambdas capture this document, so they may only run while it lives. Inside the loops
// id is captured by value, since the loop variable is gone when the command comes.
void CCompteurDoc::enregistre_commandes_menu()
{
    on_command(ID_AFFICHE_IMAGE_CAMERA, [this] { OnAfficheImageCamera(); });
    // Back to the camera makes sense only while an imported picture shows
    // and there is a camera to go back to.
    on_update_command_ui(ID_AFFICHE_IMAGE_CAMERA,
                         [this](CCmdUI& ui) { ui.Enable(!m_image_camera && camera_presente(m_hote.reglages())); });
    for (UINT id : {UINT(ID_EXPORTER_EXCEL), UINT(ID_EXPORTER_PDF)})
        on_command(id, [this, id] { renvoie_au_rapport(id); });
    on_command(ID_EXPORTER_AUDIT_TRAIL, [this] {
        if (CRapportCompteurView* rapport = CRapportCompteurView::de_document(this))
            rapport->exporte_audit_trail_pdf(m_hote.chemin_audit_trail());
    });
    on_command(ID_LISTE_AUDIT_TRAIL, [this] { m_hote.affiche_liste_audit_trail(); });
    on_command(ID_HISTORIQUE_SESSION, [this] { m_hote.affiche_historique_session(); });
    on_command(ID_CENTRER_ZONE, [this] { OnCentrerZone(); });
    on_command(ID_FORCER_COMPTE, [this] { OnForcerCompte(); });
    on_command(ID_APP_EXIT, [this] {
        // The database link is closed before the host is asked to end the program.
        CReglages_application& reglages = m_hote.reglages();
        if (reglages.lien_bdd() && reglages.lien_bdd()->IsOpen())
            reglages.lien_bdd()->Close();
        m_hote.ferme_programme();
    });
    for (UINT id : {UINT(ID_MODE_ANTIBIO), UINT(ID_CHANGER_MODE)}) {
        on_command(id, [this] { OnChangerMode(); });
        // Both commands run the same switch and are greyed on a K3, but only ID_MODE_ANTIBIO
        // carries a tick.
        on_update_command_ui(id, [this, id](CCmdUI& ui) {
            if (id == ID_MODE_ANTIBIO)
                ui.SetCheck(!m_hote.en_mode_compteur());
            ui.Enable(m_hote.reglages().modele() != u"K3");
        });
    }
    on_command(ID_CONCENTRATION_SURFACE, [this] { OnConcentrationSurface(true); });
    on_command(ID_CONCENTRATION_TOTALE, [this] { OnConcentrationSurface(false); });
    on_command(ID_ZONE_AUTOMATIQUE, [this] { OnZoneAutomatique(true); });
    on_command(ID_ZONE_MANUELLE, [this] { OnZoneAutomatique(false); });
    on_command(ID_SAUVEGARDE_AUTO, [this] { OnSauvegardeAutomatique(true); });
    on_command(ID_SAUVEGARDE_MANUELLE, [this] { OnSauvegardeAutomatique(false); });
    for (UINT id : {UINT(ID_SAUVEGARDE_AUTO), UINT(ID_SAUVEGARDE_MANUELLE)})
        on_update_command_ui(id, [this, id](CCmdUI& ui) {
            const CReglages_application& reglages = m_hote.reglages();
            // One comparison serves both items: with automatic saving on, the automatic one gives
            // true == true and is ticked, the manual one true == false and is not; with it off,
            // the ticks swap.
            ui.SetCheck(reglages.sauvegarde_automatique() == (id == ID_SAUVEGARDE_AUTO));
            const int niveau = m_hote.niveau_acces();
            // With a robot the option is locked for everyone. Without one, a single account on the
            // system is enough; otherwise the user must be a manager-administrator or an
            // administrator.
            ui.Enable(reglages.mode_robot() == ROBOT_ABSENT &&
                      (m_hote.nombre_comptes() == 1 || niveau == NIVEAU_MANAGER_ADMIN ||
                       niveau == NIVEAU_ADMINISTRATEUR));
        });
    // Saving by hand is offered only while automatic saving is off.
    for (UINT id : {UINT(ID_ENREGISTRER_SESSION), UINT(ID_ENREGISTRER_SESSION_SOUS)})
        on_update_command_ui(id, [this](CCmdUI& ui) { ui.Enable(!m_hote.reglages().sauvegarde_automatique()); });
    on_command(ID_MODE_SEMI_AUTOMATIQUE, [this] { OnModeSemiAutomatique(); });
    on_command(ID_MODE_AUTONOME, [this] { OnModeAutonome(); });
    on_update_command_ui(ID_MODE_SEMI_AUTOMATIQUE,
                         [this](CCmdUI& ui) {
                             ui.SetCheck(m_hote.reglages().mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE);
                         });
    on_update_command_ui(ID_MODE_AUTONOME,
                         [this](CCmdUI& ui) { ui.SetCheck(m_hote.reglages().mode_fonctionnement() == MODE_AUTONOME); });
    on_command(ID_OUVRE_EDITEUR_PARAMETRES, [this] { m_hote.ouvre_editeur_parametres(); });
    on_command(ID_COMPTE_LOT, [this] { OnCompteLot(); });
    on_command(ID_CALIBRATION_PIXELS, [this] { OnCalibrationPixels(); });
    on_command(ID_CALIBRATION_COMPENSATION, [this] { OnCalibrationCompensation(); });
    on_command(ID_BALANCE_BLANCS, [this] { OnBalanceBlancs(); });
    on_command(ID_NUMERO_SERIE, [this] { OnNumeroSerie(); });
    on_command(ID_VALEURS_CALIBRATION, [this] { OnValeursCalibration(); });
    on_command(ID_COPIE_SAUVEGARDE_AUDIT, [] { copie_sauvegarde_audit_trail_bureau(); });
    on_command(COMMANDE_BALANCE_BLANCS, [this] { OnBalanceBlancsProgrammee(); });
}

// Passes the command to the report view as a button click. If the view hands it back, the second
// call finds m_renvoi_en_cours set and returns at once, so the command ends there instead of
// looping. Without a report view nothing happens.
void CCompteurDoc::renvoie_au_rapport(UINT id)
{
    // The report view passes what it does not handle back to this document:
    // the guard ends that round trip.
    CRapportCompteurView* rapport = CRapportCompteurView::de_document(this);
    if (!rapport || m_renvoi_en_cours)
        return;
    m_renvoi_en_cours = true;
    rapport->OnCmdMsg(id, BN_CLICKED, nullptr);
    m_renvoi_en_cours = false;
}

// ---- the picture and the zone

void CCompteurDoc::OnAfficheImageCamera()
{
    // Done before the link is tested, so the imported picture is left even without an instrument;
    // only the instrument controls and the lighting display depend on the link.
    importe_image(nullptr);
    CCom_Zent* usb = lien_usb();
    if (!usb)
        return;
    if (m_vue_image) {
        m_vue_image->canvas().m_controles_instrument = true;
        m_vue_image->canvas().Invalidate(false);
    }
    if (EditeurParametresCompteur* editeur = ::editeur_compteur_ouvert())
        editeur->affiche_eclairage();
}

void CCompteurDoc::OnCentrerZone()
{
    const CSimple_image_DIB* image = image_affichee();
    // An empty picture gives a width of 0 rather than stopping the command.
    place_zone_comptage(image->est_vide() ? 0 : image->largeur(), true, true);
    roi_centre_x = roi_centre_y = 0;
    // The count is redone only in preview, with a settings view and outside the robot chain; the
    // views are refreshed in every case.
    if (m_apercu && m_hote.reglages().mode_fonctionnement() != MODE_CHAINE_ROBOT && m_vue_reglages)
        m_vue_reglages->compte_et_affiche();
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

void CCompteurDoc::mode_zone_automatique()
{
    const Cparametre* parametre = parametre_courant();
    if (m_vue_image)
        m_vue_image->canvas().definit_mire(m_mire);
    // The active document in preview leaves the preview, recounts and stops here, so the spiral
    // rule below is for the other cases.
    if (m_hote.document_actif() == this && m_apercu) {
        set_preview(false);
        if (m_vue_reglages)
            m_vue_reglages->compte_et_affiche();
        return;
    }
    if (parametre && parametre->m_type_ensemencement == ENSEMENCEMENT_SPIRALE && m_hote.reglages().modele() != u"K40")
        m_mire.m_drapeau = true;
    // The canvas gets the sight a second time because m_drapeau may have changed since the first.
    if (m_vue_image)
        m_vue_image->canvas().definit_mire(m_mire);
}

void CCompteurDoc::mode_zone_manuelle()
{
    // Set before the zone is placed; the canvas receives the sight only afterwards, with both
    // changes in it.
    m_mire.m_drapeau = true;
    const CSimple_image_DIB* image = image_affichee();
    place_zone_comptage(image->est_vide() ? 0 : image->largeur(), true, true);
    if (m_vue_image)
        m_vue_image->canvas().definit_mire(m_mire);
    UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

// ---- force count

void CCompteurDoc::OnForcerCompte()
{
    // Only a displayed picture with a plate set of a plated kind is forced;
    // a spiral plate is read by sectors and never by one total.
    const Cparametre* parametre = parametre_courant();
    if (image_affichee()->est_vide() || !parametre)
        return;
    if (parametre->m_type_ensemencement == ENSEMENCEMENT_SPIRALE) {
        message_box(IDS_COMPTE_FORCE_SPIRALE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The right as the account store holds it now (told when it is gone).
    if (!m_hote.droit_edition() || !m_hote.verifie_droit(DroitRequis::modification))
        return;
    CReglages_application& reglages = m_hote.reglages();
    auto* vue = dynamic_cast<CReglagesCompteurView*>(m_vue_reglages);
    // The view reports its dilution before the entry is built, because dilution_remplacee() is
    // read a few lines below.
    if (vue)
        vue->signale_dilution_saisie();
    EntreeCompteForce entree;
    entree.parametre = parametre;
    // With a settings view, the number is the one in its field at this moment, which may differ
    // from the sample's; without one, the sample's number serves.
    entree.numero = vue ? vue->GetDlgItemText(IDC_NUMERO_ECHANTILLON) : m_echantillon.m_numero;
    entree.semi_automatique = reglages.mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE;
    entree.dilution_remplacee = dilution_remplacee();
    // The size the record will hold (estampille_echantillon), which bounds its counts.
    entree.hauteur_image = m_image_travail ? m_image_travail->hauteur() : 0;
    entree.largeur_image = m_image_travail ? m_image_travail->largeur() : 0;
    entree.reglages = reglages_enregistrement(reglages, *this);
    DialogueCompteForce dialogue;
    dialogue.confirme_numero_vide = confirme_numero_vide;
    // Called back by force_compte when it needs the counts: n is the number of classes and
    // compte_max the bound passed to the dialog. Anything but OK gives an empty answer, which
    // differs from a count of zero. The labels are passed by address and so must outlive DoModal.
    dialogue.saisit = [parametre](int n, long long compte_max) -> std::optional<CompteForce> {
        const std::vector<CString> libelles = libelles_classes(*parametre, n);
        CDialog_force_compte saisie(n, &libelles, compte_max);
        if (saisie.DoModal() != IDOK)
            return std::nullopt;
        CompteForce compte;
        compte.total = saisie.m_total;
        std::copy(saisie.m_comptes.begin(), saisie.m_comptes.end(), compte.classes.begin());
        compte.commentaire = saisie.m_commentaire;
        return compte;
    };
    // These two local objects give the count its access to the document and to the database; they
    // live only for this call, so force_compte must not keep them.
    MagasinDoc magasin(*this, reglages, ajout_sans_sauvegarde());
    LimsDoc lims(*this, reglages.lien_bdd());
    // A refused number: "??????" for another one.
    if (force_compte(m_echantillon, entree, dialogue, magasin, m_hote.audit(), &lims) ==
        IssueCompteForce::numero_refuse) {
        if (vue)
            vue->refuse_numero();
        else
            definit_numero(NUMERO_INCONNU);
    }
}

// ---- mode and options

void CCompteurDoc::OnChangerMode()
{
    // The switch goes one way only, from the counter to the other mode; outside counter mode the
    // command does nothing.
    if (!m_hote.en_mode_compteur())
        return;
    // No switch without its line: while the trail cannot take one (its lock
    // held by another program), the mode stays, its editor open, and the
    // user is told before being asked anything.
    if (!m_hote.audit().trace_possible())
        return;
    m_hote.ferme_editeur_parametres();
    // A refusal to save cancels the switch, but the parameter editor is closed by then. The switch
    // itself comes last, and nothing of this document is used after it.
    if (!SaveModified())
        return;
    m_hote.passe_mode_antibio(*this);
}

void CCompteurDoc::OnConcentrationSurface(bool surface)
{
    // Choosing the setting already in force stops here, so the audit trail gets no line for it.
    if (m_hote.concentration_surface() == surface)
        return;
    m_hote.definit_concentration_surface(surface);
    // The widths are shared by the reports: 0 hides the concentration column and 75 shows it
    // again. The value must be set before the reports apply their columns below.
    largeurs_colonnes[COLONNE_CONCENTRATION] = surface ? 75 : 0;
    std::vector<CCompteurDoc*> documents = m_hote.documents_compteur();
    // This document is added when the host's list lacks it, so its own report changes too, and no
    // document is handled twice.
    if (std::ranges::find(documents, this) == documents.end())
        documents.push_back(this);
    for (CCompteurDoc* doc : documents)
        if (CRapportCompteurView* rapport = CRapportCompteurView::de_document(doc))
            rapport->applique_colonnes();
    m_hote.audit().ajoute_audit_trail(
        m_hote.reglages().nom_utilisateur(),
        load_string(surface ? IDS_CONCENTRATION_SURFACE_ACTIVEE : IDS_CONCENTRATION_SURFACE_DESACTIVEE));
}

void CCompteurDoc::OnZoneAutomatique(bool automatique)
{
    if (m_hote.calcul_mire_automatique() == automatique)
        return;
    m_hote.definit_calcul_mire_automatique(automatique);
    std::vector<CCompteurDoc*> documents = m_hote.documents_compteur();
    if (std::ranges::find(documents, this) == documents.end())
        documents.push_back(this);
    // The option belongs to the host, so each counter document follows it, and the change leaves a
    // single audit line however many are open.
    for (CCompteurDoc* doc : documents) {
        if (automatique)
            doc->mode_zone_automatique();
        else
            doc->mode_zone_manuelle();
    }
    m_hote.audit().ajoute_audit_trail(m_hote.reglages().nom_utilisateur(),
                                      load_string(automatique ? IDS_ZONE_AUTOMATIQUE_ACTIVEE
                                                              : IDS_ZONE_AUTOMATIQUE_DESACTIVEE));
}

void CCompteurDoc::OnSauvegardeAutomatique(bool automatique)
{
    // The settings audit the change (IDS_SAUVEGARDE_AUTO_ACTIVEE or IDS_SAUVEGARDE_AUTO_DESACTIVEE) and write the option.
    m_hote.reglages().change_sauvegarde_automatique(automatique);
}

// The conditions are tested in order: a host robot, then a database that opens, each refused with
// a message, then an operating mode other than MODE_SANS_ROBOT, refused silently. Only then does
// anything change besides the remembered state of the database.
void CCompteurDoc::OnModeSemiAutomatique()
{
    CReglages_application& reglages = m_hote.reglages();
    if (reglages.mode_robot() != ROBOT_HOTE) {
        message_box(IDS_SEMI_AUTO_SANS_ROBOT, MB_OK);
        return;
    }
    if (!reglages.bdd_valide()) {
        // Stays false without a link or after an exception, so an exception shows its own text and
        // then the general refusal. The result is remembered: after a success the next call skips
        // the opening, after a failure it tries again.
        bool ouvert = false;
        try {
            ouvert = reglages.lien_bdd() && reglages.lien_bdd()->ouvre();
        } catch (const CDBException& erreur) {
            ui_services().message_box(erreur.m_strError, MB_OK | MB_ICONERROR, IDS_CONNEXION_BDD,
                                      load_string(IDS_CONNEXION_BDD));
        }
        reglages.definit_bdd_valide(ouvert);
        if (!ouvert) {
            message_box(IDS_SEMI_AUTO_SANS_BDD, MB_OK);
            return;
        }
    }
    if (reglages.mode_fonctionnement() == MODE_SANS_ROBOT)
        return;
    reglages.definit_mode_fonctionnement(MODE_SEMI_AUTOMATIQUE);
    if (auto* vue = dynamic_cast<CReglagesCompteurView*>(m_vue_reglages))
        vue->legendes_boutons(IDS_BOUTON_VALIDER, IDS_BOUTON_TEST);
    // Automatic numbering is turned off in this mode; OnModeAutonome does not turn it back on.
    m_hote.definit_numerotation_automatique(false);
}

// Unlike the semi-automatic mode, this one asks for neither a host robot nor a database; only
// MODE_SANS_ROBOT blocks it. The first button's caption becomes IDS_BOUTON_COUNT, the second stays
// the same.
void CCompteurDoc::OnModeAutonome()
{
    CReglages_application& reglages = m_hote.reglages();
    if (reglages.mode_fonctionnement() == MODE_SANS_ROBOT)
        return;
    reglages.definit_mode_fonctionnement(MODE_AUTONOME);
    if (auto* vue = dynamic_cast<CReglagesCompteurView*>(m_vue_reglages))
        vue->legendes_boutons(IDS_BOUTON_COUNT, IDS_BOUTON_TEST);
}

// ---- batch count

void CCompteurDoc::OnCompteLot()
{
    // The trail is checked first, as before a forced count: a lock held by
    // another process given up refuses the batch alone, before any picture
    // is imported or any line written (never the program).
    if (!m_hote.audit().trace_possible())
        return;
    // A picture of the batch folder, whose name names the set.
    CString choisi;
    // Giving up the choice of a picture ends the command before anything is counted.
    if (!choisit_image(choisi))
        return;
    compte_lot(choisi);
}

// ---- the instrument's calibration and service commands

// They act through the USB instrument link, which this program never makes:
// each stops after its question (or entry box); nothing is sent, written or
// audited.

void CCompteurDoc::OnCalibrationPixels()
{
    const CCapture_video* camera_instrument = camera();
    // Without a camera the model is 0, so the question is still asked; models 1 to 8 leave without
    // it.
    const int modele = camera_instrument ? camera_instrument->modele_camera() : 0;
    if (modele >= 1 && modele <= 8)
        return;
    message_box(IDS_QUESTION_CALIBRATION_PIXELS, MB_YESNO | MB_ICONSTOP);
}

void CCompteurDoc::OnCalibrationCompensation()
{
    // On models other than the K40 the command ends without a word.
    if (m_hote.reglages().modele() != u"K40")
        return;
    message_box(IDS_QUESTION_CALIBRATION_COMPENSATION, MB_YESNO | MB_ICONSTOP);
}

void CCompteurDoc::OnBalanceBlancs()
{
    message_box(IDS_QUESTION_BALANCE_BLANCS, MB_YESNO | MB_ICONSTOP);
}

void CCompteurDoc::OnNumeroSerie()
{
    CDialogSaisieValeurs dialogue(CString(), 0);
    dialogue.m_type = 1;
    dialogue.DoModal();
}

void CCompteurDoc::OnValeursCalibration()
{
    const ValeursCalibration v = m_hote.valeurs_calibration();
    affiche_valeurs_calibration(v);
}

void CCompteurDoc::OnBalanceBlancsProgrammee()
{
    const ValeursCalibration v = m_hote.valeurs_calibration();
    // The two white balance values fill the message's places in this order.
    message_box(IDS_BALANCE_BLANCS_PROGRAMMEE, MB_OK, {v.balance_blancs[0], v.balance_blancs[1]});
}
