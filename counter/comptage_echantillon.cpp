// COUNT and SAVE of the counter settings form: counting the plate the
// document holds and recording it as a new sample of the session.

#include "platform/ui/frame.h"
#include "counter/reglages_compteur_view.h"

#include "analysis/image/regles_fichiers_image.h"
#include "counter/image_compteur_view.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/comptage_compteur.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/sauvegarde_compteur.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <exception>

namespace {

constexpr const char16_t* NUMERO_INCONNU = u"??????";

} // namespace

void CReglagesCompteurView::journal_robot(const CString& texte) const { CConnectionTCPIP::ecrit_log(texte); }

bool CReglagesCompteurView::spirale_refusee() const
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* parametre = parametre_courant();
    if (!doc || !parametre || !modele_k40() || parametre->m_type_ensemencement != ENSEMENCEMENT_SPIRALE)
        return false;
    return !(doc->image_affichee()->largeur() > 2 * doc->mire().m_rayon);
}

void CReglagesCompteurView::definit_bouton_defaut(int id)
{
    if (m_bouton_defaut == id)
        return;
    if (m_bouton_defaut)
        if (auto* ancien = item<CButton>(m_bouton_defaut))
            ancien->set_default(false);
    m_bouton_defaut = id;
    if (auto* bouton = item<CButton>(id))
        bouton->set_default(true);
}

void CReglagesCompteurView::active()
{
    if (CFrameWnd* cadre = GetParentFrame())
        cadre->SetActiveView(this);
}

// After a correction on the canvas the user goes on with the sample: to
// the default button when a number is there, else to the number.
void CReglagesCompteurView::focus_apres_action()
{
    const int cible = !GetDlgItemText(IDC_NUMERO_ECHANTILLON).IsEmpty() && m_bouton_defaut ? m_bouton_defaut
                                                                                           : IDC_NUMERO_ECHANTILLON;
    if (CWnd* w = GetDlgItem(cible))
        w->SetFocus();
}

// A count makes SAVE the answer to Enter, so that Enter first previews and
// then records; a new image makes it COUNT. The focus goes to that button,
// or to the number when none is proposed; a parameter being typed keeps it
// (its keys would otherwise reach the button).
void CReglagesCompteurView::suit_apercu(bool apercu)
{
    if (!m_initialise)
        return;
    const int bouton = apercu ? IDC_ENREGISTRER_ECHANTILLON : IDC_COMPTER;
    definit_bouton_defaut(bouton);
    QWidget* focus = widget() ? widget()->window()->focusWidget() : nullptr;
    for (int id : {IDC_SENSIBILITE, IDC_TAILLE_DEBRIS, IDC_UFC_MIN, IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN,
                   IDC_UFC_CARACTERISTIQUES_MAX})
        if (focus && focus == control(id))
            return;
    const int cible = GetDlgItemText(IDC_NUMERO_ECHANTILLON).IsEmpty() ? IDC_NUMERO_ECHANTILLON : bouton;
    if (CWnd* w = GetDlgItem(cible))
        w->SetFocus();
}

void CReglagesCompteurView::sur_entree()
{
    if (m_bouton_defaut == IDC_COMPTER)
        OnBnClickedCount();
    else if (m_bouton_defaut == IDC_ENREGISTRER_ECHANTILLON)
        OnBnClickedSave();
}

// The form's Enter reaches the handlers from any control: they act only
// when the focus is on the button, on the sensitivity edit (COUNT outside
// preview) or in the dilution edit; elsewhere the focus moves on.
bool CReglagesCompteurView::test_focus(int bouton)
{
    if (mode_fonctionnement() == MODE_CHAINE_ROBOT)
        return true;
    QWidget* focus = widget() ? widget()->window()->focusWidget() : nullptr;
    if (!focus || !widget()->isAncestorOf(focus))
        return true;
    CCompteurDoc* doc = GetDocument();
    if (focus == control(bouton) || focus == edit_dilution() || focus == control(IDC_LISTE_DILUTIONS))
        return true;
    if (bouton == IDC_COMPTER && focus == control(IDC_SENSIBILITE)) {
        if (!doc->image_comptee())
            return true;
        definit_bouton_defaut(IDC_ENREGISTRER_ECHANTILLON);
    }
    focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    return false;
}

