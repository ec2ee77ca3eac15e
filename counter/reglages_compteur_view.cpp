// The counter settings form: its controls, the counting parameters of the
// current set edited in place, the dilution list and the document's hints.
// COUNT and SAVE are in comptage_echantillon.cpp.

#include "counter/reglages_compteur_view.h"

#include "controls/edit_dilution.h"

#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/compteur/choix_parametre_compteur.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/compteur/saisie_reglage.h"
#include "model/numero_echantillon.h"
#include "model/saisie_nombre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "parameters/compteur/edition_parametre.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_format.h"
#include "platform/core/message_box.h"
#include "platform/core/number_text.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <optional>

namespace {

constexpr const char16_t* SECTION = u"ColonyCounter";

// Enter in a line edit of the form: the form's default button acts.
class EntreeFormulaire final : public QObject {
public:
    EntreeFormulaire(QObject* parent, CReglagesCompteurView* vue) : QObject(parent), m_vue(vue) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche != Qt::Key_Return && touche != Qt::Key_Enter)
            return false;
        m_vue->sur_entree();
        return true;
    }

private:
    CReglagesCompteurView* m_vue;
};

// The edit, the set's field and the field's name of each counting parameter.
struct Saisie {
    int id_edit;
    ReglageSaisi champ;
    int id_nom;
    int Cparametre::*limite;  // the limit fields' member
};

constexpr Saisie SAISIES[] = {
    {IDC_SENSIBILITE, ReglageSaisi::sensibilite, IDS_CHAMP_SENSIBILITE, nullptr},
    {IDC_TAILLE_DEBRIS, ReglageSaisi::debris, IDS_CHAMP_TAILLE_DEBRIS, nullptr},
    {IDC_UFC_MIN, ReglageSaisi::ufc_min, IDS_CHAMP_UFC_MIN, &Cparametre::m_ufc_min},
    {IDC_UFC_MAX, ReglageSaisi::ufc_max, IDS_CHAMP_UFC_MAX, &Cparametre::m_ufc_max},
    {IDC_UFC_CARACTERISTIQUES_MIN, ReglageSaisi::ufc_caracteristiques_min,
     IDS_CHAMP_UFC_CARACTERISTIQUES_MIN, &Cparametre::m_ufc_caracteristiques_min},
    {IDC_UFC_CARACTERISTIQUES_MAX, ReglageSaisi::ufc_caracteristiques_max,
     IDS_CHAMP_UFC_CARACTERISTIQUES_MAX, &Cparametre::m_ufc_caracteristiques_max},
};

const Saisie* saisie_de_l_edit(int id)
{
    for (const Saisie& s : SAISIES)
        if (s.id_edit == id)
            return &s;
    return nullptr;
}

// A typed integer, read whole: nothing for any other text.
std::optional<int> lit_entier(const CString& texte) { return read_whole_int(texte.view()); }

// The typed value of a field, read whole; nothing when its text is not one
// number (a whole one but for the debris size).
std::optional<double> valeur_tapee(ReglageSaisi champ, const CString& texte)
{
    if (champ == ReglageSaisi::debris) {
        const std::optional<DebrisTape> d = lit_debris(texte);
        return d ? std::optional<double>(d->mm) : std::nullopt;
    }
    const std::optional<int> v = lit_entier(texte);
    return v ? std::optional<double>(*v) : std::nullopt;
}

// The set's value of a field as the field shows it.
CString texte_du_champ(const Cparametre& p, const Saisie& s)
{
    if (s.champ == ReglageSaisi::debris)
        return texte_debris(p.m_diametre_debris);
    return CString::Formatted(u"%d", s.limite ? p.*s.limite : p.m_sensibilite);
}

} // namespace

CReglagesCompteurView::CReglagesCompteurView() : CFormView(IDD_REGLAGES_COMPTEUR) {}

CReglagesCompteurView::~CReglagesCompteurView()
{
    // The field's focus leaving as the widgets go reaches no view.
    QObject::disconnect(m_connexion_dilution);
    // WM_DESTROY: the list (with the dilutions hint 9 added) persists.
    if (m_initialise)
        enregistre_dilutions();
    if (CCompteurDoc* doc = GetDocument(); doc && doc->vue_reglages() == this) {
        doc->attache_vue_reglages(nullptr);
        doc->editeur_compteur_ouvert = nullptr;
        doc->compte_si_editeur_ouvert = nullptr;
    }
}

CCompteurDoc* CReglagesCompteurView::GetDocument() const { return dynamic_cast<CCompteurDoc*>(CView::GetDocument()); }

HoteCompteur& CReglagesCompteurView::hote() const { return GetDocument() ? GetDocument()->hote() : *m_hote; }

const Cparametre* CReglagesCompteurView::parametre_courant() const
{
    CCompteurDoc* doc = GetDocument();
    return doc ? doc->parametre_courant() : nullptr;
}

