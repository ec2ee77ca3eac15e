/*
 * Keeps a session's results grid, sample-number field and footnotes in step with its document.
 * OnInitialUpdate attaches the view, prepares the grid, then fills it through the same OnUpdate
 * that later hints reach. A zone hint makes the model work out the change on a copy of the last
 * sample, and montre_zone carries the result to the canvas and to the cells of the current
 * display. A new number goes into the working sample first and only then to the LIMS look-up. The
 * open views share one list, which de_document searches to find the view of a document.
 */
#include "antibio/rapport_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "controls/grille_resultats.h"
#include "model/antibio/changement_zone_rapport.h"
#include "model/antibio/colonnes_resultats_antibio.h"
#include "model/antibio/echantillon_travail_antibio.h"
#include "model/antibio/zones_rapport.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_bacteries.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QDropEvent>
#include <QFont>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The report views of the open inhibition-zone documents.
std::vector<CRapportAntibioView*>& vues_rapport()
{
    // Built at the first call, so it exists before the first view registers. The pointers are not
    // owned: each view adds itself in its constructor and takes itself out in its destructor.
    static std::vector<CRapportAntibioView*> vues;
    return vues;
}

// Length at which the number field warns: a text of 49 characters passes silently, one of 50
// brings the message.
constexpr int LONGUEUR_NUMERO_MAX = 50;

// Ties a footnote's control to the flag bit that shows it; montre_notes and the grey colouring
// both walk the table, so a new footnote needs just a row here.
struct Note {
    int controle;
    unsigned drapeau;
};
constexpr Note k_notes[] = {{IDC_NOTE_ETOILE, NOTE_ETOILE},
                            {IDC_NOTE_EXCLAMATION, NOTE_EXCLAMATION},
                            {IDC_NOTE_CIRCONFLEXE, NOTE_CIRCONFLEXE},
                            {IDC_NOTE_B, NOTE_B}};


// The zone a notification concerns (-1: none, which the handlers ignore).
int zone_de(const CObject* objet)
{
    // Null comes back for a missing hint object and also for one of another type, and both end as
    // -1.
    const NotificationAntibio* n = NotificationAntibio::de(objet);
    return n ? n->zone : -1;
}

} // namespace

CRapportAntibioView::CRapportAntibioView() : CFormView(IDD_RAPPORT_ANTIBIO), m_resultats(*this)
{
    on_notify(IDC_NUMERO_ANTIBIO, EN_CHANGE, [this] { OnChangeNumero(); });
    on_notify(IDC_NUMERO_ANTIBIO, EN_KILLFOCUS, [this] { OnKillFocusNumero(); });
    on_notify(IDC_MODE_AFFICHAGE_ANTIBIO, CBN_SELCHANGE, [this] { OnModeAffichage(); });
    on_command(IDC_REINITIALISER_COLONNES_ANTIBIO, [this] { OnReinitialiserColonnes(); });
    vues_rapport().push_back(this);
}

CRapportAntibioView::~CRapportAntibioView()
{
    // The pointer must leave the list before the view dies, because de_document dereferences each
    // entry it passes.
    std::erase(vues_rapport(), this);
    // Detaches only when the document still points at this view, so that another view attached
    // since then keeps its place.
    if (CAntibioDoc* doc = document(); doc && doc->vue_rapport() == this)
        doc->attache_vue_rapport(nullptr);
    // There is no widget if Create never ran, and then no filter was installed either.
    if (widget())
        widget()->removeEventFilter(m_filtre_depot.get());
}

