// COUNT and SAVE of the counter settings form: counting the plate the
// document holds and recording it as a new sample of the session.

#include "platform/ui/frame.h"
#include "counter/reglages_compteur_view.h"

#include "counter/image_compteur_view.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/adaptateurs_moteur/recompte_spirale.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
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
    return !(doc->image_affichee()->largeur() > 2 * doc->m_mire.m_rayon);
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
    if (mode_fonctionnement() == 1)
        return true;
    QWidget* focus = widget() ? widget()->window()->focusWidget() : nullptr;
    if (!focus || !widget()->isAncestorOf(focus))
        return true;
    CCompteurDoc* doc = GetDocument();
    if (focus == control(bouton) || focus == edit_dilution() || focus == control(IDC_LISTE_DILUTIONS))
        return true;
    if (bouton == IDC_COMPTER && focus == control(IDC_SENSIBILITE)) {
        if (!doc->m_apercu)
            return true;
        definit_bouton_defaut(IDC_ENREGISTRER_ECHANTILLON);
    }
    focus->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    return false;
}

bool CReglagesCompteurView::test_numero()
{
    CCompteurDoc* doc = GetDocument();
    doc->m_echantillon.m_numero = GetDlgItemText(IDC_NUMERO_ECHANTILLON);
    return doc->verifie_numero_echantillon();
}

void CReglagesCompteurView::refuse_numero()
{
    CCompteurDoc* doc = GetDocument();
    doc->m_echantillon.m_numero = NUMERO_INCONNU;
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
    if (mode_fonctionnement() == 2) {
        if (!test_numero()) {
            refuse_numero();
            return;
        }
        SetDlgItemText(IDC_NUMERO_ECHANTILLON, doc->m_echantillon.m_numero);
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
    if (modele_k40() && doc->m_image_camera && reglages.m_zoom_x == 0 && reglages.m_zoom_y == 0 &&
        !doc->m_diametre_mesure) {
        doc->m_echantillon.m_champ_mm = static_cast<float>(reglages.m_echelle_image);
        if (hote().calcul_mire_automatique() && doc->m_apercu)
            compte_direct = true;
        else
            doc->place_zone_comptage(doc->image_affichee()->largeur(), true, false);
    }
    bool image_b = true;
    if (!compte_direct && !doc->m_apercu && doc->m_image_travail) {
        doc->copie_image_travail(*doc->m_image_travail);
        const Cparametre* parametre = parametre_courant();
        if (parametre && parametre->m_milieu == MILIEU_BAIRD_PARKER && doc->m_image_travail_b)
            image_b = doc->prepare_image_b(*doc->m_image_travail_b);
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
    if (!doc || !courant || !doc->m_image_travail || !doc->m_image_resultat)
        return;
    CReglages_application& reglages = hote().reglages();
    CEchantillon_compteur& echantillon = doc->m_echantillon;
    CCapture_video* camera = doc->m_image_camera ? reglages.m_camera.get() : nullptr;
    const bool robot = mode_fonctionnement() == 1;

    debug_output(u"suspend acqu\n");
    if (camera)
        camera->suspend_acquisition(0);
    if (robot && reglages.m_robot) {
        reglages.m_robot->envoie_termine();
        journal_robot(u"La photo a été prise");
    }

    // Working pictures kept with the sample when "Record image option" is on.
    const CString numero = nettoie_nom_fichier(echantillon.m_numero);
    const int indice = doc->nombre_echantillons() + 1;
    const bool baird_parker = courant->m_milieu == MILIEU_BAIRD_PARKER;
    if (hote().enregistre_images()) {
        debug_output(u"enreg img\n");
        const CString utilisateur = nettoie_nom_fichier(reglages.m_nom_utilisateur);
        const auto chemin = [&](const char16_t* lettre) {
            return CString::Formatted(u"%s/e_%s_%d_%s_%d_%s.png", reglages.m_dossier_donnees, utilisateur,
                                      doc->m_numero_document, numero, indice, lettre);
        };
        echantillon.m_images[0].chemin = chemin(u"A");
        echantillon.m_images[0].taille = doc->m_image_travail->enregistre_image(echantillon.m_images[0].chemin, 4);
        doc->note_fichier_ecrit(echantillon.m_images[0].chemin);
        if (baird_parker && doc->m_image_travail_b) {
            echantillon.m_images[1].chemin = chemin(u"B");
            echantillon.m_images[1].taille =
                doc->m_image_travail_b->enregistre_image(echantillon.m_images[1].chemin, 4);
            doc->note_fichier_ecrit(echantillon.m_images[1].chemin);
        } else {
            echantillon.m_images[1] = CImage_echantillon();
        }
    } else {
        echantillon.m_images[0] = CImage_echantillon();
        echantillon.m_images[1] = CImage_echantillon();
    }
    debug_output(u"fin sauve fichier\n");
    ui_services().wait_cursor(true);

    // The dish outline, located on the picture when the option asks for it.
    if (hote().calcul_mire_automatique() && !doc->m_apercu &&
        (!modele_k40() || (courant->m_type_ensemencement != ENSEMENCEMENT_SPIRALE && doc->m_diametre_mesure))) {
        debug_output(u"calcul mire\n");
        doc->determine_mire_auto();
        debug_output(u"fin calcul mire\n");
    }

    if (!spirale_refusee()) {
        CDemande_comptage demande;
        demande.source = doc->m_image_travail.get();
        demande.seconde = baird_parker ? doc->m_image_travail_b.get() : nullptr;
        demande.cote_mm = echantillon.m_champ_mm;
        demande.mire = contour_comptage(doc->m_mire);
        if (!m_exclusions)
            m_exclusions = std::make_unique<CZones_liste_exclusions>(doc->m_session.m_exclusions);
        demande.exclusions = m_exclusions.get();
        demande.parametres = parametres_comptage(echantillon.m_parametre);
        if (doc->m_diametre_mesure && *doc->m_diametre_mesure > 0)
            demande.diametre_defaut = static_cast<int>(*doc->m_diametre_mesure);
        demande.sensibilite = courant->m_sensibilite;
        demande.taille_debris = courant->m_diametre_debris;
        demande.relief = echantillon.m_relief;
        demande.modele_k40 = modele_k40();
        try {
            CResultat_comptage resultat = doc->m_comptage.compte(demande);
            debug_output(u"fin compte\n");
            if (robot)
                journal_robot(u"on a compté");
            echantillon.m_nombre_ufc = resultat.total;
            for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i)
                echantillon.m_ufc_classe[i] =
                    i < static_cast<int>(resultat.par_categorie.size()) ? resultat.par_categorie[static_cast<size_t>(i)] : 0;
            echantillon.m_colonies_detectees.RemoveAll();
            for (const CMarque_colonie& marque : resultat.colonies)
                echantillon.m_colonies_detectees.AddTail(marque);
            *doc->m_image_resultat = std::move(resultat.image);
            echantillon.m_nombre_classes = std::min(courant->nombre_classes(), NOMBRE_CLASSES_MAX);
            echantillon.m_compte_automatique = true;
            for (bool& automatique : echantillon.m_automatique_classe)
                automatique = true;
            reapplique_corrections();
            calcule_resultats();
        } catch (const std::exception& e) {
            ui_services().wait_cursor(false);
            message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {CString::FromUtf8(e.what())});
        }
    }

    ui_services().wait_cursor(false);
    if (camera)
        camera->suspend_acquisition(1);
    doc->m_compte_enregistre = false;
}