CEdit* CReglagesCompteurView::edit(int id) const { return item<CEdit>(id); }
CSliderCtrl* CReglagesCompteurView::curseur(int id) const { return item<CSliderCtrl>(id); }
CComboBox* CReglagesCompteurView::combo(int id) const { return item<CComboBox>(id); }

QLineEdit* CReglagesCompteurView::edit_dilution() const
{
    auto* box = qobject_cast<QComboBox*>(control(IDC_LISTE_DILUTIONS));
    return box ? box->lineEdit() : nullptr;
}

void CReglagesCompteurView::Create(QWidget* parent)
{
    CFormView::Create(parent);
    // A typed rate is shown in its own form once the field is left.
    CEditDilution::installe(qobject_cast<QComboBox*>(control(IDC_LISTE_DILUTIONS)));
    m_disposition.installe(widget(), control(IDC_ENREGISTRER_ECHANTILLON), control(IDC_CADRE_RESUME_PARAMETRE));
    installe_filtre_entree();
    connecte_parametres();
    connecte_comptage();
}

// Enter in the form's edits goes to the view (COUNT or SAVE).
void CReglagesCompteurView::installe_filtre_entree()
{
    auto* filtre = new EntreeFormulaire(widget(), this);
    for (int id : {IDC_NUMERO_ECHANTILLON, IDC_COMMENTAIRE_COMPTEUR, IDC_SENSIBILITE, IDC_TAILLE_DEBRIS, IDC_UFC_MIN,
                   IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN, IDC_UFC_CARACTERISTIQUES_MAX})
        if (QWidget* w = control(id))
            w->installEventFilter(filtre);
    if (QLineEdit* e = edit_dilution()) {
        e->installEventFilter(filtre);
        // The typed dilution is judged when the field is left.
        m_connexion_dilution =
            QObject::connect(e, &QLineEdit::editingFinished, widget(), [this] { signale_dilution_saisie(); });
    }
    // The combo box holds the focus for its edit.
    if (QWidget* box = control(IDC_LISTE_DILUTIONS))
        box->installEventFilter(filtre);
}

// The parameter-set side and the sample number.
void CReglagesCompteurView::connecte_parametres()
{
    m_presets.SubclassDlgItem(IDC_LISTE_PRESETS, this);
    if (m_couleurs.SubclassDlgItem(IDC_AFFICHAGE_COULEUR, this) && m_couleurs.widget())
        m_couleurs.widget()->setFixedSize(120, 120);
    on_notify(IDC_LISTE_PRESETS, CBN_SELCHANGE, [this] { sur_selection_preset(); });
    on_notify(IDC_LISTE_PRESETS, CBN_ITEMMOVED, [this] { sur_deplacement_preset(); });
    on_command(IDC_AJOUTER_PARAMETRE, [this] { sur_ajout_parametre(false); });
    on_command(IDC_DUPLIQUER_PARAMETRE, [this] { sur_ajout_parametre(true); });
    on_command(IDC_SUPPRIMER_PARAMETRE, [this] { sur_suppression_parametre(); });
    on_command(IDC_REINITIALISER_PARAMETRES, [this] { sur_reinitialisation_parametres(); });
    // Each "Change" button opens the editor on the page of its own name.
    const std::pair<int, int> onglets[] = {{IDC_CHANGER_ENSEMENCEMENT, PAGE_ENSEMENCEMENT},
                                           {IDC_CHANGER_MILIEU, PAGE_MILIEU},
                                           {IDC_CHANGER_AFFICHAGE, PAGE_AFFICHAGE},
                                           {IDC_CHANGER_COULEUR, PAGE_COULEUR},
                                           {IDC_CHANGER_ECLAIRAGE, PAGE_ECLAIRAGE}};
    for (const auto& [id, onglet] : onglets)
        on_command(id, [this, onglet = onglet] { sur_changer(onglet); });
    on_notify(IDC_NUMERO_ECHANTILLON, EN_CHANGE, [this] { sur_numero_modifie(); });
    on_notify(IDC_NUMERO_ECHANTILLON, EN_KILLFOCUS, [this] { sur_numero_quitte(); });
}