bool CReglagesCompteurView::test_numero()
{
    CCompteurDoc* doc = GetDocument();
    doc->echantillon().m_numero = GetDlgItemText(IDC_NUMERO_ECHANTILLON);
    return doc->verifie_numero_echantillon();
}

void CReglagesCompteurView::refuse_numero()
{
    CCompteurDoc* doc = GetDocument();
    doc->echantillon().m_numero = NUMERO_INCONNU;
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, NUMERO_INCONNU);
    if (CEdit* numero = edit(IDC_NUMERO_ECHANTILLON)) {
        numero->SetFocus();
        numero->SetSel(0, -1);
    }
}

void CReglagesCompteurView::OnBnClickedCount()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc || !test_focus(IDC_COMPTER))
        return;
    if (mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE) {
        if (!test_numero()) {
            refuse_numero();
            return;
        }
        SetDlgItemText(IDC_NUMERO_ECHANTILLON, doc->echantillon().m_numero);
    }
    compte_et_affiche();
}

void CReglagesCompteurView::compte_et_affiche()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc || doc->image_affichee()->est_vide())
        return;
    const CReglages_application& reglages = hote().reglages();
    bool compte_direct = false;
    if (modele_k40() && doc->image_camera() && reglages.zoom_x() == 0 && reglages.zoom_y() == 0 &&
        !doc->diametre_mesure()) {
        doc->echantillon().m_champ_mm = static_cast<float>(reglages.echelle_image());
        if (hote().calcul_mire_automatique() && doc->image_comptee())
            compte_direct = true;
        else
            doc->place_zone_comptage(doc->image_affichee()->largeur(), true, false);
    }
    bool image_b = true;
    if (!compte_direct && !doc->image_comptee() && doc->image_travail()) {
        doc->copie_image_travail(*doc->image_travail());
        const Cparametre* parametre = parametre_courant();
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER && doc->image_travail_b())
            image_b = doc->prepare_image_b(*doc->image_travail_b());
    }
    debug_output(u"debut compte_et_affiche\n");
    if (image_b)
        lance_comptage();
    debug_output(u"fin compte_et_affiche\n");
}

void CReglagesCompteurView::lance_comptage()
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* courant = parametre_courant();
    if (!doc || !courant || !doc->image_travail() || !doc->image_resultat())
        return;
    CReglages_application& reglages = hote().reglages();
    CCapture_video* camera = doc->image_camera() ? reglages.camera() : nullptr;
    const bool robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;

    if (camera)
        camera->suspend_acquisition(0);
    if (robot && reglages.robot()) {
        reglages.robot()->envoie_termine();
        journal_robot(u"La photo a été prise");
    }
    enregistre_images_travail(*courant);
    ui_services().wait_cursor(true);
    if (localise_mire_avant_comptage(hote().calcul_mire_automatique(), doc->image_comptee(), modele_k40(),
                                     courant->m_type_ensemencement == ENSEMENCEMENT_SPIRALE,
                                     doc->diametre_mesure().has_value()))
        doc->determine_mire_auto();
    if (!spirale_refusee())
        compte_echantillon(*courant, robot);
    ui_services().wait_cursor(false);
    if (camera)
        camera->suspend_acquisition(1);
    doc->note_compte_enregistre(false);
}

// The working pictures kept with the sample when "Record image option" is on.
void CReglagesCompteurView::enregistre_images_travail(const Cparametre& courant)
{
    CCompteurDoc* doc = GetDocument();
    CEchantillon_compteur& echantillon = doc->echantillon();
    echantillon.m_images[0] = CImage_echantillon();
    echantillon.m_images[1] = CImage_echantillon();
    if (!hote().enregistre_images())
        return;
    const CReglages_application& reglages = hote().reglages();
    const int rang = doc->nombre_echantillons() + 1;
    const auto ecrit = [&](int k, const CSimple_image_DIB& image) {
        CImage_echantillon& cible = echantillon.m_images[k];
        cible.chemin = join_path(reglages.dossier_donnees(),
                                 nom_image_compteur(reglages.nom_utilisateur(), doc->numero_document(), rang,
                                                    k == 0 ? u'A' : u'B')
                                     .nom(echantillon.m_numero));
        cible.taille = image.enregistre_image(cible.chemin, FORMAT_IMAGE_PNG);
        doc->note_fichier_ecrit(cible.chemin);
    };
    ecrit(0, *doc->image_travail());
    if (courant.m_milieu == MILIEU_BAIRD_PARKER && doc->image_travail_b())
        ecrit(1, *doc->image_travail_b());
}

