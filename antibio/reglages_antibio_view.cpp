// The inhibition-zone settings form around ANALYSE: the preset combo and
// its buttons, the four pictures of the current set, the list's hints, the
// rights, the lighting, the layout and the wheel.

#include "antibio/reglages_antibio_view.h"

#include "model/modification_tracee.h"
#include "model/session/stockage_session.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/jeux_antibio.h"
#include "model/camera/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "model/reglages/suppression_parametre.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int COTE_IMAGE = 75;
constexpr int HAUTEUR_ELEMENT_COMBO = 19;
constexpr int MARGE_GAUCHE = 10;

// The PNG of the disc layout by antibiotic count.
int image_disposition(int nombre)
{
    switch (nombre) {
    case 6: return IDB_DISPOSITION_6;
    case 7: return IDB_DISPOSITION_7;
    case 8: return IDB_DISPOSITION_8;
    case 12: return IDB_DISPOSITION_12;
    case 16: return IDB_DISPOSITION_16;
    default: return 0;
    }
}

int image_standard(int norme)
{
    constexpr int images[] = {IDB_NORME_CASFM, IDB_NORME_EUCAST, IDB_NORME_PERSONNELLE, IDB_NORME_VETERINAIRE,
                              IDB_NORME_CLSI};
    return norme >= 1 && norme <= 5 ? images[norme - 1] : 0;
}

// Medium 1 Mueller-Hinton, 2 blood, 3 chocolate; by 7, 16 or another count.
int image_milieu(int gelose, int nombre)
{
    constexpr int images[3][3] = {{IDB_MUELLER_HINTON_7, IDB_MUELLER_HINTON_16, IDB_MUELLER_HINTON},
                                  {IDB_GELOSE_SANG_7, IDB_GELOSE_SANG_16, IDB_GELOSE_SANG},
                                  {IDB_GELOSE_CHOCOLAT_7, IDB_GELOSE_CHOCOLAT_16, IDB_GELOSE_CHOCOLAT}};
    if (gelose < 1 || gelose > 3)
        return 0;
    const int colonne = nombre == 7 ? 0 : nombre == 16 ? 1 : 2;
    return images[gelose - 1][colonne];
}

// The lighting bitmap of a state; every state has one.
int image_eclairage(bool haute, bool basse, bool blanc, bool k40)
{
    // Rows: (upper, lower, white) from on-on-white down to off-off-dark.
    constexpr int autres[8] = {ECLAIRAGE_HAUT_BAS_FOND, ECLAIRAGE_HAUT_BAS, ECLAIRAGE_HAUT_FOND, ECLAIRAGE_HAUT,
                               ECLAIRAGE_BAS_FOND,      ECLAIRAGE_BAS,      ECLAIRAGE_FOND,      ECLAIRAGE_AUCUN};
    constexpr int k40s[8] = {ECLAIRAGE_HAUT_BAS_FOND_K40, ECLAIRAGE_HAUT_BAS_K40, ECLAIRAGE_HAUT_FOND_K40,
                             ECLAIRAGE_HAUT_K40,          ECLAIRAGE_BAS_FOND_K40, ECLAIRAGE_BAS_K40,
                             ECLAIRAGE_FOND_K40,          ECLAIRAGE_AUCUN_K40};
    const int rang = (haute ? 0 : 4) + (basse ? 0 : 2) + (blanc ? 0 : 1);
    return k40 ? k40s[rang] : autres[rang];
}

// The lighting bitmaps share numbers with icons; their files carry a prefix.
enum class Sorte { image, eclairage };