// COUNT, SAVE and the counting parameters.
void CReglagesCompteurView::connecte_comptage()
{
    on_command(IDC_COMPTER, [this] { OnBnClickedCount(); });
    on_command(IDC_ENREGISTRER_ECHANTILLON, [this] { OnBnClickedSave(); });
    on_notify(IDC_SENSIBILITE, EN_CHANGE, [this] { sur_sensibilite(); });
    on_notify(IDC_TAILLE_DEBRIS, EN_CHANGE, [this] { sur_debris(); });
    on_notify(IDC_SENSIBILITE, EN_SETFOCUS, [this] { definit_bouton_defaut(IDC_COMPTER); });
    on_notify(IDC_SENSIBILITE, EN_KILLFOCUS, [this] {
        CCompteurDoc* doc = GetDocument();
        definit_bouton_defaut(doc && doc->image_comptee() ? IDC_ENREGISTRER_ECHANTILLON : IDC_COMPTER);
        juge_champ(IDC_SENSIBILITE);
    });
    for (const Saisie& s : SAISIES)
        if (s.id_edit != IDC_SENSIBILITE)
            on_notify(s.id_edit, EN_KILLFOCUS, [this, id = s.id_edit] { juge_champ(id); });
    on_command(IDC_LIMITES_UFC, [this] { sur_case_limites(); });
    on_notify(IDC_LISTE_DILUTIONS, CBN_EDITCHANGE, [this] { sur_dilution(false); });
    on_notify(IDC_LISTE_DILUTIONS, CBN_SELCHANGE, [this] { sur_dilution(true); });
    for (int id : {IDC_BOUTON_SENSIBILITE_MOINS, IDC_BOUTON_SENSIBILITE_PLUS, IDC_DEBRIS_MOINS, IDC_DEBRIS_PLUS})
        on_command(id, [this, id] { sur_plus_moins(id); });
    for (int id : {IDC_CURSEUR_SENSIBILITE, IDC_CURSEUR_DEBRIS})
        on_notify(id, SLN_POSCHANGED, [this, id] { sur_curseur(id); });
}

void CReglagesCompteurView::OnInitialUpdate()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    m_hote = &doc->hote();
    lie_document(*doc);

    // 2. and 3. Presets, trackbar ranges.
    remplit_liste_parametres();
    regle_curseurs();

    // 5. The current set selected (copy, controls, area, pictures), a
    // recount of a previewed picture.
    doc->choisit_parametre(nullptr);
    recompte_apercu(selectionne_parametre(parametre_courant()));
    if (CCapture_video* camera = hote().reglages().camera())
        camera->suspend_acquisition(1);

    // 6. Dilutions.
    charge_dilutions();

    // 7. Tooltips and the default button.
    montre_bulles_et_titres();
    // Enter records only a count the user has seen.
    definit_bouton_defaut(doc->image_comptee() ? IDC_ENREGISTRER_ECHANTILLON : IDC_COMPTER);
    m_initialise = true;

    // 8. With a robot configured, the document's working-mode command of
    // the mode of the moment (its captions and checks).
    if (hote().reglages().mode_robot() >= ROBOT_HOTE)
        applique_mode_fonctionnement(*doc);
    // 9. The start-up login, once.
    hote().connexion_demarrage();
    // The pane shows the document as it now stands.
    OnUpdate(nullptr, 0, nullptr);
}

void CReglagesCompteurView::regle_curseurs()
{
    const QSignalBlocker a(control(IDC_CURSEUR_SENSIBILITE));
    const QSignalBlocker b(control(IDC_CURSEUR_DEBRIS));
    curseur(IDC_CURSEUR_SENSIBILITE)->SetRange(SENSIBILITE_MIN, SENSIBILITE_MAX);
    curseur(IDC_CURSEUR_DEBRIS)->SetRange(0, 100);
}

void CReglagesCompteurView::applique_mode_fonctionnement(CCompteurDoc& doc)
{
    if (hote().reglages().mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE)
        doc.OnModeSemiAutomatique();
    else if (hote().reglages().mode_fonctionnement() == MODE_AUTONOME)
        doc.OnModeAutonome();
}

// The camera-rate trace; the document knows its form.
void CReglagesCompteurView::lie_document(CCompteurDoc& document)
{
    CCompteurDoc* doc = &document;
    SetTimer(TIMER_DEBIT_CAMERA, PERIODE_DEBIT_CAMERA_MS);
    doc->remet_compte_images_camera();
    doc->attache_vue_reglages(this);
    // While the parameter editor is open, a new picture (and a settled camera
    // frame) is counted at once, so the user sees what the set finds.
    doc->editeur_compteur_ouvert = [] { return ::editeur_compteur_ouvert() != nullptr; };
    doc->compte_si_editeur_ouvert = [this] {
        const EditeurParametresCompteur* editeur = ::editeur_compteur_ouvert();
        if (!editeur || editeur->mode_creation())
            return false;
        compte_et_affiche();
        return true;
    };
}

