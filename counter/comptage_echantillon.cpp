// COUNT and SAVE of the counter settings form: counting the plate the
// document holds and recording it as a new sample of the session.

#include "platform/ui/frame.h"
#include "counter/reglages_compteur_view.h"

#include "analysis/image/regles_fichiers_image.h"
#include "counter/image_compteur_view.h"
#include "counter/liens_flux_doc.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"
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

#include <optional>

namespace {


// The K40 counts a spiral plate only when the picture is wider than the dish.
bool spirale_refusee_k40(CCompteurDoc& doc, const Cparametre* parametre, bool k40)
{
    if (!parametre || !k40 || parametre->m_type_ensemencement != ENSEMENCEMENT_SPIRALE)
        return false;
    return !(doc.image_affichee()->largeur() > 2 * doc.mire().m_rayon);
}

} // namespace

void CReglagesCompteurView::journal_robot(const CString& texte) const { CConnectionTCPIP::ecrit_log(texte); }

bool CReglagesCompteurView::spirale_refusee() const
{
    CCompteurDoc* doc = GetDocument();
    return doc && spirale_refusee_k40(*doc, parametre_courant(), modele_k40());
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
    // Enter in a number field judges its text first, as leaving it does.
    if (CWnd* focus = GetFocus(); focus && !juge_champ(focus->GetDlgCtrlID()))
        return;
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
    doc->definit_numero(GetDlgItemText(IDC_NUMERO_ECHANTILLON));
    return doc->verifie_numero_echantillon();
}

void CReglagesCompteurView::refuse_numero()
{
    CCompteurDoc* doc = GetDocument();
    doc->definit_numero(NUMERO_INCONNU);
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
    signale_dilution_saisie();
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
    debug_output(u"debut compte_et_affiche\n");
    compte(true);
    debug_output(u"fin compte_et_affiche\n");
}

namespace {

// What COUNT does to the document's pictures around the engine.
class PosteDoc final : public PosteComptage {
public:
    PosteDoc(CCompteurDoc& doc, HoteCompteur& hote, const Cparametre& courant, bool k40)
        : m_doc(doc), m_hote(hote), m_courant(courant), m_k40(k40)
    {
    }
    void enregistre_images_travail(CEchantillon_compteur& echantillon) override
    {
        m_doc.enregistre_images_travail(echantillon, m_courant);
    }
    void localise_mire() override { m_doc.determine_mire_auto(); }
    const CMire& mire() const override { return m_doc.mire(); }
    bool spirale_refusee() const override { return spirale_refusee_k40(m_doc, &m_courant, m_k40); }
    void attente(bool active) override { ui_services().wait_cursor(active); }
    void montre_apercu() override { m_doc.set_preview(true); }
    void place_zone_comptage() override { m_doc.place_zone_comptage(m_doc.image_affichee()->largeur(), true, false); }
    bool prepare_images_travail(bool image_b) override
    {
        if (!m_doc.image_travail())
            return true;
        m_doc.copie_image_travail(*m_doc.image_travail());
        // B's result decides whether to count (A's is not looked at).
        return !image_b || !m_doc.image_travail_b() || m_doc.prepare_image_b(*m_doc.image_travail_b());
    }

private:
    CCompteurDoc& m_doc;
    HoteCompteur& m_hote;
    const Cparametre& m_courant;
    bool m_k40;
};

} // namespace

// The engine counts the document's working pictures with the current set's
// sensitivity and debris size; the count becomes the working sample's.
void CReglagesCompteurView::lance_comptage() { compte(false); }

// The form gathers what COUNT reads, the counter's COUNT workflow counts
// (with the picture's scale and working pictures first when `complet`),
// and the form shows the totals and what went wrong.
void CReglagesCompteurView::compte(bool complet)
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* courant = parametre_courant();
    if (!doc || !courant || doc->image_affichee()->est_vide() || !doc->image_travail() || !doc->image_resultat())
        return;
    CReglages_application& reglages = hote().reglages();
    CCapture_video* camera = doc->image_camera() ? reglages.camera() : nullptr;
    std::optional<CameraDoc> camera_flux;
    if (camera)
        camera_flux.emplace(*camera);
    RobotDoc robot(reglages.robot(), hote());
    PosteDoc poste(*doc, hote(), *courant, modele_k40());
    if (!m_exclusions)
        m_exclusions = std::make_unique<CZones_liste_exclusions>(doc->session().m_exclusions);

    EntreeComptage entree;
    entree.parametre = courant;
    entree.image = doc->image_travail();
    entree.image_b = doc->image_travail_b();
    entree.image_resultat = doc->image_resultat();
    entree.exclusions = m_exclusions.get();
    entree.largeur = doc->image_affichee()->largeur();
    entree.image_camera = doc->image_camera();
    entree.zoom = reglages.zoom_x() != 0 || reglages.zoom_y() != 0;
    entree.echelle_image = reglages.echelle_image();
    entree.apercu = doc->image_comptee();
    entree.robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;
    entree.modele_k40 = modele_k40();
    entree.calcul_mire_automatique = hote().calcul_mire_automatique();
    entree.diametre_mesure = doc->diametre_mesure();
    entree.prorata = hote().concentration_surface();
    FluxComptage flux(doc->comptage(), poste, camera_flux ? &*camera_flux : nullptr, &robot);
    const ResultatComptage resultat = doc->compte(flux, entree, complet);
    if (resultat.sans_comptage)
        return;
    if (resultat.resultats.calcule)
        montre_totaux();
    for (const CString& erreur : resultat.erreurs)
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {erreur});
    doc->note_compte_enregistre(false);
}