void CRapportAntibioView::Create(QWidget* parent)
{
    CFormView::Create(parent);
    // The grid takes the height the row of fields and the footnotes leave.
    if (auto* externe = qobject_cast<QVBoxLayout*>(widget()->layout())) {
        // The factors are cleared first so that item 0, the grid layout, gets all the spare height
        // instead of sharing it.
        for (int i = 0; i < externe->count(); ++i)
            externe->setStretch(i, 0);
        externe->setStretch(0, 1);
        if (auto* grille = externe->count() > 0 ? qobject_cast<QGridLayout*>(externe->itemAt(0)->layout()) : nullptr)
            if (CWnd* liste = GetDlgItem(IDC_LISTE_RESULTATS_ANTIBIO); liste && liste->widget()) {
                int ligne = 0, colonne = 0, lignes = 0, colonnes = 0;
                // indexOf gives -1 when the list is not placed directly in this layout; no row is
                // stretched then.
                const int index = grille->indexOf(liste->widget());
                if (index >= 0) {
                    grille->getItemPosition(index, &ligne, &colonne, &lignes, &colonnes);
                    grille->setRowStretch(ligne, 1);
                }
            }
    }
    // The callback captures this view, which is sound because the view owns the filter. Qt
    // delivers drops only to a widget that accepts them, hence setAcceptDrops as well as the
    // filter.
    m_filtre_depot = std::make_unique<FiltreDepotFichiers>([this](const std::vector<CString>& c) { OnDropFiles(c); });
    widget()->setAcceptDrops(true);
    widget()->installEventFilter(m_filtre_depot.get());
}

// Null without a document or with one of another class, so callers test the result before using
// it.
CAntibioDoc* CRapportAntibioView::document() const { return dynamic_cast<CAntibioDoc*>(GetDocument()); }

CRapportAntibioView* CRapportAntibioView::de_document(const CDocument* document)
{
    for (CRapportAntibioView* v : vues_rapport())
        if (v->GetDocument() == document)
            return v;
    return nullptr;
}

void CRapportAntibioView::OnInitialUpdate()
{
    CAntibioDoc* doc = document();
    if (doc)
        doc->attache_vue_rapport(this);
    if (CComboBox* combo = item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO)) {
        combo->ResetContent();
        // The position in the combo is passed on as the display mode by OnModeAffichage, so these
        // strings must stay in the order of the MODE_ values.
        for (int id : {IDS_AFFICHAGE_DETAILS, IDS_AFFICHAGE_ICONES, IDS_AFFICHAGE_MULTILIGNES})
            combo->AddString(load_string(id));
        combo->SetCurSel(MODE_MULTILIGNES);
    }
    // The grid has to be bound to its control and given its mode before the OnUpdate call below
    // writes rows into it. The mode matches the combo's selection made just above.
    m_resultats.SubclassDlgItem(IDC_LISTE_RESULTATS_ANTIBIO, this);
    m_resultats.initialise(MODE_MULTILIGNES);
    if (CWnd* aide = GetDlgItem(IDC_AIDE_DISQUES); aide && aide->widget()) {
        QFont gras(QStringLiteral("Arial"));
        gras.setPixelSize(20);
        gras.setBold(true);
        aide->widget()->setFont(gras);
    }
    // The footnotes in grey.
    for (const Note& n : k_notes)
        if (CWnd* c = GetDlgItem(n.controle); c && c->widget()) {
            QPalette p = c->widget()->palette();
            p.setColor(QPalette::WindowText, QColor(110, 110, 110));
            c->widget()->setPalette(p);
        }
    affiche_notes();
    OnUpdate(nullptr, MAJ_REMPLIT_LISTE, nullptr);
    if (doc)
        doc->hote().ferme_ecran_accueil();
    if (CWnd* b = GetDlgItem(IDC_REINITIALISER_COLONNES_ANTIBIO); b && b->widget())
        b->widget()->setToolTip(to_qt(load_string(IDS_INFOBULLE_COLONNES)));
}

void CRapportAntibioView::ecrit_numero(const CString& numero) { SetDlgItemText(IDC_NUMERO_ANTIBIO, numero); }

void CRapportAntibioView::definit_fabrique_dialogue(FabriqueDialogueEchantillonAntibio fabrique)
{
    m_resultats.m_fabrique_dialogue = std::move(fabrique);
}

void CRapportAntibioView::definit_parametre_depuis_lims(std::function<void(CAntibioDoc&, const CString&)> recherche)
{
    m_parametre_depuis_lims = std::move(recherche);
}

// Asks for the set a sample number names, provided the number is not empty, the LIMS database is
// marked valid and a look-up was supplied. The settings view's look-up reads the number from the
// working sample, so callers store it there beforehand, as both do through change_numero_travail.
void CRapportAntibioView::recherche_lims(const CString& numero)
{
    CAntibioDoc* doc = document();
    if (doc && !numero.IsEmpty() && doc->hote().reglages().bdd_antibio_valide() && m_parametre_depuis_lims)
        m_parametre_depuis_lims(*doc, numero);
}