// The buttons' tooltips; the set list's and the two actions' captions bold.
void CReglagesCompteurView::montre_bulles_et_titres()
{
    const std::pair<int, int> bulles[] = {{IDC_SUPPRIMER_PARAMETRE, IDS_BULLE_SUPPRIMER_PARAMETRE},
                                          {IDC_AJOUTER_PARAMETRE, IDS_BULLE_AJOUTER_PARAMETRE},
                                          {IDC_REINITIALISER_PARAMETRES, IDS_BULLE_REINITIALISER_PARAMETRES},
                                          {IDC_DUPLIQUER_PARAMETRE, IDS_BULLE_DUPLIQUER_PARAMETRE},
                                          {IDC_COMPTER, IDS_BULLE_COMPTER},
                                          {IDC_DEBRIS_PLUS, IDS_BULLE_DEBRIS_PLUS},
                                          {IDC_DEBRIS_MOINS, IDS_BULLE_DEBRIS_MOINS},
                                          {IDC_BOUTON_SENSIBILITE_PLUS, IDS_BULLE_SENSIBILITE_PLUS},
                                          {IDC_BOUTON_SENSIBILITE_MOINS, IDS_BULLE_SENSIBILITE_MOINS}};
    for (const auto& [id, texte] : bulles)
        if (QWidget* w = control(id))
            w->setToolTip(QString::fromStdString(load_string(texte).ToUtf8()));
    for (int id : {IDC_TITRE_PRESETS, IDC_LISTE_PRESETS, IDC_ENREGISTRER_ECHANTILLON, IDC_COMPTER})
        if (QWidget* w = control(id)) {
            QFont police = w->font();
            police.setBold(true);
            w->setFont(police);
        }
}

// The batch count's set (the document already holds it): shown and applied.
void CReglagesCompteurView::selectionne_parametre(int indice)
{
    const Cliste_parametre& liste = hote().parametres();
    if (indice < 0 || indice >= liste.GetCount())
        return;
    m_presets.SetCurSel(indice + 1);
    selectionne_parametre(liste.element(indice));
}

void CReglagesCompteurView::legendes_boutons(int texte_enregistrer, int texte_compter)
{
    SetDlgItemText(IDC_ENREGISTRER_ECHANTILLON, load_string(texte_enregistrer));
    SetDlgItemText(IDC_COMPTER, load_string(texte_compter));
}

void CReglagesCompteurView::affiche_parametres()
{
    const Cparametre* parametre = parametre_courant();
    if (!parametre)
        return;
    m_ecriture_interne = true;
    SetDlgItemInt(IDC_SENSIBILITE, parametre->m_sensibilite);
    SetDlgItemText(IDC_TAILLE_DEBRIS, texte_debris(parametre->m_diametre_debris));
    SetDlgItemInt(IDC_UFC_MIN, parametre->m_ufc_min);
    SetDlgItemInt(IDC_UFC_MAX, parametre->m_ufc_max);
    SetDlgItemInt(IDC_UFC_CARACTERISTIQUES_MIN, parametre->m_ufc_caracteristiques_min);
    SetDlgItemInt(IDC_UFC_CARACTERISTIQUES_MAX, parametre->m_ufc_caracteristiques_max);
    CheckDlgButton(IDC_LIMITES_UFC, parametre->m_limites ? BST_CHECKED : BST_UNCHECKED);
    {
        const QSignalBlocker a(control(IDC_CURSEUR_SENSIBILITE));
        const QSignalBlocker b(control(IDC_CURSEUR_DEBRIS));
        curseur(IDC_CURSEUR_SENSIBILITE)->SetPos(parametre->m_sensibilite);
        curseur(IDC_CURSEUR_DEBRIS)->SetPos(position_debris(parametre->m_diametre_debris));
    }
    m_ecriture_interne = false;
    active_limites();
}

void CReglagesCompteurView::active_limites()
{
    const Cparametre* parametre = parametre_courant();
    const bool actives = parametre && parametre->m_persistant && parametre->m_limites && droit_reglages();
    for (int id : {IDC_TITRE_LIMITES_TOTAL, IDC_TITRE_MINIMUM, IDC_UFC_MIN, IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN,
                   IDC_UFC_CARACTERISTIQUES_MAX, IDC_TITRE_MAXIMUM, IDC_TITRE_LIMITES_CARACTERISTIQUES})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(actives);
}

// ---- the dilution list

void CReglagesCompteurView::charge_dilutions()
{
    CComboBox* liste = combo(IDC_LISTE_DILUTIONS);
    if (!liste)
        return;
    const CReglages_application& reglages = hote().reglages();
    const int nombre = reglages.GetProfileInt(SECTION, u"Nb element dilution", NOMBRE_DILUTIONS_STANDARD);
    const auto lit = [&reglages](const CString& cle, const CString& defaut) {
        return reglages.GetProfileString(SECTION, cle, defaut);
    };
    liste->ResetContent();
    for (const CString& texte : liste_dilutions(nombre, lit, separateur_decimal()))
        liste->AddString(texte);
    liste->SetCurSel(0);
    sur_dilution(true);
}