void CReglagesCompteurView::reapplique_corrections()
{
    CCompteurDoc* doc = GetDocument();
    if (doc->image_comptee())
        doc->reapplique_corrections();
    doc->set_preview(true);
}

void CReglagesCompteurView::calcule_resultats()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const ResultatCalcul resultat =
        doc->calcule_resultats(doc->image_affichee()->largeur(), m_exclusions.get(), hote().concentration_surface());
    if (!resultat.erreur.IsEmpty())
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {resultat.erreur});
    if (resultat.calcule)
        montre_totaux();
}

// The canvas's totals from the working sample.
void CReglagesCompteurView::montre_totaux()
{
    CCompteurDoc* doc = GetDocument();
    if (doc->vue_image())
        doc->vue_image()->canvas().definit_totaux(doc->echantillon().m_nombre_ufc, doc->echantillon().m_concentration);
}

void CReglagesCompteurView::recompte_apercu(bool complet)
{
    EtatRecompte etat;
    etat.occasion = OccasionRecompte::parametre_choisi;
    etat.zone_replacee = complet;
    recompte(etat);
}

// A shown count counted again as decide_recompte says for the occasion,
// then the image view redrawn when it says so.
void CReglagesCompteurView::recompte(EtatRecompte etat)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const CReglages_application& reglages = hote().reglages();
    const Cparametre* parametre = parametre_courant();
    etat.apercu = doc->image_comptee();
    etat.image_camera = doc->image_camera();
    if (etat.apercu && etat.image_camera && etat.occasion != OccasionRecompte::affichage_modifie)
        etat.camera_prete = reglages.camera() && reglages.camera()->image_prete();
    etat.robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;
    etat.milieu_b = parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER;
    etat.lien_autre_que_usb = doc->lien_autre_que_usb();
    const DecisionRecompte decision = decide_recompte(etat);
    if (decision.quitte_apercu)
        doc->set_preview(false);
    if (decision.recompte == Recompte::complet)
        compte_et_affiche();
    else if (decision.recompte == Recompte::comptage)
        lance_comptage();
    if (decision.rafraichit)
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
}

void CReglagesCompteurView::OnRecalculeResultats()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->remet_total_detecte();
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
    const bool a_enregistrer = passe && !doc->image_affichee()->est_vide() && !doc->compte_enregistre();
    // The right to record as the store gives it now: another program may
    // have taken it away since the login (told).
    const bool permis = a_enregistrer && hote().verifie_droit(DroitRequis::modification);
    if (permis) {
        if (!robot)
            signale_dilution_saisie();
        enregistre_resultat();
    } else if (robot) {
        // No picture to count, its count already recorded, or no right to
        // record it: the robot's plate gets the failure code rather than no
        // answer.
        journal_robot(a_enregistrer                       ? u"Droit d'enregistrer retire"
                      : doc->image_affichee()->est_vide() ? u"Pas d'image a compter"
                                                          : u"Image deja enregistree");
        if (CConnectionTCPIP* lien = hote().reglages().robot())
            repond_robot(*lien, CODE_ROBOT_ECHEC);
    }
    if (robot)
        journal_robot(u"On sort de la fonction comptage");
}

bool CReglagesCompteurView::enregistre_resultat()
{
    CCompteurDoc* doc = GetDocument();
    FormulaireEnregistrement formulaire;
    formulaire.confirme_numero_vide = confirme_numero_vide;
    formulaire.montre_numero = [this](const CString& numero) { SetDlgItemText(IDC_NUMERO_ECHANTILLON, numero); };
    formulaire.recompte = [this] { compte_et_affiche(); };
    // The number refused (or the spiral plate the instrument cannot count):
    // the number field shows "??????" for another one.
    const ResultatEnregistrement resultat =
        doc->sauvegarde_travail(GetDlgItemText(IDC_NUMERO_ECHANTILLON), GetDlgItemText(IDC_COMMENTAIRE_COMPTEUR),
                                spirale_refusee(), formulaire);
    if (resultat.issue == IssueEnregistrement::numero_refuse) {
        refuse_numero();
        return false;
    }
    return true;
}