QImage charge_image(int ressource, bool mise_a_l_echelle, Sorte sorte = Sorte::image)
{
    if (ressource <= 0)
        return {};
    const std::string nom = (sorte == Sorte::eclairage ? "eclairage_" : "") + std::to_string(ressource);
    const auto chemin = resources().picture_path(nom);
    if (!chemin)
        return {};
    QImage image(QString::fromStdString(chemin->string()));
    if (mise_a_l_echelle && !image.isNull())
        image = image.scaled(COTE_IMAGE, COTE_IMAGE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QIcon icone(int ressource)
{
    const QImage image = charge_image(ressource, false);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

CReglagesAntibioView::CReglagesAntibioView() : CFormView(IDD_REGLAGES_ANTIBIO) {}

CReglagesAntibioView::~CReglagesAntibioView()
{
    if (CAntibioDoc* doc = document(); doc && doc->vue_reglages_antibio() == this)
        doc->attache_vue_reglages(nullptr);
}

CAntibioDoc* CReglagesAntibioView::document() const { return dynamic_cast<CAntibioDoc*>(GetDocument()); }

void CReglagesAntibioView::Create(QWidget* parent)
{
    CFormView::Create(parent);
    // The picture groups are frames without a caption.
    for (QGroupBox* g : widget()->findChildren<QGroupBox*>())
        g->setFlat(true);
    on_command(IDC_ANALYSE, [this] { sur_analyse(); });
    on_command(IDC_NOUVEAU_PARAMETRE_ANTIBIO, [this] { sur_nouveau_parametre(); });
    on_command(IDC_DUPLIQUE_PARAMETRE_ANTIBIO, [this] { sur_duplique_parametre(); });
    on_command(IDC_SUPPRIME_PARAMETRE_ANTIBIO, [this] { sur_supprime_parametre(); });
    on_command(IDC_REINITIALISE_PARAMETRES_ANTIBIO, [this] { sur_reinitialise_parametres(); });
    on_command(IDC_CHANGE_STANDARD, [this] { sur_modifie_standard(); });
    on_command(IDC_CHANGE_MILIEU, [this] { sur_modifie_milieu(); });
    on_command(IDC_CHANGE_ANTIBIOTIQUES, [this] { sur_modifie_antibiotiques(); });
    on_command(IDC_CHANGE_ECLAIRAGE, [this] { sur_modifie_eclairage(); });
    on_command(ID_EDITE_PARAMETRE_ANTIBIO, [this] { sur_edite_parametre(); });
    on_notify(IDC_LISTE_PARAMETRES_ANTIBIO, CBN_SELCHANGE, [this] { sur_selection_parametre(); });
    on_notify(IDC_LISTE_PARAMETRES_ANTIBIO, CBN_ITEMMOVED, [this] { sur_reordonne_parametres(); });
    // Until the view holds the set list, nothing edits a set.
    for (int id : {IDC_SUPPRIME_PARAMETRE_ANTIBIO, IDC_CHANGE_ANTIBIOTIQUES, IDC_CHANGE_STANDARD, IDC_CHANGE_MILIEU})
        if (QWidget* w = control(id))
            w->setEnabled(false);
}

void CReglagesAntibioView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    pose_curseurs_main();
    // The document reaches its settings pane from now on.
    doc->attache_vue_reglages(this);
    m_liste = &jeux_parametres_antibio().liste();
    prepare_combo();
    remplit_combo_parametres();
    // The document's set, or the first one when its index is stale.
    if (doc->indice_parametre() < 0 || doc->indice_parametre() >= m_liste->GetCount())
        doc->definit_indice_parametre(0);
    selectionne_combo(doc->indice_parametre() + 1);
    applique_parametre_courant();
    // The bacteria list, then the rights and pictures it decides.
    const bool bacteries = doc->charge_liste_bacteries();
    applique_droits();
    affiche_images();
    // The live picture pauses while the pane is built.
    if (CCapture_video* camera = doc->hote().reglages().camera())
        camera->suspend_acquisition(1);
    montre_titres_et_boutons();
    // The rules of the set's bacterium, once the bacteria are known, and
    // the set linked to them.
    if (bacteries) {
        if (const Cparametre_antibio* p = doc->parametre())
            doc->charge_regles_antibiotiques(p->m_indice_bacterie + 1, p->m_bacterie);
    } else {
        doc->vide_regles_antibiotiques();
    }
    lie_regles();
    m_initialise = true;
    // Whoever waits for the first display (the start-up tip) runs now.
    if (m_au_premier_affichage)
        m_au_premier_affichage();
}

// The hand over the buttons (Qt keeps it per widget).
void CReglagesAntibioView::pose_curseurs_main()
{
    for (int id : {IDC_ANALYSE, IDC_SUPPRIME_PARAMETRE_ANTIBIO, IDC_NOUVEAU_PARAMETRE_ANTIBIO,
                   IDC_REINITIALISE_PARAMETRES_ANTIBIO, IDC_DUPLIQUE_PARAMETRE_ANTIBIO, IDC_CHANGE_ANTIBIOTIQUES,
                   IDC_CHANGE_MILIEU, IDC_CHANGE_STANDARD, IDC_CHANGE_ECLAIRAGE})
        if (QWidget* w = control(id))
            w->setCursor(Qt::PointingHandCursor);
}

// The combo with its lock image.
void CReglagesAntibioView::prepare_combo()
{
    if (!m_combo.widget())
        m_combo.SubclassDlgItem(IDC_LISTE_PARAMETRES_ANTIBIO, this);
    if (QComboBox* box = m_combo.combo()) {
        box->setIconSize(QSize(16, 16));
        box->setMinimumHeight(std::max(box->minimumHeight(), HAUTEUR_ELEMENT_COMBO));
    }
}

// The bold titles and ANALYSE; the icon buttons and their tooltips.
void CReglagesAntibioView::montre_titres_et_boutons()
{
    m_police_grasse = widget()->font();
    m_police_grasse.setBold(true);
    m_police_grasse.setPixelSize(16);
    for (int id : {IDC_TITRE_PARAMETRES_ANTIBIO, IDC_LISTE_PARAMETRES_ANTIBIO, IDC_ANALYSE})
        if (QWidget* w = control(id))
            w->setFont(m_police_grasse);
    // The icon buttons and their tooltips.
    const struct {
        CImageButtonWithStyle& bouton;
        int id, image, bulle;
    } boutons[] = {
        {m_bouton_supprime, IDC_SUPPRIME_PARAMETRE_ANTIBIO, ICONE_SUPPRIMER_PARAMETRE, IDS_BULLE_SUPPRIMER_PARAMETRE},
        {m_bouton_nouveau, IDC_NOUVEAU_PARAMETRE_ANTIBIO, ICONE_NOUVEAU_PARAMETRE, IDS_BULLE_AJOUTER_PARAMETRE},
        {m_bouton_reinitialise, IDC_REINITIALISE_PARAMETRES_ANTIBIO, ICONE_REINITIALISER_PARAMETRES, IDS_BULLE_REINITIALISER_PARAMETRES},
        {m_bouton_duplique, IDC_DUPLIQUE_PARAMETRE_ANTIBIO, ICONE_DUPLIQUER_PARAMETRE, IDS_BULLE_DUPLIQUER_PARAMETRE},
    };
    for (const auto& b : boutons) {
        if (!b.bouton.widget())
            b.bouton.SubclassDlgItem(b.id, this);
        b.bouton.set_image(charge_image(b.image, false));
        if (QWidget* w = control(b.id))
            w->setToolTip(to_qt(load_string(b.bulle)));
    }
}

const Cparametre_antibio* CReglagesAntibioView::parametre_liste(int indice) const
{
    return m_liste && indice >= 0 && indice < m_liste->GetCount() ? m_liste->element(indice) : nullptr;
}

void CReglagesAntibioView::selectionne_combo(int position)
{
    if (m_combo.widget())
        m_combo.SetCurSel(position);
}

void CReglagesAntibioView::suit_parametre_courant()
{
    if (CAntibioDoc* doc = document(); doc && m_liste) {
        doc->definit_indice_parametre(std::max(0, m_liste->indice(doc->parametre())));
        selectionne_combo(doc->indice_parametre() + 1);
    }
}

void CReglagesAntibioView::remplit_listes_editeur()
{
    if (EditeurParametresAntibio* editeur = editeur_antibio()) {
        editeur->remplit_antibiotiques();
        editeur->remplit_bacteries();
    }
}

// ---- the combo

void CReglagesAntibioView::remplit_combo_parametres()
{
    CAntibioDoc* doc = document();
    QComboBox* box = m_combo.combo();
    if (!doc || !box || !m_liste)
        return;
    HoteAntibio& hote = doc->hote();
    const bool verrou_tous = hote.reglages().nb_comptes() > 0 && !hote.droit_reglages();
    const QIcon verrou = icone(ICONE_CADENAS);
    m_combo.ResetContent();
    m_combo.InsertString(0, load_string(IDS_AJOUT_PARAMETRE));
    for (const Cparametre_antibio* p : *m_liste) {
        const int i = m_combo.InsertString(-1, p->m_nom);
        m_combo.SetItemData(i, reinterpret_cast<DWORD_PTR>(p));
        if (!p->m_persistant || verrou_tous)
            box->setItemIcon(i, verrou);
    }
}

void CReglagesAntibioView::remplit_liste_parametres()
{
    remplit_combo_parametres();
    if (CAntibioDoc* doc = document())
        selectionne_combo(doc->indice_parametre() + 1);
}

void CReglagesAntibioView::applique_parametre_courant()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    HoteAntibio& hote = doc->hote();
    if (CCom_Zent* lien = hote.reglages().lien_instrument())
        lien->envoie_demarrage();
    const Cparametre_antibio* precedent = doc->parametre();
    const Cparametre_antibio* p = parametre_liste(doc->indice_parametre());
    if (!p)
        return;
    doc->definit_parametre(p);
    // The set in use is the one the next start begins with (written at exit).
    nom_parametre_defaut_antibio = p->m_nom;
    if (doc->vue_image())
        doc->vue_image()->fenetre().definit_nombre_antibiotiques(p->m_nombre_antibiotiques);
    if (precedent) {
        doc->UpdateAllViews(nullptr, MAJ_ECHANTILLON_SUIVANT);
        if (p->est_egal(doc->echantillon_travail().m_parametre)) {
            applique_droits();
            doc->echantillon_travail().m_parametre.copie(*p);
            return;
        }
    }
    applique_eclairage(precedent == nullptr);
    doc->adapte_images_direct();
    doc->termine_revue();
    doc->UpdateAllViews(nullptr, MAJ_NOUVELLE_IMAGE);
    applique_droits();
    doc->echantillon_travail().m_parametre.copie(*p);
}

void CReglagesAntibioView::charge_regles_parametre()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    if (doc->charge_liste_bacteries()) {
        if (const Cparametre_antibio* p = doc->parametre())
            doc->charge_regles_antibiotiques(p->m_indice_bacterie + 1, p->m_bacterie);
    } else {
        // A refused rules file: no row may keep pointing into the former
        // standard's table.
        doc->vide_regles_antibiotiques();
    }
    lie_regles();
}