void CReglagesCompteurView::enregistre_dilutions()
{
    CComboBox* liste = combo(IDC_LISTE_DILUTIONS);
    if (!liste || !m_hote)
        return;
    CReglages_application& reglages = m_hote->reglages();
    // The list is one change of the settings: one write of the file.
    const ProfileBatch lot;
    reglages.WriteProfileInt(SECTION, u"Nb element dilution", liste->GetCount());
    for (int i = 0; i < liste->GetCount(); ++i)
        reglages.WriteProfileString(SECTION, cle_dilution(i), dilution_enregistree(liste->GetLBText(i), separateur_decimal()));
}

void CReglagesCompteurView::selectionne_dilution(const CString& texte)
{
    CComboBox* liste = combo(IDC_LISTE_DILUTIONS);
    if (!liste)
        return;
    int indice = liste->FindStringExact(-1, texte);
    // The working sample's rate is shown; only a rate the field takes as it
    // stands joins the list (one giving no concentration is shown, not offered).
    if (indice < 0 && CFiltre_dilution(separateur_decimal()).normalise(texte) == texte)
        indice = liste->AddString(texte);
    liste->SetCurSel(indice);
    if (indice < 0)
        liste->SetWindowText(texte);
}

void CReglagesCompteurView::sur_dilution(bool selection)
{
    CCompteurDoc* doc = GetDocument();
    CComboBox* liste = combo(IDC_LISTE_DILUTIONS);
    if (!doc || !liste)
        return;
    CString texte;
    if (selection) {
        const int indice = liste->GetCurSel();
        if (indice < 0)
            return;
        texte = liste->GetLBText(indice);
    } else {
        texte = liste->GetWindowText();
    }
    if (texte != m_dilution_signalee)
        m_dilution_signalee.Empty();
    if (selection) {
        m_dilution_avant_saisie.reset();
        doc->definit_dilution(CTauxDilution(texte, false, separateur_decimal()));
    } else {
        // While the typed text is no rate, or one no record holds (a
        // negative one), the rate before the typing holds.
        if (!m_dilution_avant_saisie)
            m_dilution_avant_saisie = doc->echantillon().m_taux_dilution;
        CTauxDilution taux = *m_dilution_avant_saisie;
        if (juge_dilution_saisie(texte, separateur_decimal()) != DilutionSaisie::remplacee)
            CTauxDilution::analyse(texte, false, separateur_decimal(), taux);
        doc->definit_dilution(taux);
    }
    if (doc->image_comptee())
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_DILUTION);
}

void CReglagesCompteurView::signale_dilution_saisie()
{
    CCompteurDoc* doc = GetDocument();
    CComboBox* liste = combo(IDC_LISTE_DILUTIONS);
    if (!doc || !liste || m_juge_dilution)
        return;
    // The box that tells takes the focus from the field: judged once.
    m_juge_dilution = true;
    const auto fin = qScopeGuard([this] { m_juge_dilution = false; });
    // A text that is no rate is told in the field's words; the rate before
    // the typing is kept and shown again.
    const CTauxDilution avant = m_dilution_avant_saisie.value_or(doc->echantillon().m_taux_dilution);
    const DilutionDite dite =
        dit_dilution_saisie(liste->GetWindowText(), separateur_decimal(), m_dilution_signalee, &avant, false);
    m_dilution_avant_saisie.reset();
    if (dite.jugement != DilutionSaisie::refusee)
        return;
    montre_dilution(m_dilution_signalee);
    doc->definit_dilution(dite.taux);
    if (doc->image_comptee())
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_DILUTION);
}

// ---- hints

void CReglagesCompteurView::affiche_identification(bool avec_dilution)
{
    CCompteurDoc* doc = GetDocument();
    const CString numero = numero_sans_marques(doc->numero_echantillon().m_numero_complet);
    const bool change = numero != doc->echantillon().m_numero;
    doc->definit_numero(numero);
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, numero);
    // A new number reads its LIMS settings in the semi-automatic mode; an
    // empty one waits for the user.
    if (change && !numero.IsEmpty() && mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE)
        reglage_depuis_bdd();
    if (numero.IsEmpty())
        if (QWidget* w = control(IDC_NUMERO_ECHANTILLON))
            w->setFocus();
    if (doc->echantillon().m_commentaire.IsEmpty())
        SetDlgItemText(IDC_COMMENTAIRE_COMPTEUR, CString());
    if (avec_dilution)
        selectionne_dilution(doc->echantillon().m_taux_dilution.texte(separateur_decimal()));
}

void CReglagesCompteurView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    debug_output_format(u"CReglagesCompteurView::OnUpdate:lHint: %d\n", static_cast<int>(hint));
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    switch (hint) {
    case 0:
    case HINT_COMPTEUR_IDENTIFICATION: affiche_identification(hint == HINT_COMPTEUR_IDENTIFICATION); break;
    case HINT_COMPTEUR_DILUTION: calcule_resultats(); break;
    case HINT_COMPTEUR_TOUT:
        // A login that lost the settings right closes the open editor.
        if (!droit_reglages())
            if (EditeurParametresCompteur* editeur = editeur_compteur_ouvert())
                editeur->ferme_fenetre();
        applique_droits();
        remplit_liste_parametres();
        break;
    default: break;
    }
}