// The document keeps ownership. A non-null result also proves that document() is not null, which
// the zone handlers rely on.
const CEchantillon_antibio* CRapportAntibioView::dernier() const
{
    const CAntibioDoc* doc = document();
    return doc && !doc->echantillons().empty() ? doc->echantillons().back() : nullptr;
}

// Turns the last sample's index into its grid row: with three samples the table is asked for index
// 2. Gives -1 when there is no sample.
int CRapportAntibioView::ligne_dernier() const
{
    const CAntibioDoc* doc = document();
    if (!doc || doc->echantillons().empty())
        return -1;
    return m_resultats.table().ligne_echantillon(static_cast<long>(doc->echantillons().size()) - 1);
}

// Works in three steps: the number field, the full refill, then the hints that touch single cells.
// MAJ_REMPLIT_LISTE goes through the first two, MAJ_ECHANTILLON_SUIVANT the first alone and
// MAJ_ECHANTILLON_ENREGISTRE the second alone.
void CRapportAntibioView::OnUpdate(CView*, LPARAM hint, CObject* objet)
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    if (hint == MAJ_REMPLIT_LISTE || hint == MAJ_ECHANTILLON_SUIVANT) {
        const CString numero = numero_sans_marques(doc->numero_echantillon().m_numero_complet);
        // The result decides whether the LIMS is asked. A look-up that selects another set can
        // send MAJ_ECHANTILLON_SUIVANT back here; the number is already stored by then, so the
        // look-up does not start again.
        const bool change = change_numero_travail(doc->echantillon_travail(), numero);
        ecrit_numero(numero);
        if (numero.IsEmpty()) {
            if (CWnd* champ = GetDlgItem(IDC_NUMERO_ANTIBIO))
                champ->SetFocus();
        }
        else if (change)
            recherche_lims(numero);
        // The field is emptied only when the working sample holds no comment; otherwise the text
        // on screen stays.
        if (doc->echantillon_travail().m_commentaire.IsEmpty())
            SetDlgItemText(IDC_COMMENTAIRE_ANTIBIO, CString());
    }
    if (hint == MAJ_REMPLIT_LISTE || hint == MAJ_ECHANTILLON_ENREGISTRE)
        m_resultats.remplit(false);

    switch (hint) {
    case MAJ_ZONE_MODIFIEE:
        zone_modifiee(zone_de(objet));
        break;
    case MAJ_ANTIBIOTIQUE_CHANGE:
        antibiotique_change(zone_de(objet));
        break;
    case MAJ_REGLE_PERDUE:
        regle_perdue(zone_de(objet));
        break;
    case MAJ_DISQUES:
        disques_modifies();
        break;
    case MAJ_BACTERIE:
        if (doc->occupe() && dernier() && doc->parametre()) {
            // Used as counted from 1: a value of 3 reads entry 2 of the list, while 0 or a value
            // past the end writes an empty cell.
            const int b = doc->parametre()->m_indice_bacterie;
            const CString nom = b >= 1 && b <= static_cast<int>(liste_bacteries.size())
                                    ? liste_bacteries[static_cast<size_t>(b - 1)]
                                    : CString();
            if (m_resultats.mode_affichage() != MODE_ICONES)
                m_resultats.ecrit_cellule(ligne_dernier(), COL_BACTERIE, nom);
            doc->SetModifiedFlag(true);
        }
        break;
    case MAJ_NORME:
        if (doc->occupe() && dernier()) {
            // In the details display the column is counted from the right-hand end, so it follows
            // the table's width: with 30 columns it is column 25. The other display with text has
            // it at a fixed place.
            const int colonne =
                m_resultats.mode_affichage() == MODE_DETAILS ? m_resultats.table().nombre_colonnes - 5 : COL_NORME;
            if (m_resultats.mode_affichage() != MODE_ICONES)
                m_resultats.ecrit_cellule(ligne_dernier(), colonne, texte_norme(*dernier()));
            doc->SetModifiedFlag(true);
        }
        break;
    case MAJ_DROITS:
        if (CWnd* champ = GetDlgItem(IDC_NUMERO_ANTIBIO))
            champ->EnableWindow(doc->hote().droit_edition());
        break;
    default:
        break;
    }
    // No hint writes a LIMS row: each change of a sample writes its own row
    // once (CAntibioDoc::ecrit_lims_revue), so that a row not written is
    // told once, with one history entry and one trail line.
}

