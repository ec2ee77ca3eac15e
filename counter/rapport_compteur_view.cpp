/*
 * Runs the report pane of a counter document: it fills the results list, shows the review buttons
 * that the user's rights allow, and turns button presses into revisions of the selected samples.
 * Construction binds each control to its handler and registers the view, so that a document can
 * later be matched to its pane. Create must come before the first update, because it builds the
 * widget that the drop filter and the controls rely on. After that, document hints refill the
 * list, while a revision goes from selected rows to sample indices, then through the audit and
 * signature checks, into the session and back to the list.
 */
#include "counter/rapport_compteur_view.h"

#include "counter/compteur_doc.h"
#include "counter/confirmation_signature.h"
#include "counter/image_compteur_view.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_modes.h"
#include "controls/grille_resultats.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// The report views of the open counter documents.
std::vector<CRapportCompteurView*>& vues_rapport()
{
    // Holds plain pointers and owns none of them: the constructor adds a view and the destructor
    // takes it out, so an entry lasts no longer than its view.
    static std::vector<CRapportCompteurView*> vues;
    return vues;
}

// prepare_boutons pairs this array by position with its own array of visibility flags, so a button
// added or moved here needs the same change there.
constexpr int k_boutons_revision[] = {IDC_REVISER, IDC_SIGNER_REVISION, IDC_SIGNER_APPROBATION, IDC_SIGNER_REJET};


int boite(int id, unsigned style) { return ui_services().message_box(load_string(id), style, id); }

} // namespace

CRapportCompteurView::CRapportCompteurView() : CFormView(IDD_RAPPORT_COMPTEUR), m_resultats(*this)
{
    on_command(IDC_REVISER, [this] { OnRevision(); });
    on_command(IDC_SIGNER_REVISION, [this] { OnSignerRevision(); });
    on_command(IDC_SIGNER_APPROBATION, [this] { OnSignerApprobation(); });
    on_command(IDC_SIGNER_REJET, [this] { OnSignerRejet(); });
    on_notify(IDC_MODE_AFFICHAGE, CBN_SELCHANGE, [this] { OnModeAffichage(); });
    on_command(IDC_AGRANDIR_REDUIRE, [this] { OnAgrandirReduire(); });
    on_command(IDC_REINITIALISER_COLONNES, [this] { OnReinitialiserColonnes(); });
    on_command(ID_EXPORTER_PDF, [this] { exporte_session_pdf(); });
    on_command(ID_EXPORTER_EXCEL, [this] { exporte_tableur(); });
    vues_rapport().push_back(this);
}

CRapportCompteurView::~CRapportCompteurView()
{
    std::erase(vues_rapport(), this);
    // The filter's callback captures this view, so it is detached before the members are
    // destroyed. A view that was never given a widget has nothing to detach.
    if (widget())
        widget()->removeEventFilter(m_filtre_depot.get());
}

void CRapportCompteurView::Create(QWidget* parent)
{
    // The base call comes first because the lines below use the widget it makes.
    CFormView::Create(parent);
    m_filtre_depot = std::make_unique<FiltreDepotFichiers>([this](const std::vector<CString>& c) { OnDropFiles(c); });
    widget()->setAcceptDrops(true);
    widget()->installEventFilter(m_filtre_depot.get());
}

CCompteurDoc* CRapportCompteurView::document() const { return dynamic_cast<CCompteurDoc*>(GetDocument()); }

CRapportCompteurView* CRapportCompteurView::de_document(const CDocument* document)
{
    for (CRapportCompteurView* v : vues_rapport())
        if (v->GetDocument() == document)
            return v;
    return nullptr;
}