void CReglagesAntibioView::lie_regles()
{
    CAntibioDoc* doc = document();
    const Cparametre_antibio* p = parametre_courant();
    if (!p)
        return;
    jeux_parametres_antibio().codes_depuis_index(p);
    indexe_antibiotiques();
    indexe_bacterie();
    // The working copy of a set just applied takes its rule rows too, so a
    // later return to the same set is no change of set (a review goes on).
    CEchantillon_antibio& travail = doc->echantillon_travail();
    if (!doc->occupe() && travail.m_parametre.m_nom == p->m_nom)
        travail.m_parametre.copie(*p);
}

void CReglagesAntibioView::affiche_images()
{
    affiche_disposition();
    affiche_standard();
    affiche_milieu();
    affiche_eclairage();
}

void CReglagesAntibioView::choisit_parametre(int indice)
{
    CAntibioDoc* doc = document();
    if (!doc || !parametre_liste(indice))
        return;
    doc->definit_indice_parametre(indice);
    selectionne_combo(indice + 1);
    applique_parametre_courant();
    affiche_images();
    charge_regles_parametre();
    if (EditeurParametresAntibio* editeur = editeur_antibio()) {
        editeur->selectionne_parametre(indice);
        editeur->remplit_bacteries();
        editeur->remplit_antibiotiques();
    }
    rappel_eclairage();
}