// The engine counts the document's working pictures with the current set's
// sensitivity and debris size; the count becomes the working sample's.
void CReglagesCompteurView::compte_echantillon(const Cparametre& courant, bool robot)
{
    CCompteurDoc* doc = GetDocument();
    CEchantillon_compteur& echantillon = doc->echantillon();
    if (!m_exclusions)
        m_exclusions = std::make_unique<CZones_liste_exclusions>(doc->session().m_exclusions);
    CDemande_comptage demande = demande_comptage(echantillon, m_exclusions.get(), modele_k40());
    demande.source = doc->image_travail();
    demande.seconde = courant.m_milieu == MILIEU_BAIRD_PARKER ? doc->image_travail_b() : nullptr;
    demande.mire = contour_comptage(doc->mire());
    if (doc->diametre_mesure() && *doc->diametre_mesure() > 0)
        demande.diametre_defaut = static_cast<int>(*doc->diametre_mesure());
    demande.sensibilite = courant.m_sensibilite;
    demande.taille_debris = courant.m_diametre_debris;
    try {
        CResultat_comptage resultat = doc->comptage().compte(demande);
        if (robot)
            journal_robot(u"on a compté");
        adopte_comptage(echantillon, resultat, courant.nombre_classes());
        *doc->image_resultat() = std::move(resultat.image);
        reapplique_corrections();
        calcule_resultats();
    } catch (const std::exception& e) {
        ui_services().wait_cursor(false);
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {CString::FromUtf8(e.what())});
    }
}

void CReglagesCompteurView::reapplique_corrections()
{
    CCompteurDoc* doc = GetDocument();
    if (doc->image_comptee())
        doc->echantillon().applique_corrections_manuelles(CEchantillon_compteur::RepriseCorrections::apercu);
    doc->set_preview(true);
}

void CReglagesCompteurView::calcule_resultats()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    CEchantillon_compteur& echantillon = doc->echantillon();
    const int largeur = doc->image_affichee()->largeur();
    if (largeur <= 0 || !(echantillon.m_champ_mm > 0))
        return;
    echantillon.m_prorata = hote().concentration_surface();
    try {
        calcule_resultats_comptage(doc->comptage(), echantillon, largeur, m_exclusions.get(), false);
    } catch (const std::exception& e) {
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {CString::FromUtf8(e.what())});
    }
    echantillon.evalue_limites_ufc();
    if (doc->vue_image())
        doc->vue_image()->canvas().definit_totaux(echantillon.m_nombre_ufc, echantillon.m_concentration);
}

void CReglagesCompteurView::recompte_apercu(bool complet)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->image_comptee()) {
        doc->set_preview(false);
        CCapture_video* camera = hote().reglages().camera();
        if (doc->image_camera() && camera) {
            if (camera->image_prete()) {
                if (complet)
                    compte_et_affiche();
                else
                    lance_comptage();
            }
        } else {
            lance_comptage();
        }
    }
    doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

void CReglagesCompteurView::OnRecalculeResultats()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->echantillon().m_nombre_ufc = doc->echantillon().m_colonies_detectees.GetCount();
    reapplique_corrections();
    calcule_resultats();
}

void CReglagesCompteurView::OnBnClickedSave()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const bool robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;
    bool passe = true;
    if (robot) {
        journal_robot(CString::Formatted(u"preview = %d,\t ", doc->image_comptee() ? 1 : 0));
        doc->set_preview(false);
        journal_robot(u"On entre dans la fonction comptage");
    } else {
        passe = test_focus(IDC_ENREGISTRER_ECHANTILLON);
    }
    if (passe && !doc->image_affichee()->est_vide() && !doc->compte_enregistre())
        enregistre_resultat();
    if (robot)
        journal_robot(u"On sort de la fonction comptage");
}