void CRapportCompteurView::OnInitialUpdate()
{
    if (CComboBox* combo = item<CComboBox>(IDC_MODE_AFFICHAGE)) {
        combo->ResetContent();
        // OnModeAffichage passes the combo's index straight on as the display mode, so the order
        // of these three strings must follow the mode values.
        for (int id : {IDS_AFFICHAGE_DETAILS, IDS_AFFICHAGE_ICONES, IDS_AFFICHAGE_MULTILIGNES})
            combo->AddString(load_string(id));
        combo->SetCurSel(0);
    }
    // The list is attached to its control, then initialised, and only then filled by the update
    // with hint 0.
    m_resultats.SubclassDlgItem(IDC_LISTE_RESULTATS, this);
    m_resultats.initialise(MODE_DETAILS);
    OnUpdate(nullptr, 0, nullptr);
    if (CCompteurDoc* doc = document())
        doc->hote().ferme_ecran_accueil();
    prepare_boutons();
    if (CWnd* b = GetDlgItem(IDC_AGRANDIR_REDUIRE); b && b->widget())
        b->widget()->setToolTip(to_qt(load_string(IDS_INFOBULLE_AGRANDIR)));
    if (CWnd* b = GetDlgItem(IDC_REINITIALISER_COLONNES); b && b->widget())
        b->widget()->setToolTip(to_qt(load_string(IDS_INFOBULLE_COLONNES)));
    // The enlarge button points the way the list would go.
    int image = ICONE_REDUIRE;
    if (widget() && widget()->screen()) {
        const int haut = widget()->mapToGlobal(QPoint(0, 0)).y();
        // On a screen 1080 high whose top is at 0, a view starting at y = 540 or lower on the
        // screen gets ICONE_AGRANDIR; one starting at y = 539 keeps ICONE_REDUIRE.
        if (haut >= widget()->screen()->geometry().height() / 2)
            image = ICONE_AGRANDIR;
    }
    pose_image_bouton(IDC_AGRANDIR_REDUIRE, image);
    pose_image_bouton(IDC_REINITIALISER_COLONNES, ICONE_REINITIALISER_COLONNES);
}

void CRapportCompteurView::pose_image_bouton(int bouton, int image)
{
    CWnd* b = GetDlgItem(bouton);
    auto* outil = b ? qobject_cast<QToolButton*>(b->widget()) : nullptr;
    const auto chemin = resources().picture_path(image);
    if (!outil || !chemin)
        return;
    const QPixmap p(QString::fromStdString(chemin->string()));
    // An image that cannot be loaded gives a null pixmap; the button then keeps the icon it had.
    if (!p.isNull()) {
        outil->setIcon(QIcon(p));
        // Without this the tool button would draw the picture at its own default icon size.
        outil->setIconSize(p.size());
    }
}

void CRapportCompteurView::prepare_boutons()
{
    QFont gras;
    gras.setPixelSize(16);
    gras.setBold(true);
    for (int id : {IDC_AIDE_COMPTAGE_MANUEL, IDC_REVISER, IDC_SIGNER_REVISION, IDC_SIGNER_APPROBATION, IDC_SIGNER_REJET})
        if (CWnd* c = GetDlgItem(id); c && c->widget())
            c->widget()->setFont(gras);
    // The fonts are set even without a document, but visibility depends on the document's host, so
    // the buttons are then left as they were.
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    HoteCompteur& h = doc->hote();
    const BoutonsRevision b =
        boutons_revision_visibles(h.reglages().nb_comptes(), h.niveau_acces(), h.droit_edition(),
                                  h.droit_approbation());
    const bool visibles[] = {b.reviser, b.signer_revision, b.signer_approbation, b.signer_rejet};
    for (size_t i = 0; i < std::size(k_boutons_revision); ++i)
        if (CWnd* c = GetDlgItem(k_boutons_revision[i]))
            c->ShowWindow(visibles[i] ? SW_SHOW : SW_HIDE);
}

void CRapportCompteurView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    // Hint 0 is the general refresh. Other hints, such as a changed dilution, leave the rows as
    // they are.
    if (hint == 0 || hint == HINT_COMPTEUR_ECHANTILLON_AJOUTE)
        m_resultats.remplit(false);
}

void CRapportCompteurView::OnModeAffichage()
{
    CComboBox* combo = item<CComboBox>(IDC_MODE_AFFICHAGE);
    // A negative index means that no entry is selected, which is not a display mode.
    if (!combo || combo->GetCurSel() < 0)
        return;
    m_resultats.change_mode_affichage(combo->GetCurSel());
}

void CRapportCompteurView::passe_en_details() { m_resultats.passe_en_details(item<CComboBox>(IDC_MODE_AFFICHAGE)); }

void CRapportCompteurView::definit_fabrique_dialogue(FabriqueDialogueEchantillon fabrique)
{
    m_resultats.m_fabrique_dialogue = std::move(fabrique);
}

void CRapportCompteurView::definit_agrandir_reduire(std::function<int(CView&)> agrandir_reduire)
{
    m_agrandir_reduire = std::move(agrandir_reduire);
}

void CRapportCompteurView::OnAgrandirReduire()
{
    // Calling an empty std::function throws, so the button does nothing until a toggle has been
    // supplied.
    if (!m_agrandir_reduire)
        return;
    if (const int image = m_agrandir_reduire(*this))
        pose_image_bouton(IDC_AGRANDIR_REDUIRE, image);
}

