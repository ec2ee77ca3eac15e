// The parameter-set side of the counter settings form: the preset combo and
// its set buttons, choosing the document's set and what follows from it
// (lighting, counting area, working copy, pictures, colour display), the
// rights on the form's controls and the hints of the set list.

#include "counter/reglages_compteur_view.h"

#include "model/modification_tracee.h"
#include "model/session/stockage_session.h"

#include "model/compteur/choix_parametre_compteur.h"
#include "model/liens/com_zent.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"
#include "model/reglages/suppression_parametre.h"
#include "parameters/compteur/classes_couleur.h"
#include "parameters/compteur/edition_parametre.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

QImage image_ressource(const CString& nom)
{
    const auto chemin = resources().picture_path(nom.ToUtf8());
    return chemin ? QImage(QString::fromStdString(chemin->string())) : QImage();
}

} // namespace

bool CReglagesCompteurView::droit_reglages() const { return hote().droit_reglages(); }

void CReglagesCompteurView::active_controle(int id, bool actif)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(actif);
}

int CReglagesCompteurView::image_affichee(int id) const
{
    const auto trouve = m_images.find(id);
    return trouve == m_images.end() ? 0 : trouve->second;
}

// ---- the preset combo

void CReglagesCompteurView::remplit_liste_parametres()
{
    CCompteurDoc* doc = GetDocument();
    auto* box = qobject_cast<QComboBox*>(control(IDC_LISTE_PRESETS));
    if (!doc || !box)
        return;
    const QSignalBlocker bloque(box);
    m_presets.ResetContent();
    m_presets.AddString(load_string(IDS_AJOUT_PARAMETRE));
    // Accounts without the settings right: every set is locked.
    const bool verrou = hote().nombre_comptes() > 0 && !droit_reglages();
    const QIcon cadenas(QPixmap::fromImage(image_ressource(CString::Formatted(u"%d", ICONE_CADENAS))));
    for (const Cparametre* parametre : hote().parametres()) {
        const int item = m_presets.AddString(parametre->m_nom);
        m_presets.SetItemData(item, reinterpret_cast<DWORD_PTR>(parametre));
        if (verrou || !parametre->m_persistant)
            box->setItemIcon(item, cadenas);
    }
    reselectionne_preset();
}

void CReglagesCompteurView::reselectionne_preset()
{
    if (CCompteurDoc* doc = GetDocument())
        m_presets.SetCurSel(doc->indice_parametre() + 1);
}

void CReglagesCompteurView::recale_indice()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc || !doc->parametre())
        return;
    const int indice = hote().parametres().indice(doc->parametre());
    if (indice >= 0)
        doc->choisit_indice_parametre(indice);
}

void CReglagesCompteurView::sur_selection_preset()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const int item = m_presets.GetCurSel();
    if (item == 0) {
        if (droit_reglages()) {
            sur_ajout_parametre(false);
        } else {
            message_box(IDS_CREATION_INTERDITE, MB_OK | MB_ICONEXCLAMATION);
            reselectionne_preset();
        }
        return;
    }
    const Cliste_parametre& liste = hote().parametres();
    if (item < 1 || item > liste.GetCount() || item - 1 == doc->indice_parametre())
        return;
    doc->choisit_indice_parametre(item - 1);
    const Cparametre* parametre = liste.element(item - 1);
    recompte_apercu(selectionne_parametre(parametre));
    rappel_eclairage_parametre(parametre);
    if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
        editeur->selectionne_parametre(doc->indice_parametre());
}

void CReglagesCompteurView::rappel_eclairage_parametre(const Cparametre* parametre)
{
    const CReglages_application& reglages = hote().reglages();
    CCom_Zent* lien = reglages.lien_instrument();
    if (!rappel_eclairage_a_montrer(rappel_eclairage, lien != nullptr, lien ? lien->type_liaison() : 0))
        return;
    EtatInfoReglages etat;
    etat.modele = reglages.modele();
    etat.nombre_comptes = hote().nombre_comptes();
    etat.droit_reglages = droit_reglages();
    etat.parametre_persistant = parametre->m_persistant;
    CDialog_info_reglages rappel(parametre, etat, this);
    if (rappel.DoModal() == RESULTAT_PARAMETRES)
        post_command(ID_OUVRE_EDITEUR_PARAMETRES);
}