void CReglagesAntibioView::sur_selection_parametre()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    const int position = m_combo.GetCurSel();
    if (position == 0) {
        if (!doc->hote().droit_reglages()) {
            message_box(IDS_CREATION_INTERDITE, MB_OK | MB_ICONEXCLAMATION);
            selectionne_combo(doc->indice_parametre() + 1);
            return;
        }
        selectionne_combo(doc->indice_parametre() + 1);
        ouvre_editeur_creation(false);
        return;
    }
    if (position > 0 && position - 1 != doc->indice_parametre())
        choisit_parametre(position - 1);
}

void CReglagesAntibioView::sur_reordonne_parametres()
{
    CAntibioDoc* doc = document();
    if (!doc || !m_liste)
        return;
    const int position = m_combo.GetCurSel();
    if (position <= 0)
        return;
    // The combo moved the dragged item (now selected) already; the list
    // moves that same set, whichever set the document stands on.
    const auto* deplace = reinterpret_cast<const Cparametre_antibio*>(m_combo.GetItemData(position));
    const int de = m_liste->indice(deplace);
    if (de < 0 || position - 1 >= m_liste->GetCount() || de == position - 1) {
        selectionne_combo(doc->indice_parametre() + 1);
        return;
    }
    // A reorder is a change of the set file: a user who lost the settings
    // right elsewhere sees the list as it was.
    if (!doc->hote().verifie_droit(DroitRequis::reglages)) {
        remplit_liste_parametres();
        return;
    }
    jeux_parametres_antibio().deplace(doc->hote().reglages(), de, position - 1);
    doc->definit_indice_parametre(std::max(0, m_liste->indice(doc->parametre())));
    selectionne_combo(doc->indice_parametre() + 1);
    if (EditeurParametresAntibio* editeur = editeur_antibio())
        editeur->set_index_parametre(doc->indice_parametre());
}