void CRapportCompteurView::OnReinitialiserColonnes()
{
    if (m_resultats.mode_affichage() == MODE_ICONES)
        return;
    if (boite(IDS_CONFIRME_COLONNES_DEFAUT, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    // With no document to ask, the defaults are those with the concentration option on.
    const CCompteurDoc* doc = document();
    // The shared layout is reset first, since both calls after it make lists re-apply that layout:
    // this view's own, then those of the other documents.
    colonnes_par_defaut(doc ? doc->hote().reglages().option_concentration() : true);
    applique_colonnes();
    propage_colonnes_resultats();
    Invalidate();
}

void CRapportCompteurView::applique_colonnes()
{
    if (m_resultats.mode_affichage() != MODE_ICONES)
        m_resultats.applique_colonnes();
}

void CRapportCompteurView::propage_colonnes_resultats()
{
    // Every counter document but the active one re-applies the layout
    // (CCompteurDoc::applique_colonnes); none before the application set
    // up its notifications.
    if (NotificationsCompteur* notifications = notifications_compteur())
        notifications->propage_colonnes_resultats();
}

void CRapportCompteurView::OnDropFiles(const std::vector<CString>& chemins)
{
    auto* doc = document();
    if (chemins.empty() || !doc)
        return;
    // Only a session name ending in lower-case "sca" opens.
    const CString chemin = session_deposee(chemins, u"sca");
    // An empty result means that no dropped path qualified as a session, and the drop is ignored.
    if (chemin.IsEmpty())
        return;
    doc->hote().marque_dossier_documents_propose();
    doc->hote().ouvre_session(chemin);
}

// Shared by the four workflow buttons; the button id selects the right, the eligibility rule, the
// refusal message and whether a signature is needed. Each check returns before anything is
// changed.
void CRapportCompteurView::revise(int bouton)
{
    CCompteurDoc* doc = document();
    if (!doc)
        return;
    // The buttons stay as the view's first display showed them: the user now
    // logged in may lack the right the button needs, or have lost it in the
    // account store since.
    if (!droit_revision_actuel(bouton, doc->hote()))
        return;
    const std::vector<int> selection = m_resultats.lignes_selectionnees();
    if (selection.empty()) {
        boite(IDS_AUCUN_ECHANTILLON_SELECTIONNE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HoteCompteur& h = doc->hote();
    // The eligible samples first (the refill below makes new rows): a
    // selection with none is refused before any password is asked.
    std::vector<int> echantillons;
    for (int ligne : selection)
        if (const CEchantillon_compteur* e = m_resultats.echantillon_de_ligne(ligne); e && revision_eligible(bouton, *e)) {
            // Several selected rows can belong to one sample, so each index is kept once: rows 4
            // and 5 both leading to sample 2 give a single entry, and the revision is applied to
            // it once.
            const int i = doc->echantillons().indice(e);
            if (std::find(echantillons.begin(), echantillons.end(), i) == echantillons.end())
                echantillons.push_back(i);
        }
    if (echantillons.empty()) {
        boite(message_revision_impossible(bouton), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Told once for the selection, before any password is asked.
    if (!h.audit().trace_possible() || (revision_signee(bouton) && !confirme_signature(h)))
        return;
    bool change = false;
    // The call stands left of the || so that it runs for each sample. With the operands swapped, a
    // first success would short-circuit the rest, and of three samples only the first would be
    // revised.
    for (int i : echantillons)
        change = doc->edition_session().applique_revision(bouton, i, auteur_a(h.reglages().nom_utilisateur(), CHorodatage()),
                                   h.audit()) ||
                 change;
    // When no sample changed, the document is neither marked as modified nor saved.
    if (!change)
        return;
    m_resultats.remplit(false);
    doc->SetModifiedFlag(true);
    // A session without a path has no file to save to, so it just stays marked as modified.
    if (h.reglages().sauvegarde_automatique() && !doc->GetPathName().IsEmpty())
        doc->DoSave(doc->GetPathName(), false);
}

bool CRapportCompteurView::OnMouseWheel(UINT, short delta, CPoint point)
{
    CCompteurDoc* doc = document();
    CImageWnd* canvas = doc && doc->vue_image() ? &doc->vue_image()->canvas() : nullptr;
    // The wheel counts as handled even when there is no picture to zoom.
    if (!canvas || !canvas->widget() || !widget())
        return true;
    // The point goes through screen coordinates because the two widgets have different origins.
    // With this view at (100, 600) and the canvas at (100, 50), point (10, 20) becomes (110, 620)
    // on screen and (10, 570) in the canvas.
    const QPoint ecran = widget()->mapToGlobal(QPoint(point.x, point.y));
    const QPoint local = canvas->widget()->mapFromGlobal(ecran);
    canvas->zoom_molette(delta, CPoint(local.x(), local.y()));
    return true;
}