void CReglagesCompteurView::reapplique_corrections()
{
    CCompteurDoc* doc = GetDocument();
    CEchantillon_compteur& echantillon = doc->m_echantillon;
    if (doc->m_apercu) {
        // Each mark removed by hand takes the nearest colony within 3 pixels.
        bool visibles[NOMBRE_CATEGORIES_MAX + 1];
        std::fill(std::begin(visibles), std::end(visibles), true);
        CListe_colonies gardees;
        for (const CMarque_colonie& retiree : echantillon.m_colonies_supprimees) {
            CMarque_colonie* trouvee =
                echantillon.m_colonies_detectees.plus_proche(visibles, retiree.x, retiree.y, 3);
            if (!trouvee)
                continue;
            if (trouvee->classe >= 0 && trouvee->classe < NOMBRE_CATEGORIES_MAX)
                --echantillon.m_ufc_classe[trouvee->classe];
            if (trouvee->compte)
                --echantillon.m_nombre_ufc;
            CListe_colonies reste;
            for (const CMarque_colonie& m : echantillon.m_colonies_detectees)
                if (&m != trouvee)
                    reste.AddTail(m);
            echantillon.m_colonies_detectees.RemoveAll();
            echantillon.m_colonies_detectees.copie(reste);
            gardees.AddTail(retiree);
        }
        echantillon.m_colonies_supprimees.RemoveAll();
        echantillon.m_colonies_supprimees.copie(gardees);
        echantillon.m_nombre_ufc += echantillon.m_colonies_ajoutees.GetCount();
        for (const CMarque_colonie& ajoutee : echantillon.m_colonies_ajoutees)
            if (ajoutee.classe >= 0 && ajoutee.classe < NOMBRE_CATEGORIES_MAX)
                ++echantillon.m_ufc_classe[ajoutee.classe];
    }
    doc->set_preview(true);
}