// ---- the editor

void CReglagesAntibioView::ouvre_editeur_creation(bool duplique)
{
    NotificationsAntibio* n = notifications_antibio();
    if (!n)
        return;
    n->ouvre_dialogue_parametre(1);
    if (EditeurParametresAntibio* editeur = editeur_antibio())
        editeur->nouveau_parametre(duplique);
}

void CReglagesAntibioView::ouvre_editeur_page(int page)
{
    NotificationsAntibio* n = notifications_antibio();
    if (!n)
        return;
    n->ouvre_dialogue_parametre(0);
    EditeurParametresAntibio* editeur = editeur_antibio();
    if (!editeur)
        return;
    editeur->selectionne_onglet(page);
    switch (page) {
    case PAGE_NORME: editeur->affiche_norme(); break;
    case PAGE_GELOSE: editeur->affiche_milieu(); break;
    case PAGE_ECHANTILLON: editeur->affiche_echantillon(); break;
    default: editeur->affiche_eclairage(); break;
    }
}

void CReglagesAntibioView::sur_nouveau_parametre() { ouvre_editeur_creation(false); }
void CReglagesAntibioView::sur_duplique_parametre() { ouvre_editeur_creation(true); }
void CReglagesAntibioView::sur_modifie_standard() { ouvre_editeur_page(PAGE_NORME); }
void CReglagesAntibioView::sur_modifie_milieu() { ouvre_editeur_page(PAGE_GELOSE); }
void CReglagesAntibioView::sur_modifie_antibiotiques() { ouvre_editeur_page(PAGE_ECHANTILLON); }
void CReglagesAntibioView::sur_modifie_eclairage() { ouvre_editeur_page(PAGE_ECLAIRAGE_ANTIBIO); }

void CReglagesAntibioView::sur_edite_parametre()
{
    applique_parametre_courant();
    post_command(ID_OUVRE_EDITEUR_PARAMETRES);
}

// ---- delete and factory reset

void CReglagesAntibioView::sur_supprime_parametre()
{
    CAntibioDoc* doc = document();
    const Cparametre_antibio* p = doc ? parametre_liste(doc->indice_parametre()) : nullptr;
    if (!p || message_box(IDS_CONFIRME_SUPPRESSION, MB_YESNO | MB_ICONSTOP) != IDYES ||
        !doc->hote().verifie_droit(DroitRequis::reglages))
        return;
    // Nothing is deleted untraced, nor kept in the file: a trail that
    // refuses the line, or a file that cannot be written, keeps the set.
    const int indice = doc->indice_parametre();
    CReglages_application& reglages = doc->hote().reglages();
    // Only this set leaves the file: what other programs wrote stays.
    const SuppressionParametre<Cliste_parametre_antibio> suppression = jeux_parametres_antibio().supprime(
        {reglages, doc->hote().audit(), reglages.nom_utilisateur()}, indice,
        format_message(load_string(IDS_AUDIT_SUPPRESSION), {p->m_nom}));
    if (suppression.issue != IssueModification::faite)
        return;
    if (NotificationsAntibio* n = notifications_antibio())
        n->signale_suppression_parametre(indice + 1);
    else
        maj_parametres({MAJ_PARAMETRE_SUPPRIME, indice + 1});
    // The views let go of it above; the working sample keeps its own copy.
}