bool CReglagesCompteurView::enregistre_resultat()
{
    CCompteurDoc* doc = GetDocument();
    CReglages_application& reglages = hote().reglages();
    CEchantillon_compteur& echantillon = doc->echantillon();
    const bool robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;
    if (!prend_numero_enregistre(robot))
        return false;

    // The session file comes first: a cancel leaves nothing written anywhere.
    const bool sauvegarde = reglages.chemin_sca().IsEmpty() && reglages.sauvegarde_automatique();
    if (sauvegarde && !doc->choisit_fichier_session()) {
        if (robot && reglages.robot())
            repond_robot(*reglages.robot(), CODE_ROBOT_ECHEC);
        return true;
    }
    if (recompte_avant_enregistrement(doc->image_comptee(), echantillon.m_prorata, hote().concentration_surface())) {
        if (robot) {
            CCapture_video* camera = reglages.camera();
            attend_camera([camera] { return !camera || camera->image_prete(); },
                          [this](int ms) { hote().laisse_passer(ms); },
                          [this](const CString& ligne) { journal_robot(ligne); });
        }
        compte_et_affiche();
    }

    const CString commentaire = GetDlgItemText(IDC_COMMENTAIRE_COMPTEUR);
    prepare_commentaire(echantillon, commentaire);
    for (const CString& ligne : lignes_audit_enregistrement(echantillon, commentaire, separateur_decimal(),
                                                            doc->session().m_exclusions.GetCount()))
        audit(ligne);
    const bool bdd_reussie = transmet_lims_robot();
    if (sauvegarde)
        doc->enregistre_echantillon();
    else
        doc->ajoute_echantillon();
    ecrit_sorties_echantillon(bdd_reussie);
    doc->signale_images_non_ecrites();
    return true;
}

// The robot's number in the robot chain, else the typed one checked; a
// refused number or a spiral plate the K40 cannot count stops SAVE.
bool CReglagesCompteurView::prend_numero_enregistre(bool robot)
{
    CCompteurDoc* doc = GetDocument();
    CReglages_application& reglages = hote().reglages();
    if (robot) {
        if (reglages.robot())
            doc->echantillon().m_numero = reglages.robot()->prend_numero();
    } else if (!test_numero()) {
        refuse_numero();
        return false;
    }
    if (spirale_refusee()) {
        refuse_numero();
        return false;
    }
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, doc->echantillon().m_numero);
    return true;
}

// The LIMS row written in the robot chain and the semi-automatic mode, then
// the robot told what to do with the plate. False when the LIMS update failed.
bool CReglagesCompteurView::transmet_lims_robot()
{
    const int mode = mode_fonctionnement();
    if (mode != MODE_CHAINE_ROBOT && mode != MODE_SEMI_AUTOMATIQUE)
        return true;
    CCompteurDoc* doc = GetDocument();
    CReglages_application& reglages = hote().reglages();
    if (mode == MODE_CHAINE_ROBOT && doc->erreur_bdd())
        efface_resultats(doc->echantillon());
    const bool reussie = doc->met_a_jour_bdd();
    if (mode == MODE_CHAINE_ROBOT && reglages.robot()) {
        const bool source = reglages.lien_bdd() && reglages.lien_bdd()->dsn_existe();
        bool a_conserver = false;
        if (source && !doc->erreur_bdd()) {
            journal_robot(u"a conserver : " + reglages.lien_bdd()->m_code_germe);
            a_conserver = reglages.lien_bdd()->est_a_conserver();
        }
        repond_robot(*reglages.robot(), code_resultat_robot(doc->erreur_bdd(), reussie, source, a_conserver,
                                                            doc->echantillon().m_nombre_ufc));
    }
    return reussie;
}

// The recorded sample's own files (CSV line, picture copy, JSON), its row in
// the report view, and the session's roll-over when it is full.
void CReglagesCompteurView::ecrit_sorties_echantillon(bool bdd_reussie)
{
    CCompteurDoc* doc = GetDocument();
    CReglages_application& reglages = hote().reglages();
    if (!reglages.GetProfileString(u"ColonyCounter", u"Export_CSV").IsEmpty())
        doc->ecrit_ligne_csv();
    if (bdd_reussie) {
        doc->copie_image_echantillon(reglages.extension_image());
        doc->exporte_json(doc->echantillon());
    }
    doc->UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);
    if (session_complete(reglages.chemin_sca(), reglages.mode_robot(), reglages.mode_fonctionnement(),
                         doc->nombre_echantillons(), reglages.nombre_images_session()))
        post_command(ID_FIN_SESSION_COMPTEUR);
}