void CReglagesCompteurView::sur_deplacement_preset()
{
    CCompteurDoc* doc = GetDocument();
    const int item = m_presets.GetCurSel();
    if (!doc || item < 1)
        return;
    const Cliste_parametre& liste = hote().parametres();
    const auto* deplace = reinterpret_cast<const Cparametre*>(m_presets.GetItemData(item));
    const int de = liste.indice(deplace);
    const int a = item - 1;
    if (de < 0 || a >= liste.GetCount() || de == a)
        return;
    // A reorder is a change of the set file: a user who lost the settings
    // right elsewhere sees the list as it was.
    if (!hote().verifie_droit(DroitRequis::reglages)) {
        remplit_liste_parametres();
        return;
    }
    hote().jeux().deplace(hote().reglages(), de, a);
    // The dragged set is the one shown; the document's set keeps its place
    // when another one moved.
    if (deplace == doc->parametre() || !doc->parametre())
        doc->choisit_indice_parametre(a);
    else
        recale_indice();
    reselectionne_preset();
    if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
        editeur->set_index_parametre(doc->indice_parametre());
}

// ---- choosing the set

bool CReglagesCompteurView::selectionne_parametre(const Cparametre* parametre)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc || !parametre)
        return false;
    CReglages_application& reglages = hote().reglages();
    if (reglages.lien_instrument())
        reglages.lien_instrument()->envoie_demarrage();
    // The previous set may already be gone (deleted, list reloaded): only
    // whether there was one is used.
    const bool premier = doc->parametre() == nullptr;
    doc->choisit_parametre(parametre);
    applique_eclairage(premier);
    if (!premier)
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IDENTIFICATION);

    doc->prend_limites_parametre(*parametre);
    affiche_parametres();

    const bool zone = zone_a_recalculer(premier, *parametre, doc->echantillon().m_parametre);
    if (zone)
        place_zone_parametre(*parametre, premier);

    applique_droits();
    if (doc->image_camera() && !doc->image_affichee()->est_vide())
        doc->configure_camera();
    doc->copie_parametre(*parametre);
    nom_parametre_defaut = parametre->m_nom;
    affiche_images();
    affiche_couleurs();
    return zone;
}

// The counting area placed for a new set (kept for the default set's first
// choice) and the dish outline's flag.
void CReglagesCompteurView::place_zone_parametre(const Cparametre& parametre, bool premier)
{
    CCompteurDoc* doc = GetDocument();
    const bool reinitialise = !(premier && parametre.m_nom == nom_parametre_defaut);
    if (modele_k40()) {
        const int detection = detection_boite_k40(parametre.m_type_ensemencement);
        if (detection != doc->detection_boite().m_type_boite) {
            doc->detection_boite().m_type_boite = detection;
            doc->annule_zoom();
        }
    }
    doc->actualise_echelle_image();
    doc->place_zone_comptage(doc->image_affichee()->largeur(), reinitialise, false);
    doc->mire().m_drapeau = drapeau_mire_nouveau_parametre(hote().calcul_mire_automatique(), parametre, modele_k40(),
                                                           doc->diametre_mesure().has_value());
}

void CReglagesCompteurView::choisit_parametre(int indice)
{
    CCompteurDoc* doc = GetDocument();
    const Cliste_parametre& liste = hote().parametres();
    if (!doc || liste.IsEmpty())
        return;
    indice = std::clamp(indice, 0, liste.GetCount() - 1);
    doc->choisit_indice_parametre(indice);
    m_presets.SetCurSel(indice + 1);
    recompte_apercu(selectionne_parametre(liste.element(indice)));
}

void CReglagesCompteurView::applique_eclairage(bool force)
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* parametre = parametre_courant();
    if (!doc || !parametre)
        return;
    if (CCom_Zent* lien = hote().reglages().lien_instrument()) {
        if (lien->type_liaison() != LIAISON_USB && !force)
            return;
        parametre->m_eclairage_haut ? lien->allume_lumiere_haute() : lien->eteint_lumiere_haute();
        parametre->m_eclairage_bas ? lien->allume_lumiere_basse() : lien->eteint_lumiere_basse();
        parametre->m_fond ? lien->met_fond_blanc() : lien->met_fond_noir();
    }
    // Without a link there is nothing to switch: the plate is as the set says.
    doc->note_eclairage_conforme(true);
}