// ---- one zone of the last sample (hints 7, 10, 11, 12)
// The record took the change in its traced edit; the view shows what that
// change gives, worked out on a copy of the record.

void CRapportAntibioView::zone_modifiee(int z)
{
    // The canvas classified the dragged ring itself: its disc keeps that code.
    if (const CEchantillon_antibio* e = dernier()) {
        CEchantillon_antibio copie = *e;
        montre_zone(z, zone_editee_rapport(copie, z), false);
    }
}

void CRapportAntibioView::antibiotique_change(int z)
{
    if (const CEchantillon_antibio* e = dernier()) {
        CEchantillon_antibio copie = *e;
        // The standard of the document's set goes along because the new antibiotic is interpreted
        // under it, not necessarily under the one the sample was recorded with.
        montre_zone(z, change_antibiotique_zone(copie, z, norme_document()));
    }
}

void CRapportAntibioView::regle_perdue(int z)
{
    if (const CEchantillon_antibio* e = dernier()) {
        CEchantillon_antibio copie = *e;
        montre_zone(z, perd_regle_zone(copie, z));
    }
}

std::optional<int> CRapportAntibioView::norme_document() const
{
    const CAntibioDoc* doc = document();
    return doc && doc->parametre() ? std::optional<int>(doc->parametre()->m_norme) : std::nullopt;
}

// What the model gave back of zone z: the canvas's disc (when `canevas`)
// and the cells of the display shown (the icons show no text).
void CRapportAntibioView::montre_zone(int z, const ResultatZoneRapport& r, bool canevas)
{
    // Used without a test: the callers get here only after dernier() returned a sample, which
    // requires a document.
    CAntibioDoc* doc = document();
    // A change the model did not apply leaves canvas, cells and modified flag as they were.
    if (!r.applique)
        return;
    if (canevas && doc->vue_image())
        doc->vue_image()->fenetre().definit_categorie_disque(z, r.categorie);
    if (m_resultats.mode_affichage() == MODE_DETAILS) {
        const int ligne = ligne_dernier();
        for (const CelluleZone& c : r.details)
            m_resultats.ecrit_cellule(ligne, c.colonne, c.texte, c.chiffre);
    }
    else if (m_resultats.mode_affichage() == MODE_MULTILIGNES && !r.multilignes.empty()) {
        // This display gives a zone its own row, whereas the details display puts all the cells on
        // the sample's single row. A negative row means the zone is not shown, and its cells are
        // skipped.
        const int ligne = m_resultats.table().ligne_zone(static_cast<long>(doc->echantillons().size()) - 1, z);
        if (ligne >= 0)
            for (const CelluleZone& c : r.multilignes)
                m_resultats.ecrit_cellule(ligne, c.colonne, c.texte, c.chiffre);
        // Recomputed over all samples, so a footnote this zone no longer needs stays visible if
        // another sample still calls for it.
        affiche_notes();
    }
    doc->SetModifiedFlag(true);
}

void CRapportAntibioView::disques_modifies()
{
    CAntibioDoc* doc = document();
    const CEchantillon_antibio* e = dernier();
    if (!e || !doc->parametre())
        return;
    // The model function reinterprets the sample it is given, so it gets a copy; the record itself
    // is const here.
    CEchantillon_antibio copie = *e;
    // One category per zone, in zone order. All are sent to the canvas because adding or removing
    // a disc can affect more than one zone.
    const std::vector<int> codes =
        reinterprete_zones_disques(copie, doc->parametre()->m_nombre_antibiotiques, doc->parametre()->m_norme,
                                   doc->regles_antibiotiques());
    if (doc->vue_image())
        for (size_t z = 0; z < codes.size(); ++z)
            doc->vue_image()->fenetre().definit_categorie_disque(static_cast<int>(z), codes[z]);
    m_resultats.remplit(false);
    doc->SetModifiedFlag(true);
}

// ---- footnotes, fields, display