void CReglagesCompteurView::maj_parametres(NotificationParametre n)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    // A modification concerns only the documents working with that set.
    if (n.nature == MAJ_PARAMETRE_MODIFIE) {
        if (n.indice == doc->indice_parametre())
            sur_modif_param(n.modification);
        return;
    }
    sur_maj_parametre(n);
}

void CReglagesCompteurView::sur_modif_param(int nature)
{
    debug_output_format(u"CReglagesCompteurView::sur_modif_param :code: %d\n", nature);
    CCompteurDoc* doc = GetDocument();
    const Cparametre* parametre = parametre_courant();
    if (!doc || !parametre)
        return;
    doc->copie_parametre(*parametre);
    switch (nature) {
    case MODIF_LIMITES: doc->evalue_limites_ufc(); return;
    case MODIF_VOLUME:
        if (doc->image_comptee())
            calcule_resultats();
        return;
    case MODIF_MARQUAGE:
    case MODIF_COULEURS:
    case MODIF_AFFICHAGE: montre_modif_affichage(nature, *parametre); return;
    case MODIF_DIAMETRE:
    case MODIF_ENSEMENCEMENT: replace_zone_apres_modif(nature == MODIF_ENSEMENCEMENT); break;
    case MODIF_CAMERA:
    case MODIF_MILIEU: reconfigure_apres_modif(nature == MODIF_MILIEU, *parametre); break;
    default: return;
    }
    if (doc->actif())
        recompte_apres_modif(nature == MODIF_DIAMETRE);
}

// Marking, colours or display changed: the form shows them and a preview is
// counted again (not in the automatic chain).
void CReglagesCompteurView::montre_modif_affichage(int nature, const Cparametre& parametre)
{
    CCompteurDoc* doc = GetDocument();
    if (nature == MODIF_MARQUAGE)
        montre_image(IDC_IMAGE_AFFICHAGE, image_affichage(parametre.m_type_marquage));
    if (nature == MODIF_COULEURS) {
        affiche_parametres();
        affiche_couleurs();
        affiche_images();
    }
    if (!doc->actif())
        return;
    EtatRecompte etat;
    etat.occasion = OccasionRecompte::affichage_modifie;
    recompte(etat);
}

// The dish size or the inoculation changed: the counting area is placed
// again; a new inoculation also changes the rights and lighting shown.
void CReglagesCompteurView::replace_zone_apres_modif(bool ensemencement)
{
    CCompteurDoc* doc = GetDocument();
    doc->actualise_echelle_image();
    doc->place_zone_comptage(doc->image_affichee()->largeur(), true, false);
    if (ensemencement) {
        applique_droits();
        applique_eclairage(false);
        affiche_images();
        affiche_couleurs();
    }
}

// The lighting or the medium changed: the camera is set up again.
void CReglagesCompteurView::reconfigure_apres_modif(bool milieu, const Cparametre& parametre)
{
    CCompteurDoc* doc = GetDocument();
    if (doc->image_camera() && !doc->image_affichee()->est_vide())
        doc->configure_camera();
    if (milieu) {
        applique_droits();
        applique_eclairage(false);
        montre_image(IDC_IMAGE_MILIEU, image_milieu(parametre));
        affiche_eclairage();
        affiche_couleurs();
    }
}

// A preview is counted again with the changed set (from the camera once it
// is ready); without one, the picture shows the change.
void CReglagesCompteurView::recompte_apres_modif(bool diametre)
{
    EtatRecompte etat;
    etat.occasion = OccasionRecompte::parametre_modifie;
    etat.diametre_modifie = diametre;
    recompte(etat);
}

// ---- counting parameters typed in the form

void CReglagesCompteurView::sur_sensibilite()
{
    const CString texte = GetDlgItemText(IDC_SENSIBILITE);
    const Cparametre* parametre = parametre_courant();
    const std::optional<int> lu = lit_entier(texte);
    // A text that is not one whole number waits: it is told when the field is left.
    if (!lu || !parametre)
        return;
    // A value out of the range is corrected once the field is left, so the
    // keys typed after it never add to a corrected text.
    int valeur = *lu;
    borne_sensibilite(valeur);
    {
        const QSignalBlocker bloque(control(IDC_CURSEUR_SENSIBILITE));
        curseur(IDC_CURSEUR_SENSIBILITE)->SetPos(valeur);
    }
    // (The form's own writes, such as a refused value shown again, apply nothing.)
    if (m_par_bouton && !m_ecriture_interne)
        applique_champ(IDC_SENSIBILITE);
}