// ---- pictures and the colour display

void CReglagesCompteurView::montre_image(int id, int image)
{
    m_images[id] = image;
    if (auto* statique = item<CStatic>(id)) {
        statique->set_picture(image ? image_ressource(nom_image_formulaire(image)) : QImage());
        statique->Invalidate();
    }
}

void CReglagesCompteurView::affiche_eclairage()
{
    const Cparametre* p = parametre_courant();
    if (!p)
        return;
    montre_image(IDC_IMAGE_ECLAIRAGE, image_eclairage(p->m_eclairage_haut != 0, p->m_eclairage_bas != 0, p->m_fond != 0,
                                                      modele_k40()));
}

void CReglagesCompteurView::affiche_images()
{
    const Cparametre* p = parametre_courant();
    if (!p)
        return;
    montre_image(IDC_IMAGE_ENSEMENCEMENT, image_ensemencement(p->m_type_ensemencement));
    montre_image(IDC_IMAGE_MILIEU, image_milieu(*p));
    montre_image(IDC_IMAGE_AFFICHAGE, image_affichage(p->m_type_marquage));
    affiche_eclairage();
    // The characteristic limits are shown for sets that count categories.
    const bool categories = categories_affichees(*p) > 0;
    for (int id : {IDC_TITRE_LIMITES_CARACTERISTIQUES, IDC_UFC_CARACTERISTIQUES_MIN, IDC_UFC_CARACTERISTIQUES_MAX})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(categories ? SW_SHOW : SW_HIDE);
}

void CReglagesCompteurView::affiche_couleurs()
{
    const Cparametre* p = parametre_courant();
    if (!p || !m_couleurs.widget())
        return;
    m_couleurs.m_liste_ab.clear();
    m_couleurs.m_liste_couleurs.clear();
    m_couleurs.m_rayon_tolerance = rayon_tolerance_sensibilite(p->m_sensibilite_couleur);
    for (const CClasse_couleur& classe : p->m_classes)
        if (classe.m_presente)
            m_couleurs.ajoute_couleur(classe.m_couleur);
    m_couleurs.Invalidate();
}

// ---- rights

void CReglagesCompteurView::applique_droits()
{
    const Cparametre* p = parametre_courant();
    const bool edition = hote().droit_edition();
    const bool reglages = droit_reglages();
    const bool modifiable = p && p->m_persistant && reglages;
    active_controle(IDC_COMPTER, edition);
    active_controle(IDC_ENREGISTRER_ECHANTILLON, edition);
    active_controle(IDC_AJOUTER_PARAMETRE, reglages);
    for (int id : {IDC_SUPPRIMER_PARAMETRE, IDC_DUPLIQUER_PARAMETRE, IDC_CHANGER_ENSEMENCEMENT, IDC_CHANGER_MILIEU,
                   IDC_CHANGER_AFFICHAGE, IDC_CHANGER_COULEUR, IDC_LIMITES_UFC})
        active_controle(id, modifiable);
    active_controle(IDC_CHANGER_ECLAIRAGE,
                    p && eclairage_reglable(*p) && reglages && hote().reglages().modele() != u"K3");
    active_controle(IDC_REINITIALISER_PARAMETRES, hote().droit_usine());
    if (!p)
        return;
    CheckDlgButton(IDC_LIMITES_UFC, p->m_limites ? BST_CHECKED : BST_UNCHECKED);
    active_limites();
    applique_droits_reglages(*p, reglages);
}