void CRapportAntibioView::montre_notes(unsigned notes)
{
    // Sets each control both ways: NOTE_ETOILE | NOTE_B shows those two lines and hides the other
    // two, and 0 hides them all.
    for (const Note& n : k_notes)
        if (CWnd* c = GetDlgItem(n.controle))
            c->ShowWindow((notes & n.drapeau) ? SW_SHOW : SW_HIDE);
}

void CRapportAntibioView::affiche_notes()
{
    // The flags are ORed together, so one sample is enough to keep a footnote. Without a document
    // or samples the value stays 0 and the lines are hidden.
    unsigned notes = 0;
    if (const CAntibioDoc* doc = document())
        for (const auto& e : doc->echantillons())
            notes |= notes_echantillon(*e);
    montre_notes(notes);
}

void CRapportAntibioView::OnChangeNumero()
{
    CAntibioDoc* doc = document();
    auto* champ = GetDlgItem(IDC_NUMERO_ANTIBIO);
    auto* edit = champ ? qobject_cast<QLineEdit*>(champ->widget()) : nullptr;
    if (!doc || !edit)
        return;
    const CString texte = GetDlgItemText(IDC_NUMERO_ANTIBIO);
    // Back under the threshold, the limit returns to Qt's default so that a later paste is not
    // cut.
    if (texte.GetLength() < LONGUEUR_NUMERO_MAX)
        edit->setMaxLength(32767);
    else {
        // The limit stops further typing; a longer pasted text is not cut.
        edit->setMaxLength(std::max(LONGUEUR_NUMERO_MAX, static_cast<int>(edit->text().size())));
        ui_services().message_box(load_string(IDS_LONGUEUR_NUMERO), MB_OK | MB_ICONEXCLAMATION,
                                  IDS_LONGUEUR_NUMERO);
    }
    // The decomposed number follows each keystroke, while the working sample waits for the field
    // to lose focus.
    doc->numero_echantillon().decompose(texte);
}

void CRapportAntibioView::OnKillFocusNumero()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    const CString texte = GetDlgItemText(IDC_NUMERO_ANTIBIO);
    // Looking up on leaving the field avoids a database query for each character typed, and
    // leaving it unchanged asks nothing.
    if (change_numero_travail(doc->echantillon_travail(), texte))
        recherche_lims(texte);
}

void CRapportAntibioView::OnModeAffichage()
{
    CComboBox* combo = item<CComboBox>(IDC_MODE_AFFICHAGE_ANTIBIO);
    // The selection is negative when no entry is chosen, which is not a display mode.
    if (!combo || combo->GetCurSel() < 0)
        return;
    m_resultats.change_mode_affichage(combo->GetCurSel());
}

void CRapportAntibioView::OnReinitialiserColonnes()
{
    // The test on the mode comes first, so the icon display, which has no columns, does not even
    // ask the question.
    if (m_resultats.mode_affichage() != MODE_ICONES &&
        ui_services().message_box(load_string(IDS_CONFIRME_COLONNES_DEFAUT), MB_OKCANCEL | MB_ICONEXCLAMATION,
                                  IDS_CONFIRME_COLONNES_DEFAUT) == IDOK) {
        colonnes_par_defaut_antibio();
        // This grid is updated directly because the propagation below leaves out the active
        // document. Both must follow the reset to defaults, as they apply the shared layout.
        applique_colonnes();
        propage_colonnes_resultats();
    }
    Invalidate();
}

void CRapportAntibioView::applique_colonnes()
{
    if (m_resultats.mode_affichage() != MODE_ICONES)
        m_resultats.applique_colonnes();
}

void CRapportAntibioView::propage_colonnes_resultats()
{
    // Every inhibition-zone document but the active one re-applies the
    // layout (CAntibioDoc::applique_colonnes); none before the application
    // set up its notifications.
    if (NotificationsAntibio* notifications = notifications_antibio())
        notifications->propage_colonnes_resultats();
}

void CRapportAntibioView::OnDropFiles(const std::vector<CString>& chemins)
{
    auto* doc = document();
    if (chemins.empty() || !doc)
        return;
    // Only a session name ending in lower-case "bio" opens.
    const CString chemin = session_deposee(chemins, u"bio");
    // An empty path means nothing dropped qualifies as a session; the drop is then ignored without
    // a message.
    if (chemin.IsEmpty())
        return;
    doc->hote().marque_dossier_documents_propose();
    doc->hote().ouvre_session(chemin);
}