void CReglagesCompteurView::sur_debris()
{
    const Cparametre* parametre = parametre_courant();
    const std::optional<DebrisTape> lu = lit_debris(GetDlgItemText(IDC_TAILLE_DEBRIS));
    // A text that is not one number waits: it is told when the field is left.
    // A size out of the range is corrected once the field is left, so the
    // keys typed after it never add to a corrected text.
    if (!lu || !parametre)
        return;
    {
        const QSignalBlocker bloque(control(IDC_CURSEUR_DEBRIS));
        curseur(IDC_CURSEUR_DEBRIS)->SetPos(position_debris(lu->mm));
    }
    // (The form's own writes, such as a refused value shown again, apply nothing.)
    if (m_par_bouton && !m_ecriture_interne)
        applique_champ(IDC_TAILLE_DEBRIS);
}

void CReglagesCompteurView::sur_plus_moins(int id)
{
    m_par_bouton = true;
    const auto fin = qScopeGuard([this] { m_par_bouton = false; });
    const int sensibilite = curseur(IDC_CURSEUR_SENSIBILITE)->GetPos();
    const int debris = curseur(IDC_CURSEUR_DEBRIS)->GetPos();
    switch (id) {
    case IDC_BOUTON_SENSIBILITE_MOINS:
        if (sensibilite > SENSIBILITE_MIN)
            SetDlgItemInt(IDC_SENSIBILITE, sensibilite - 1);
        break;
    case IDC_BOUTON_SENSIBILITE_PLUS:
        if (sensibilite < SENSIBILITE_MAX)
            SetDlgItemInt(IDC_SENSIBILITE, sensibilite + 1);
        break;
    case IDC_DEBRIS_MOINS:
    case IDC_DEBRIS_PLUS: {
        const int pas = id == IDC_DEBRIS_PLUS ? 1 : -1;
        if (const std::optional<CString> texte = texte_pas_debris(debris, pas)) {
            SetDlgItemText(IDC_TAILLE_DEBRIS, *texte);
            const QSignalBlocker bloque(control(IDC_CURSEUR_DEBRIS));
            curseur(IDC_CURSEUR_DEBRIS)->SetPos(debris + pas);
        }
        break;
    }
    default: break;
    }
}

void CReglagesCompteurView::sur_curseur(int id)
{
    const Cparametre* parametre = parametre_courant();
    if (!parametre)
        return;
    m_par_bouton = true;
    const auto fin = qScopeGuard([this] { m_par_bouton = false; });
    const int position = curseur(id)->GetPos();
    if (id == IDC_CURSEUR_SENSIBILITE) {
        if (position != parametre->m_sensibilite)
            SetDlgItemInt(IDC_SENSIBILITE, position);
        return;
    }
    const float mm = debris_de_position(position);
    if (mm != parametre->m_diametre_debris)
        SetDlgItemText(IDC_TAILLE_DEBRIS, texte_debris(mm));
}