// The sensitivity and debris controls: shown for the sets that use them,
// changeable with the settings right.
void CReglagesCompteurView::applique_droits_reglages(const Cparametre& parametre, bool reglages)
{
    const Cparametre* p = &parametre;
    const bool sensibilite = sensibilite_reglable(*p);
    m_ecriture_interne = true;
    {
        const QSignalBlocker bloque(control(IDC_CURSEUR_SENSIBILITE));
        if (sensibilite) {
            SetDlgItemInt(IDC_SENSIBILITE, p->m_sensibilite);
            curseur(IDC_CURSEUR_SENSIBILITE)->SetPos(p->m_sensibilite);
        } else {
            SetDlgItemText(IDC_SENSIBILITE, CString());
            curseur(IDC_CURSEUR_SENSIBILITE)->SetPos(50);
        }
    }
    m_ecriture_interne = false;
    for (int id : {IDC_CURSEUR_SENSIBILITE, IDC_SENSIBILITE, IDC_BOUTON_SENSIBILITE_MOINS, IDC_BOUTON_SENSIBILITE_PLUS,
                   IDC_CADRE_SENSIBILITE})
        active_controle(id, sensibilite && reglages);
    const bool debris = debris_reglable(*p) && reglages;
    for (int id : {IDC_CURSEUR_DEBRIS, IDC_TAILLE_DEBRIS, IDC_DEBRIS_MOINS, IDC_DEBRIS_PLUS, IDC_CADRE_DEBRIS,
                   IDC_UNITE_DEBRIS})
        active_controle(id, debris);
}

// ---- the set buttons

void CReglagesCompteurView::sur_ajout_parametre(bool duplique)
{
    NotificationsCompteur* notifications = notifications_compteur();
    if (!notifications)
        return;
    notifications->ouvre_dialogue_parametre(1);
    if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
        editeur->nouveau_parametre(duplique);
}

void CReglagesCompteurView::sur_changer(int onglet)
{
    NotificationsCompteur* notifications = notifications_compteur();
    if (!notifications)
        return;
    notifications->ouvre_dialogue_parametre(0);
    EditeurParametresCompteur* editeur = editeur_compteur_ouvert();
    if (!editeur)
        return;
    editeur->selectionne_onglet(onglet);
    if (onglet == PAGE_MILIEU)
        editeur->affiche_parametre();
}