void CReglagesCompteurView::calcule_resultats()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    CEchantillon_compteur& echantillon = doc->m_echantillon;
    const int w = doc->image_affichee()->largeur();
    const int n = echantillon.m_parametre.nombre_categories();
    const double s = echantillon.m_champ_mm;
    if (w <= 0 || !(s > 0))
        return;
    const float facteur = static_cast<float>(echantillon.m_parametre.m_surface / (s * s));
    echantillon.m_prorata = hote().concentration_surface();
    BYTE automatiques[NOMBRE_CLASSES_MAX + 1] = {};
    for (int i = 0; i <= NOMBRE_CLASSES_MAX; ++i)
        automatiques[i] = echantillon.m_automatique_classe[i] ? 1 : 0;
    const CTauxDilution& taux = echantillon.m_taux_dilution;
    try {
        if (echantillon.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
            recompte_spirale();
        doc->m_comptage.calcule_concentrations(
            echantillon.m_prorata, facteur, echantillon.m_nombre_ufc, echantillon.m_nombre_classes,
            echantillon.m_ufc_classe, automatiques, [&taux](float volume) { return taux.applique(volume); },
            echantillon.m_volume, echantillon.m_concentration, echantillon.m_concentration_classe);
        std::vector<CMarque_colonie> liste(echantillon.m_colonies_detectees.begin(),
                                           echantillon.m_colonies_detectees.end());
        CDiametres_colonies global;
        CDiametres_colonies par_classe[8];
        doc->m_comptage.calcule_diametres(liste, s / w, n, global, par_classe);
        echantillon.m_diametres = {global.moyenne, global.minimum, global.maximum};
        for (int i = 0; i < 8 && i <= NOMBRE_CLASSES_MAX; ++i)
            echantillon.m_diametres_classe[i] = {par_classe[i].moyenne, par_classe[i].minimum, par_classe[i].maximum};
    } catch (const std::exception&) {
        // No count behind the engine yet: nothing to compute.
    }
    echantillon.evalue_limites_ufc();
    if (doc->m_vue_image)
        doc->m_vue_image->canvas().definit_totaux(echantillon.m_nombre_ufc, echantillon.m_concentration);
}

void CReglagesCompteurView::recompte_spirale()
{
    CCompteurDoc* doc = GetDocument();
    CEchantillon_compteur& echantillon = doc->m_echantillon;
    const double w = doc->image_affichee()->largeur();
    const double debris = w * echantillon.m_parametre.m_diametre_debris / echantillon.m_champ_mm;
    ::recompte_spirale(doc->m_comptage, echantillon, debris, m_exclusions.get());
}

void CReglagesCompteurView::recompte_apercu(bool complet)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->m_apercu) {
        doc->set_preview(false);
        CCapture_video* camera = hote().reglages().m_camera.get();
        if (doc->m_image_camera && camera) {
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
    doc->m_echantillon.m_nombre_ufc = doc->m_echantillon.m_colonies_detectees.GetCount();
    reapplique_corrections();
    calcule_resultats();
}

void CReglagesCompteurView::OnBnClickedSave()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const bool robot = mode_fonctionnement() == 1;
    bool passe = true;
    if (robot) {
        journal_robot(CString::Formatted(u"preview = %d,\t ", doc->m_apercu ? 1 : 0));
        doc->set_preview(false);
        journal_robot(u"On entre dans la fonction comptage");
    } else {
        passe = test_focus(IDC_ENREGISTRER_ECHANTILLON);
    }
    if (passe && !doc->image_affichee()->est_vide() && !doc->m_compte_enregistre)
        enregistre_resultat();
    if (robot)
        journal_robot(u"On sort de la fonction comptage");
}