void CReglagesCompteurView::sur_case_limites()
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* parametre = parametre_courant();
    if (!doc || !parametre)
        return;
    // Nothing changed untraced: the box goes back, the user told.
    if (!hote().audit().trace_possible()) {
        CheckDlgButton(IDC_LIMITES_UFC, parametre->m_limites ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    static constexpr int champs[] = {IDC_UFC_MIN, IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN,
                                     IDC_UFC_CARACTERISTIQUES_MAX};
    static constexpr int Cparametre::*valeurs[] = {&Cparametre::m_ufc_min, &Cparametre::m_ufc_max,
                                                    &Cparametre::m_ufc_caracteristiques_min,
                                                    &Cparametre::m_ufc_caracteristiques_max};
    // A field that holds no whole number shows the set's value again and
    // counts as that value.
    std::array<int, 4> tapees{};
    for (size_t i = 0; i < tapees.size(); ++i) {
        const std::optional<int> lu = lit_entier(GetDlgItemText(champs[i]));
        if (!lu) {
            m_ecriture_interne = true;
            SetDlgItemInt(champs[i], parametre->*valeurs[i]);
            m_ecriture_interne = false;
        }
        tapees[i] = lu.value_or(parametre->*valeurs[i]);
    }
    // The switch, the limits it reads, their lines and the set file are one
    // traced change: refused, the box and the fields show the set again.
    const bool coche = IsDlgButtonChecked(IDC_LIMITES_UFC) == BST_CHECKED;
    JeuxCompteur::CaseLimites limites;
    // The form's fields change a set: the right as the store gives it now.
    if (hote().verifie_droit(DroitRequis::reglages))
        limites = hote().jeux().change_limites(contexte_parametres(), parametre, coche, tapees);
    EffetCaseLimites& effet = limites.effet;
    m_ecriture_interne = true;
    if (limites.issue != IssueModification::faite) {
        CheckDlgButton(IDC_LIMITES_UFC, parametre->m_limites ? BST_CHECKED : BST_UNCHECKED);
        for (size_t i = 0; i < tapees.size(); ++i)
            SetDlgItemInt(champs[i], parametre->*valeurs[i]);
        effet = {};
    }
    for (size_t i = 0; i < tapees.size(); ++i)
        if (effet.remis_a_zero[i])
            SetDlgItemInt(champs[i], parametre->*valeurs[i]);
    m_ecriture_interne = false;
    active_limites();
    if (effet.limites) {
        doc->copie_parametre(*parametre);
        doc->evalue_limites_ufc();
    }
}

void CReglagesCompteurView::OnTimer(UINT_PTR id)
{
    if (id == TIMER_DEBIT_CAMERA) {
        if (CCompteurDoc* doc = GetDocument()) {
            debug_output_format(u"Débit caméra: %f trames/s\n", doc->nombre_images_camera() / 100.0);
            doc->remet_compte_images_camera();
        }
        return;
    }
    KillTimer(id);
}

void CReglagesCompteurView::applique_champ(int id)
{
    CCompteurDoc* doc = GetDocument();
    const Cparametre* parametre = parametre_courant();
    const Saisie* s = saisie_de_l_edit(id);
    if (!doc || !parametre || !s)
        return;
    const CString texte = GetDlgItemText(s->id_edit);
    const std::optional<double> valeur = valeur_tapee(s->champ, texte);
    if (!valeur)
        return;
    const bool robot = mode_fonctionnement() == MODE_CHAINE_ROBOT;
    JeuxCompteur::Saisie saisie;
    // The form's fields change a set: the right as the store gives it now.
    if (hote().verifie_droit(DroitRequis::reglages))
        saisie = hote().jeux().saisit(contexte_parametres(), parametre, s->champ, *valeur, robot);
    const EffetSaisie& effet = saisie.effet;
    if (saisie.issue != IssueModification::faite) {
        // Nothing kept without its lines: the field shows the set's value.
        m_ecriture_interne = true;
        SetDlgItemText(s->id_edit, texte_du_champ(*parametre, *s));
        m_ecriture_interne = false;
        return;
    }
    // A value out of the range, or a negative limit, shows the value kept.
    if (s->champ == ReglageSaisi::debris && lit_debris(texte)->corrige)
        SetDlgItemText(s->id_edit, texte_debris_corrige(parametre->m_diametre_debris));
    if (int tapee = static_cast<int>(*valeur); s->champ == ReglageSaisi::sensibilite && borne_sensibilite(tapee))
        SetDlgItemInt(s->id_edit, parametre->m_sensibilite);
    if (effet.remis_a_zero) {
        m_ecriture_interne = true;
        SetDlgItemText(s->id_edit, texte_du_champ(*parametre, *s));
        m_ecriture_interne = false;
    }
    if (effet.limites) {
        doc->copie_parametre(*parametre);
        doc->evalue_limites_ufc();
    }
    if (effet.recompte && doc->image_comptee())
        lance_comptage();
}

bool CReglagesCompteurView::juge_champ(int id)
{
    const Saisie* s = saisie_de_l_edit(id);
    const Cparametre* parametre = parametre_courant();
    if (!s || !parametre || !m_initialise)
        return true;
    const CString texte = GetDlgItemText(id);
    if (valeur_tapee(s->champ, texte)) {
        applique_champ(id);
        return true;
    }
    // The field shows its value again before the box takes the focus, so the
    // box's own focus change finds a number there.
    const CString garde = texte_du_champ(*parametre, *s);
    m_ecriture_interne = true;
    SetDlgItemText(id, garde);
    m_ecriture_interne = false;
    dit_nombre_refuse(s->id_nom, texte, garde, s->champ != ReglageSaisi::debris);
    return false;
}

ContexteParametres CReglagesCompteurView::contexte_parametres()
{
    return {hote().reglages(), hote().audit(), hote().reglages().nom_utilisateur()};
}

int CReglagesCompteurView::mode_fonctionnement() const
{
    const int mode = hote().reglages().mode_fonctionnement();
    return mode == MODE_SANS_ROBOT ? MODE_AUTONOME : mode;
}

bool CReglagesCompteurView::modele_k40() const { return hote().reglages().modele() == u"K40"; }

// ---- layout and input forwarding

void CReglagesCompteurView::OnSize(UINT, int cx, int)
{
    if (!widget() || !control(IDC_ENREGISTRER_ECHANTILLON))
        return;
    m_disposition.ajuste(cx);
    Invalidate();
}

bool CReglagesCompteurView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // The wheel zooms the picture: the image view takes it.
    if (CCompteurDoc* doc = GetDocument())
        for (CView* vue : doc->views())
            if (vue != this && vue->OnMouseWheel(flags, delta, point))
                return true;
    return false;
}