void CReglagesCompteurView::sur_suppression_parametre()
{
    CCompteurDoc* doc = GetDocument();
    const Cliste_parametre& liste = hote().parametres();
    if (!doc || doc->indice_parametre() < 0 || doc->indice_parametre() >= liste.GetCount())
        return;
    if (message_box(IDS_CONFIRME_SUPPRESSION, MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    if (!hote().verifie_droit(DroitRequis::reglages))
        return;
    const int indice = doc->indice_parametre();
    // Nothing is deleted untraced, nor kept in the file: a trail that
    // refuses the line, or a file that cannot be written, keeps the set.
    // Deleted once every view has let go of it.
    const CString nom = liste.element(indice)->m_nom;
    const SuppressionParametre<Cliste_parametre> suppression =
        hote().jeux().supprime(contexte_parametres(), indice, format_message(load_string(IDS_AUDIT_SUPPRESSION), {nom}));
    if (suppression.issue != IssueModification::faite)
        return;
    if (NotificationsCompteur* n = notifications_compteur())
        n->signale_suppression_parametre(indice + 1);
    else
        maj_parametres({MAJ_PARAMETRE_SUPPRIME, indice + 1});
}

void CReglagesCompteurView::sur_reinitialisation_parametres()
{
    if (message_box(IDS_CONFIRME_REINITIALISATION, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    if (!hote().verifie_droit(DroitRequis::reinitialisation))
        return;
    CReglages_application& reglages = hote().reglages();
    // The file replaced and its line are one traced change: a trail that
    // refuses the line gets the former file back.
    const CString chemin = chemin_parametres(reglages);
    ResultatReinitialisation resultat = ResultatReinitialisation::echec;
    ModificationFichierSession reinitialisation(
        chemin,
        [&] {
            resultat = reinitialise_fichier_parametres(reglages.fichier_usine_parametres(), chemin);
            return resultat != ResultatReinitialisation::echec;
        },
        {{reglages.nom_utilisateur(), load_string(IDS_AUDIT_REINITIALISATION)}});
    const IssueModification issue = applique_modification(hote().audit(), reinitialisation);
    if (issue == IssueModification::refusee && resultat == ResultatReinitialisation::echec)
        message_box(IDS_ECHEC_REINITIALISATION, MB_OK | MB_ICONEXCLAMATION);
    if (issue != IssueModification::faite || resultat != ResultatReinitialisation::copiee)
        return;
    hote().jeux().recharge(reglages);
    // Every document lets go of its set (they were all reloaded) and
    // takes the last chosen one again, or the first.
    const int indice = std::max(0, hote().parametres().cherche_nom(nom_parametre_defaut));
    if (NotificationsCompteur* n = notifications_compteur())
        n->signale_reinitialisation_parametres(indice);
    else
        maj_parametres({MAJ_PARAMETRES_REINITIALISES, indice});
}

// ---- the set list's hints

void CReglagesCompteurView::sur_maj_parametre(NotificationParametre notification)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc || !m_initialise)
        return;
    const int n = notification.indice;
    const MAJ_PARAMETRE hint = notification.nature;
    switch (hint) {
    case MAJ_PARAMETRE_AJOUTE: sur_parametre_ajoute(n); return;
    case MAJ_PARAMETRE_SUPPRIME: sur_parametre_supprime(n); return;
    case MAJ_PARAMETRE_RENOMME: sur_parametre_renomme(n); return;
    case MAJ_PARAMETRE_SELECTIONNE:
    case MAJ_PARAMETRES_REINITIALISES:
        if (hint == MAJ_PARAMETRES_REINITIALISES)
            doc->choisit_parametre(nullptr);  // the reloaded list holds new sets
        else
            recale_indice();
        remplit_liste_parametres();
        if (hint == MAJ_PARAMETRES_REINITIALISES || doc->actif())
            choisit_parametre(n);
        return;
    case MAJ_PARAMETRES_REORDONNES:
        recale_indice();
        remplit_liste_parametres();
        return;
    default: return;
    }
}

// A set added at `n`: the active document takes it.
void CReglagesCompteurView::sur_parametre_ajoute(int n)
{
    CCompteurDoc* doc = GetDocument();
    const Cliste_parametre& liste = hote().parametres();
    if (n < 0 || n >= liste.GetCount())
        return;
    const Cparametre* ajoute = liste.element(n);
    // Built again from the list: a save that brought in the sets another
    // program added filled the combo with this one already.
    remplit_liste_parametres();
    if (doc->actif()) {
        doc->choisit_parametre(ajoute);
        nom_parametre_defaut = ajoute->m_nom;
        choisit_parametre(n);
    } else {
        recale_indice();
        reselectionne_preset();
    }
}

// The set at `n` deleted: a document that used it takes the one that now
// stands in its place (or the last).
void CReglagesCompteurView::sur_parametre_supprime(int n)
{
    CCompteurDoc* doc = GetDocument();
    const Cliste_parametre& liste = hote().parametres();
    // Position 0 is "< Add... >": a 0 can only mean the head set's item.
    const int position = std::max(1, n);
    if (position < m_presets.GetCount())
        m_presets.DeleteString(position);
    const bool courant = position - 1 == doc->indice_parametre();
    if (m_presets.GetCount() - 1 != liste.GetCount()) {
        // The list received a new default set: the combo is rebuilt.
        if (!courant)
            recale_indice();
        remplit_liste_parametres();
    }
    if (!courant) {
        recale_indice();
        reselectionne_preset();
        return;
    }
    const int indice = std::min(position, liste.GetCount()) - 1;
    if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
        editeur->selectionne_parametre(indice);
    choisit_parametre(indice);
}

// The set at `n` renamed: its item and, when current, the sample's copy.
void CReglagesCompteurView::sur_parametre_renomme(int n)
{
    CCompteurDoc* doc = GetDocument();
    const Cliste_parametre& liste = hote().parametres();
    if (n < 0 || n >= liste.GetCount())
        return;
    const QSignalBlocker bloque(control(IDC_LISTE_PRESETS));
    const int selection = m_presets.GetCurSel();
    m_presets.DeleteString(n + 1);
    m_presets.InsertString(n + 1, liste.element(n)->m_nom);
    m_presets.SetItemData(n + 1, reinterpret_cast<DWORD_PTR>(liste.element(n)));
    m_presets.SetCurSel(selection);
    if (doc->actif())
        if (const Cparametre* courant = parametre_courant()) {
            nom_parametre_defaut = courant->m_nom;
            doc->definit_nom_parametre(courant->m_nom);
        }
}