void CReglagesAntibioView::sur_reinitialise_parametres()
{
    CAntibioDoc* doc = document();
    if (!doc || message_box(IDS_CONFIRME_REINITIALISATION, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK ||
        !doc->hote().verifie_droit(DroitRequis::reinitialisation))
        return;
    // The file replaced and its line are one traced change: a trail that
    // refuses the line gets the former file, and the sets it holds, back.
    CReglages_application& reglages = doc->hote().reglages();
    ReinitialisationParametres resultat = ReinitialisationParametres::echec_copie;
    ModificationFichierSession reinitialisation(
        chemin_parametres_antibio(reglages),
        [&] {
            resultat = reinitialise_parametres_antibio(reglages);
            return resultat == ReinitialisationParametres::faite;
        },
        {{reglages.nom_utilisateur(), load_string(IDS_AUDIT_REINITIALISATION)}});
    const IssueModification issue = applique_modification(doc->hote().audit(), reinitialisation);
    if (issue == IssueModification::refusee) {
        // Nothing was reset: the trail must not say it was.
        message_box(IDS_ECHEC_REINITIALISATION, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (issue == IssueModification::sans_trace && resultat == ReinitialisationParametres::faite)
        charge_parametres_antibio(reglages);
    else if (issue != IssueModification::faite)
        return;
    if (NotificationsAntibio* n = notifications_antibio())
        n->signale_reinitialisation_parametres(0);
    else
        maj_parametres({MAJ_PARAMETRES_REINITIALISES, 0});
}

// ---- hints

void CReglagesAntibioView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    CAntibioDoc* doc = document();
    if (!doc || !m_initialise)
        return;
    if (hint == MAJ_DROITS) {
        if (EditeurParametresAntibio* editeur = editeur_antibio(); editeur && !doc->hote().droit_reglages())
            editeur->ferme_systeme();
        applique_droits();
        remplit_liste_parametres();
    }
}

void CReglagesAntibioView::maj_parametres(NotificationParametre n)
{
    CAntibioDoc* doc = document();
    if (!doc || !m_initialise)
        return;
    switch (n.nature) {
    case MAJ_PARAMETRE_AJOUTE: sur_parametre_ajoute(*doc, n.indice); break;
    case MAJ_PARAMETRE_SUPPRIME: sur_parametre_supprime(*doc, n.indice); break;
    case MAJ_PARAMETRE_RENOMME: sur_parametre_renomme(n.indice); break;
    case MAJ_PARAMETRE_MODIFIE:
        // Only the documents working with that set.
        if (n.indice == doc->indice_parametre())
            applique_modification_parametre(n.modification);
        break;
    case MAJ_PARAMETRE_SELECTIONNE:
    case MAJ_PARAMETRES_REINITIALISES:
        sur_parametre_selectionne(*doc, n.indice, n.nature == MAJ_PARAMETRES_REINITIALISES);
        break;
    case MAJ_PARAMETRES_REORDONNES:
        remplit_combo_parametres();
        suit_parametre_courant();
        break;
    }
}

// A set added at `indice`: the active document takes it.
void CReglagesAntibioView::sur_parametre_ajoute(CAntibioDoc& document, int indice)
{
    CAntibioDoc* doc = &document;
    const Cparametre_antibio* p = parametre_liste(indice);
    if (!p)
        return;
    // Built again from the list: a save that brought in the sets another
    // program added filled the combo with this one already.
    remplit_combo_parametres();
    const int i = indice + 1;
    if (doc->actif()) {
        doc->definit_indice_parametre(indice);
        selectionne_combo(i);
        doc->definit_parametre(p);
        nom_parametre_defaut_antibio = p->m_nom;
        affiche_images();
        charge_regles_parametre();
    } else {
        // The list grew in front of this document's set.
        suit_parametre_courant();
    }
    remplit_listes_editeur();
}

// The set of combo item `position` deleted: a document that used it takes
// the one that now stands in its place (or the last).
void CReglagesAntibioView::sur_parametre_supprime(CAntibioDoc& document, int position)
{
    CAntibioDoc* doc = &document;
    const bool courant = position > 0 && position < m_combo.GetCount() &&
                         reinterpret_cast<const Cparametre_antibio*>(m_combo.GetItemData(position)) == doc->parametre();
    // The list may have gained a default set in place of the last one.
    remplit_combo_parametres();
    if (courant) {
        const int nouvelle = std::clamp(position, 1, m_liste->GetCount());
        doc->definit_indice_parametre(nouvelle - 1);
        selectionne_combo(nouvelle);
        EditeurParametresAntibio* editeur = doc->actif() ? editeur_antibio() : nullptr;
        if (editeur)
            editeur->selectionne_parametre(doc->indice_parametre());
        applique_parametre_courant();
        affiche_images();
        charge_regles_parametre();
        if (editeur)
            editeur->set_index_parametre(doc->indice_parametre());
    } else {
        suit_parametre_courant();
    }
    remplit_listes_editeur();
}

void CReglagesAntibioView::sur_parametre_renomme(int indice)
{
    const int position = indice + 1;
    if (const Cparametre_antibio* p = parametre_liste(indice); p && position < m_combo.GetCount()) {
        const int selection = m_combo.GetCurSel();
        if (QComboBox* box = m_combo.combo())
            box->setItemText(position, to_qt(p->m_nom));
        selectionne_combo(selection);
    }
    // The set in use keeps being found by its new name at the next start.
    CAntibioDoc* doc = document();
    if (doc && doc->actif() && doc->parametre())
        nom_parametre_defaut_antibio = doc->parametre()->m_nom;
}

// Another set chosen, or the list reloaded: the active document (any
// document on a reload) takes the set at `indice`, else the first.
void CReglagesAntibioView::sur_parametre_selectionne(CAntibioDoc& document, int indice, bool recharge)
{
    CAntibioDoc* doc = &document;
    remplit_combo_parametres();
    if (doc->actif() || recharge) {
        doc->definit_indice_parametre(parametre_liste(indice) ? indice : 0);
        selectionne_combo(doc->indice_parametre() + 1);
        applique_parametre_courant();
        affiche_images();
        // The set's own rules, so the next ANALYSE interprets with them (a
        // cancelled creation leaves the created set's rules loaded).
        charge_regles_parametre();
        if (doc->actif())
            rappel_eclairage();
    } else {
        suit_parametre_courant();
    }
}

// ---- rights and lighting

void CReglagesAntibioView::applique_droits()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    HoteAntibio& hote = doc->hote();
    const Cparametre_antibio* p = parametre_liste(doc->indice_parametre());
    const bool propre = m_liste && p && p->m_persistant && hote.droit_reglages();
    const auto active = [this](int id, bool actif) {
        if (QWidget* w = control(id))
            w->setEnabled(actif);
    };
    active(IDC_ANALYSE, hote.droit_edition());
    active(IDC_NOUVEAU_PARAMETRE_ANTIBIO, hote.droit_reglages());
    active(IDC_REINITIALISE_PARAMETRES_ANTIBIO, hote.droit_usine());
    for (int id : {IDC_SUPPRIME_PARAMETRE_ANTIBIO, IDC_DUPLIQUE_PARAMETRE_ANTIBIO, IDC_CHANGE_ANTIBIOTIQUES,
                   IDC_CHANGE_STANDARD, IDC_CHANGE_MILIEU, IDC_CHANGE_ECLAIRAGE})
        active(id, propre);
}

void CReglagesAntibioView::applique_eclairage(bool force)
{
    CAntibioDoc* doc = document();
    const Cparametre_antibio* p = doc ? doc->parametre() : nullptr;
    CCom_Zent* lien = doc ? doc->hote().reglages().lien_instrument() : nullptr;
    if (!p || !lien || (lien->type_liaison() != LIAISON_USB && !force))
        return;
    p->m_eclairage_haut ? lien->allume_lumiere_haute() : lien->eteint_lumiere_haute();
    p->m_eclairage_bas ? lien->allume_lumiere_basse() : lien->eteint_lumiere_basse();
    p->m_fond ? lien->met_fond_blanc() : lien->met_fond_noir();
    doc->definit_eclairage_conforme(true);
}

// ---- pictures

void CReglagesAntibioView::montre_image(int id, int ressource)
{
    auto* statique = item<CStatic>(id);
    if (!statique)
        return;
    statique->set_picture(
        charge_image(ressource, true, id == IDC_IMAGE_ECLAIRAGE_ANTIBIO ? Sorte::eclairage : Sorte::image));
    statique->widget()->setProperty("zent_picture", ressource);
    statique->Invalidate();
}

int CReglagesAntibioView::image_affichee(int id) const
{
    QWidget* w = control(id);
    return w ? w->property("zent_picture").toInt() : 0;
}

void CReglagesAntibioView::affiche_disposition()
{
    CAntibioDoc* doc = document();
    if (doc && doc->parametre())
        montre_image(IDC_IMAGE_DISPOSITION, image_disposition(doc->parametre()->m_nombre_antibiotiques));
}

void CReglagesAntibioView::affiche_standard()
{
    CAntibioDoc* doc = document();
    if (doc && doc->parametre())
        montre_image(IDC_IMAGE_STANDARD, image_standard(doc->parametre()->m_norme));
}

void CReglagesAntibioView::affiche_milieu()
{
    CAntibioDoc* doc = document();
    if (doc && doc->parametre())
        montre_image(IDC_IMAGE_MILIEU_ANTIBIO,
                     image_milieu(doc->parametre()->m_gelose, doc->parametre()->m_nombre_antibiotiques));
}

void CReglagesAntibioView::affiche_eclairage()
{
    CAntibioDoc* doc = document();
    if (!doc || !doc->parametre())
        return;
    const Cparametre_antibio& p = *doc->parametre();
    montre_image(IDC_IMAGE_ECLAIRAGE_ANTIBIO,
                 image_eclairage(p.m_eclairage_haut != 0, p.m_eclairage_bas != 0, p.m_fond != 0, doc->modele_k40()));
}

// ---- layout and wheel

int CReglagesAntibioView::hauteur_formulaire() const
{
    QWidget* titre = control(IDC_TITRE_PARAMETRES_ANTIBIO);
    QWidget* analyse = control(IDC_ANALYSE);
    if (!titre || !analyse || !widget() || !widget()->layout())
        return 0;
    // The natural height of the block from the title row to ANALYSE's row.
    const QMargins marges = widget()->layout()->contentsMargins();
    return widget()->layout()->sizeHint().height() - marges.top() - marges.bottom();
}

int CReglagesAntibioView::largeur_formulaire() const
{
    if (!widget() || !widget()->layout())
        return 0;
    const QMargins marges = widget()->layout()->contentsMargins();
    return widget()->layout()->sizeHint().width() - marges.left() - marges.right();
}

void CReglagesAntibioView::OnSize(UINT, int cx, int)
{
    QLayout* disposition = widget() ? widget()->layout() : nullptr;
    if (!disposition || !control(IDC_TITRE_PARAMETRES_ANTIBIO))
        return;
    // Every control moves by the same offset: the block keeps its natural
    // width, centred, or 10 pixels from the left when the view is narrower.
    const QMargins marges = disposition->contentsMargins();
    const int bloc = largeur_formulaire();
    const int gauche = bloc < cx ? (cx - bloc) / 2 : MARGE_GAUCHE;
    disposition->setContentsMargins(gauche, marges.top(), std::max(0, cx - gauche - bloc), marges.bottom());
    // The margins of a wide pane are no least width: the view narrows
    // again with its pane (a frame restored from maximised) rather than
    // leaving its pane a scroll bar.
    widget()->setMinimumWidth(bloc + MARGE_GAUCHE);
    Invalidate();
}

bool CReglagesAntibioView::OnMouseWheel(UINT, short delta, CPoint)
{
    CAntibioDoc* doc = document();
    if (!doc || !doc->vue_image())
        return false;
    // The mouse is over the form, not the plate: the zoom centres on the
    // canvas's middle.
    CImageAntibioWnd& canevas = doc->vue_image()->fenetre();
    CRect client;
    canevas.GetClientRect(&client);
    canevas.zoom_molette(delta, CPoint(client.Width() / 2, client.Height() / 2));
    return true;
}

void CReglagesAntibioView::rappel_eclairage()
{
    CAntibioDoc* doc = document();
    if (!doc || !doc->parametre())
        return;
    HoteAntibio& hote = doc->hote();
    CCom_Zent* lien = hote.reglages().lien_instrument();
    if (!rappel_eclairage_a_montrer(rappel_eclairage_antibio, lien != nullptr, lien ? lien->type_liaison() : 0))
        return;
    EtatInfoReglages etat;
    etat.mode_compteur = false;
    etat.modele = hote.reglages().modele();
    etat.nombre_comptes = hote.reglages().nb_comptes();
    etat.droit_reglages = hote.droit_reglages();
    etat.parametre_persistant = doc->parametre()->m_persistant;
    CDialog_info_reglages rappel(doc->parametre(), 1, etat);
    montre_rappel_eclairage(rappel, true);
}

void CReglagesAntibioView::maj_vue_rapport(const NotificationAntibio& n)
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    NotificationAntibio copie = n;
    for (CView* vue : doc->views())
        if (vue != this && vue != doc->vue_image())
            vue->OnUpdate(nullptr, n.nature, &copie);
}