bool CReglagesCompteurView::enregistre_resultat()
{
    CCompteurDoc* doc = GetDocument();
    CReglages_application& reglages = hote().reglages();
    CEchantillon_compteur& echantillon = doc->m_echantillon;
    const int mode = mode_fonctionnement();

    // 1. and 2. The sample number.
    if (mode == 1) {
        if (reglages.m_robot)
            echantillon.m_numero = reglages.m_robot->prend_numero();
    } else if (!test_numero()) {
        refuse_numero();
        return false;
    }
    if (spirale_refusee()) {
        refuse_numero();
        return false;
    }
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, echantillon.m_numero);

    // The session file comes first: a cancel leaves nothing written anywhere.
    const bool sauvegarde = reglages.m_chemin_sca.IsEmpty() && reglages.m_sauvegarde_automatique;
    if (sauvegarde && !doc->choisit_fichier_session()) {
        if (mode == 1 && reglages.m_robot) {
            reglages.m_robot->code_resultat(5);
            reglages.m_robot->envoie_compte(5);
            reglages.m_robot->code_resultat(CODE_ROBOT_AUCUN);
        }
        return true;
    }

    // 3. A recount unless the preview shows a count made with the present
    // concentration option.
    if (!doc->m_apercu || echantillon.m_prorata != hote().concentration_surface()) {
        if (mode == 1) {
            CCapture_video* camera = reglages.m_camera.get();
            attend_camera([camera] { return !camera || camera->image_prete(); },
                          [this](int ms) { hote().laisse_passer(ms); },
                          [this](const CString& ligne) { journal_robot(ligne); });
        }
        compte_et_affiche();
    }

    // 4. Comment and notes.
    debug_output(u"Enregistre\n");
    const CString commentaire = GetDlgItemText(IDC_COMMENTAIRE_COMPTEUR);
    echantillon.m_commentaire = commentaire;
    if (!commentaire.IsEmpty())
        echantillon.m_commentaire += u" .. ";
    echantillon.note_corrections_manuelles();
    echantillon.note_limites_ufc();

    // 5. Audit.
    audit(format_message(load_string(IDS_AUDIT_ENUMERATION), {echantillon.m_numero, echantillon.m_parametre.m_nom}));
    audit(format_message(load_string(IDS_AUDIT_NOMBRE_COLONIES),
                         {echantillon.m_nombre_ufc, echantillon.m_colonies_ajoutees.GetCount(),
                          echantillon.m_colonies_supprimees.GetCount()}));
    audit(format_message(load_string(IDS_AUDIT_DILUTION_CONCENTRATION),
                         {echantillon.m_taux_dilution.texte(separateur_decimal()),
                          CString::Formatted(u"%3.3E", static_cast<double>(echantillon.m_concentration)),
                          doc->m_session.m_exclusions.GetCount()}));
    if (!commentaire.IsEmpty())
        audit(format_message(load_string(IDS_AUDIT_COMMENTAIRES), {commentaire}));

    // 6. LIMS and robot.
    bool bdd_reussie = true;
    if (mode == 1 || mode == 2) {
        if (mode == 1 && doc->m_erreur_bdd) {
            echantillon.m_nombre_ufc = 0;
            echantillon.m_concentration = 0;
            for (int c = 0; c <= echantillon.m_nombre_classes && c < NOMBRE_CATEGORIES_MAX; ++c) {
                echantillon.m_ufc_classe[c] = 0;
                echantillon.m_concentration_classe[c] = 0;
            }
        }
        bdd_reussie = doc->met_a_jour_bdd();
        if (mode == 1 && reglages.m_robot) {
            const bool source = reglages.m_lien_bdd && reglages.m_lien_bdd->dsn_existe();
            bool a_conserver = false;
            if (source && !doc->m_erreur_bdd) {
                journal_robot(u"a conserver : " + reglages.m_lien_bdd->m_code_germe);
                a_conserver = reglages.m_lien_bdd->est_a_conserver();
            }
            const int code =
                code_resultat_robot(doc->m_erreur_bdd, bdd_reussie, source, a_conserver, echantillon.m_nombre_ufc);
            reglages.m_robot->code_resultat(code);
            reglages.m_robot->envoie_compte(code);
            reglages.m_robot->code_resultat(CODE_ROBOT_AUCUN);
        }
    }

    // 7. Recording.
    if (sauvegarde)
        doc->enregistre_echantillon();
    else
        doc->ajoute_echantillon();

    // 8. and 9. Per-sample outputs.
    if (!reglages.GetProfileString(u"ColonyCounter", u"Export_CSV").IsEmpty())
        doc->ecrit_ligne_csv();
    if (bdd_reussie) {
        doc->copie_image_echantillon(reglages.m_extension_image);
        doc->exporte_json(echantillon);
    }

    // 10. The report view adds the row.
    doc->UpdateAllViews(nullptr, HINT_COMPTEUR_ECHANTILLON_AJOUTE);

    // 11. Session roll-over.
    if (session_complete(reglages.m_chemin_sca, reglages.m_mode_robot, reglages.m_mode_fonctionnement,
                         doc->nombre_echantillons(), reglages.m_nombre_images_session))
        post_command(ID_FIN_SESSION_COMPTEUR);
    return true;
}
