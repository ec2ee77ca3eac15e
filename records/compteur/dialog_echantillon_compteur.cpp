/*
 * Shows one counted plate and lets the user correct it on a working copy; the session's record
 * changes only through the session's edit object. charge_echantillon takes the reference, the copy
 * and the pictures; affiche_echantillon then fills the controls, recounts and ends in
 * actualise_comptes, which corrections of the count also reach. Typed fields are judged when left,
 * and again by prend_saisies before navigue moves on. garde_copie compares the copy with the
 * reference, hands it to the session with user and time, and makes the result the new reference.
 * m_remplissage tells the program's own writes to the controls from the user's.
 */
#include "records/compteur/dialog_echantillon_compteur.h"

#include "controls/edit_dilution.h"
#include "counter/canevas_fiche_compteur.h"
#include "counter/liens_flux_doc.h"
#include "counter/resultats_compteur.h"
#include "model/compteur/marque_concentration.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/adaptateurs_moteur/parametre_comptage.h"
#include "model/adaptateurs_moteur/recompte_spirale.h"
#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/edition_fiche_compteur.h"
#include "model/compteur/document_fiche_compteur.h"
#include "model/compteur/flux_recompte.h"
#include "model/compteur/session_compteur.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/revision_compteur.h"
#include "model/camera/capture_video.h"
#include "model/reglages/reglages_application.h"
#include "parameters/compteur/dialog_parametre.h"
#include "parameters/couleurs/cadre_couleur.h"
#include "model/fichiers/export_image_session.h"
#include "platform/core/number_text.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/entree_historique.h"
#include "model/saisie_nombre.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/program_size.h"
#include "platform/ui/qt_convert.h"
#include "records/compagnons/dialog_ajout_comm.h"
#include "records/historique/dialog_histo_modif.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>

namespace {

// Near-white on red marks a class whose count was typed; actualise_comptes gives the default
// colours back once the class is automatic again.
constexpr COLORREF TEXTE_CLASSE_FORCEE = RGB(240, 240, 240);
constexpr COLORREF FOND_CLASSE_FORCEE = RGB(255, 0, 0);
// Side of the plate's frame before any resize. ajuste_colonne also takes it as a floor, so on a
// low screen the scrolling column is not squeezed below the plate's height.
constexpr int COTE_IMAGE_INITIAL = 480;
// The class list's columns at their narrowest: class, count, CFU/mL, Auto/Forced.
constexpr int LARGEURS_COLONNES_CLASSES[] = {140, 60, 90, 60};

// The class list's columns as wide as their titles and texts. As the dialog
// opens, the list takes the width of its columns (nothing cut, no scroll bar
// across); after that it keeps its place in the dialog, and a column grown
// by a recount scrolls across in it.
void ajuste_colonnes_classes(CListCtrl& liste, bool largeur_liste)
{
    auto* arbre = qobject_cast<QTreeWidget*>(liste.widget());
    if (!arbre)
        return;
    // Bounded by both counts, so it also runs on a list whose columns are not all inserted. Each
    // column takes the larger of its floor and its content: the count column stays at 60 for a
    // text 45 wide and grows to 75 for one of 75.
    for (int c = 0; c < arbre->columnCount() && c < static_cast<int>(std::size(LARGEURS_COLONNES_CLASSES)); ++c)
        arbre->setColumnWidth(c, std::max(LARGEURS_COLONNES_CLASSES[c], column_content_width(*arbre, c)));
    if (largeur_liste)
        arbre->setMinimumWidth(width_for_columns(*arbre));
}

// The statuses in which a record may still be corrected. A signed revision is not among them, so
// editable() turns false for it and the fields go grey.
bool statut_modifiable(int statut)
{
    return statut == STATUT_NON_REVISE || statut == STATUT_REVISE || statut == STATUT_REJETE;
}


// A typed count, read whole: nothing for a text that is not one whole
// number of colonies (letters, a decimal sign, a sign minus); one beyond an
// int is held at its bound (and refused as beyond the picture).
std::optional<int> compte_tape(const CString& t)
{
    // A number too large for an int comes back as the int maximum, which the cast below keeps
    // exactly. An unreadable text and a negative number both end as nullopt, so the callers tell
    // them with the same message.
    const std::optional<long long> n = read_whole_integer_held(t.view(), std::numeric_limits<int>::max());
    if (!n || *n < 0)
        return std::nullopt;
    return static_cast<int>(*n);
}

// An empty resource, or bytes Qt cannot decode, give a null image; remplit_classes tests for that
// before it sets an icon.
QImage image_ressource(int id)
{
    const std::vector<unsigned char> octets = resources().picture(id);
    QImage image;
    if (!octets.empty())
        image.loadFromData(octets.data(), static_cast<int>(octets.size()));
    return image;
}

} // namespace

// What the dialog's window tells it: sizes, the wheel, its end.
class FiltreEchantillon final : public QObject {
public:
    explicit FiltreEchantillon(CDialog_echantillon_compteur& d) : m_d(d) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Resize: {
            const QSize s = static_cast<QResizeEvent*>(e)->size();
            m_d.OnSize(s.width(), s.height());
            break;
        }
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(e);
            // The filter sits on the dialog's window, so the event's own position would be
            // relative to that window; the global one is mapped to the canvas instead.
            if (QWidget* canvas = m_d.canvas().widget()) {
                const QPoint p = canvas->mapFromGlobal(w->globalPosition().toPoint());
                m_d.canvas().zoom_molette(w->angleDelta().y(), CPoint(p.x(), p.y()));
            }
            // Consumed with or without a canvas: a wheel turn that came up to the window goes no
            // further. The other events return false and follow their usual path.
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    CDialog_echantillon_compteur& m_d;
};

// The plate stays square: its side is the smaller of the width and the height left once the
// picture's corner and the margins are taken off, and not below zero. A client of 1000 x 700 with
// corner (10, 10) and margins 400 x 60 gives min(590, 630) = 590; from a side of 480 the growth is
// 110.
DispositionEchantillon dispose_echantillon(CSize client, CPoint coin_image, CSize marges, int cote_actuel)
{
    DispositionEchantillon d;
    d.cote = std::max(0, std::min(client.cx - marges.cx - coin_image.x, client.cy - marges.cy - coin_image.y));
    d.croissance = d.cote - cote_actuel;
    return d;
}

// Wires the commands and creates the canvas, but no window and no record exist yet, so the object
// can also serve as the trial that navigue loads a target into. m_fenetre_image refers to what
// m_canevas owns, so m_canevas has to be declared before it in the class.
CDialog_echantillon_compteur::CDialog_echantillon_compteur(CResultats_compteur& liste)
    : CDialog(IDD_ECHANTILLON_COMPTEUR, &liste), m_liste_resultats(liste), m_canevas(cree_canevas_colonies()),
      m_fenetre_image(*m_canevas)
{
    on_command(IDOK, [this] { OnOK(); });
    on_command(IDC_EC_REVISE, [this] { OnRevise(false); });
    on_command(IDC_EC_SIGNE_REVISION, [this] { OnRevise(true); });
    on_command(IDC_EC_SIGNE_APPROBATION, [this] { OnSigne(true); });
    on_command(IDC_EC_SIGNE_REJET, [this] { OnSigne(false); });
    on_notify(IDC_EC_NUMERO, EN_KILLFOCUS, [this] { OnSortieNumero(); });
    // A comment written by the program fires the same notification as a key. The flag lets only
    // typing through, and garde_copie passes the result on to tell the user's own comment from the
    // others.
    on_notify(IDC_EC_COMMENTAIRE, EN_CHANGE, [this] {
        if (!m_remplissage)
            m_commentaire_tape = true;
    });
    on_command(IDC_EC_RESTAURE, [this] { OnRestaure(); });
    on_command(IDC_EC_HISTORIQUE, [this] { OnHistorique(); });
    on_command(IDC_EC_EXPORTE_IMAGE, [this] { OnExporteImage(); });
    on_command(IDC_EC_IMPRIME, [this] { imprime(); });
    on_command(IDC_EC_PDF, [this] { exporte_pdf(); });
    on_command(IDC_EC_FORCE_ZERO, [this] { OnForce(0); });
    on_command(IDC_EC_FORCE_9999, [this] { OnForce(9999); });
    on_command(ID_EC_FORCE_ZERO_SUIVANT, [this] { OnForceSuivant(0); });
    on_command(ID_EC_FORCE_9999_SUIVANT, [this] { OnForceSuivant(9999); });
    on_command(IDC_BOUTON_SENSIBILITE_MOINS, [this] { OnPasSensibilite(-1); });
    on_command(IDC_BOUTON_SENSIBILITE_PLUS, [this] { OnPasSensibilite(1); });
    on_command(IDC_EC_DEBRIS_MOINS, [this] { OnPasDebris(-1); });
    on_command(IDC_EC_DEBRIS_PLUS, [this] { OnPasDebris(1); });
    on_notify(IDC_EC_CURSEUR_SENSIBILITE, SLN_POSCHANGED, [this] { OnCurseurSensibilite(); });
    on_notify(IDC_EC_SENSIBILITE, EN_KILLFOCUS, [this] { OnSortieReglage(IDC_EC_SENSIBILITE); });
    on_notify(IDC_EC_CURSEUR_DEBRIS, SLN_POSCHANGED, [this] { OnCurseurDebris(); });
    on_notify(IDC_EC_DEBRIS, EN_KILLFOCUS, [this] { OnSortieReglage(IDC_EC_DEBRIS); });
    on_notify(IDC_EC_DILUTION, CBN_SELCHANGE, [this] { OnDilution(true); });
    on_notify(IDC_EC_DILUTION, CBN_EDITCHANGE, [this] { OnDilution(false); });
    on_notify(IDC_EC_NOMBRE, EN_KILLFOCUS, [this] { OnSortieNombre(); });
    on_notify(IDC_EC_IMAGE, CMD_MIRE_MODIFIEE, [this] { OnMireModifiee(); });
    on_notify(IDC_EC_IMAGE, CMD_EXCLUSION_FERMEE, [this] { OnExclusion(); });
    on_notify(IDC_EC_IMAGE, CMD_FIN_ACTION, [this] { OnFinAction(); });
    on_notify(IDC_EC_IMAGE, CMD_DOUBLE_CLIC, [this] { OnDoubleClicImage(); });
    on_command(IDC_EC_PARAMETRES, [this] { OnParametres(); });
}

CDialog_echantillon_compteur::~CDialog_echantillon_compteur()
{
    // The field's focus leaving as the widgets go judges nothing.
    QObject::disconnect(m_connexion_dilution);
    // The editors go before the link they call.
    m_dialogue_parametre.reset();
    m_parametre_ferme.reset();
    ferme();
    libere_echantillon();
}

// Asked of the list at each call rather than cached. When the list has no document, the accessors
// built on this one answer null, nullopt, false or an empty name, so their callers need test only
// that answer.
DocumentFicheCompteur* CDialog_echantillon_compteur::document() const { return m_liste_resultats.document_fiche(); }

HoteSession* CDialog_echantillon_compteur::hote() const { return document() ? &document()->hote() : nullptr; }

const CSession_compteur* CDialog_echantillon_compteur::session() const
{
    DocumentFicheCompteur* doc = document();
    return doc ? &doc->session() : nullptr;
}

std::optional<EditionSessionCompteur> CDialog_echantillon_compteur::edition() const
{
    DocumentFicheCompteur* doc = document();
    return doc ? std::optional(doc->edition_session()) : std::nullopt;
}

// The session's record the dialog stands on, found again by index at each call. Null without a
// session or with an index out of range, such as the -1 stored when a record is loaded with no
// session.
const CEchantillon_compteur* CDialog_echantillon_compteur::enregistre() const
{
    const CSession_compteur* s = session();
    return s && m_indice >= 0 && m_indice < s->nombre() ? s->echantillons()[static_cast<size_t>(m_indice)].get()
                                                        : nullptr;
}

bool CDialog_echantillon_compteur::droit_edition() const { return hote() && hote()->droit_edition(); }

bool CDialog_echantillon_compteur::droit_reglages() const { return hote() && hote()->droit_reglages(); }

CString CDialog_echantillon_compteur::utilisateur() const
{
    return hote() ? hote()->reglages().nom_utilisateur() : CString();
}

// Speaks of the record alone: not deleted, and in a status open to correction. The user's right is
// a separate question, put to droit_edition(), so code that needs both must test both.
bool CDialog_echantillon_compteur::editable() const
{
    return m_echantillon && !m_echantillon->m_supprime && statut_modifiable(m_echantillon->m_statut_revision);
}

// ---- loading

// What a Cancel goes back to and the history is told against; the comment
// shown is then not yet the user's.
void CDialog_echantillon_compteur::prend_reference(const CEchantillon_compteur& e)
{
    // A full copy, so later edits of the working copy cannot move the base the differences are
    // measured from.
    m_echantillon_reference = std::make_unique<CEchantillon_compteur>(e);
    m_commentaire_tape = false;
}

// Loads a record without touching a control, so it also works on a dialog that has no window.
// False when the record has no first picture or when a picture it names cannot be read. The
// reference and the copy are already replaced by then, which is why navigue tries a target on
// another object first.
bool CDialog_echantillon_compteur::charge_echantillon(const CEchantillon_compteur& enregistre)
{
    // The reference is the record as it is, taken before anything is read;
    // the dialog then works on its own copy.
    prend_reference(enregistre);
    const CSession_compteur* s = session();
    m_indice = s ? s->echantillons().indice(&enregistre) : -1;
    m_garde = false;
    m_droit_au_chargement = droit_edition();
    // The copy may take the narrower width of the picture as shown; garde_copie puts this one back
    // before the record is written.
    m_largeur_enregistree = enregistre.m_largeur_image;
    m_copie = std::make_unique<CEchantillon_compteur>();
    m_echantillon = m_copie.get();
    copie_de(enregistre);
    const CEchantillon_compteur& e = enregistre;
    m_image_a.reset();
    m_image_b.reset();
    m_image_travail.reset();
    if (e.m_images[0].chemin.IsEmpty()) {
        ui_services().message_box(load_string(IDS_ECHANTILLON_SANS_IMAGE), MB_OK | MB_ICONINFORMATION,
                                  IDS_ECHANTILLON_SANS_IMAGE, load_string(IDS_ATTENTION));
        return false;
    }
    const auto charge = [&e](int index) -> std::unique_ptr<CSimple_image_DIB> {
        // The buffer's size comes from the record, so a zero or negative size gives no picture at
        // all. A read that returns false and one that throws both end as null too, and the single
        // test further down covers the three cases.
        if (e.m_largeur_image <= 0 || e.m_hauteur_image <= 0)
            return nullptr;
        auto image = std::make_unique<CSimple_image_DIB>(e.m_largeur_image, e.m_hauteur_image, 24);
        try {
            if (!e.charge_image(*image, index))
                return nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
        return image;
    };
    m_image_a = charge(0);
    const bool b_presente = !e.m_images[1].chemin.IsEmpty();
    if (b_presente)
        m_image_b = charge(1);
    // A picture of the first 640-wide cameras is shown as its middle
    // square: the copy works at that width, the record keeps its own.
    if (m_image_a && m_image_a->largeur() != m_echantillon->m_largeur_image)
        m_echantillon->m_largeur_image = m_image_a->largeur();
    // A record opens only with every picture it has: a count without
    // picture A would have nothing to count.
    const bool ok = m_image_a && (!b_presente || m_image_b);
    // A separate 24-bit picture of the size of A. recompte hands it to the engine along with A and
    // B, and definit_images_canvas shows it for as long as the count is automatic.
    if (ok)
        m_image_travail = std::make_unique<CSimple_image_DIB>(m_image_a->largeur(), m_image_a->hauteur(), 24);
    return ok;
}

// Drops the reference and the pictures but not the working copy: m_echantillon stays valid until
// charge_echantillon replaces m_copie.
void CDialog_echantillon_compteur::libere_echantillon()
{
    m_echantillon_reference.reset();
    m_image_a.reset();
    m_image_b.reset();
    m_image_travail.reset();
}

// True once an edit made here has reached the session since the record was loaded. Corrections
// that only the working copy holds do not count.
bool CDialog_echantillon_compteur::modifie() const { return m_garde; }

INT_PTR CDialog_echantillon_compteur::DoModal()
{
    const INT_PTR resultat = CDialog::DoModal();
    ferme();
    return resultat;
}

// The flag falls after the first call, so DoModal and the destructor can both call this and the
// callback still hears of the end once per opening.
void CDialog_echantillon_compteur::ferme()
{
    if (m_ouvert && m_sur_ouverture)
        m_sur_ouverture(false);
    m_ouvert = false;
}

// ---- the window

void CDialog_echantillon_compteur::create_window(QWidget* parent)
{
    CDialog::create_window(parent);
    QWidget* w = widget();
    QWidget* cadre = control(IDC_EC_IMAGE);
    QLayout* ancien = w->layout();
    if (!w || !cadre || !ancien)
        return;
    // The plate on the left, every other control in a column on its right,
    // the row of buttons below both (it stays in sight when the rest
    // scrolls on a small screen).
    QLayoutItem* boutons = ancien->count() > 0 ? ancien->takeAt(ancien->count() - 1) : nullptr;
    // Qt refuses to add a layout that still has a parent, so the parent is cleared before the row
    // of buttons goes into the new layout.
    if (boutons && boutons->layout())
        boutons->layout()->setParent(nullptr);
    auto* colonne = new QVBoxLayout;
    // Taking from the front keeps the controls in their order. A widget's item is deleted because
    // addWidget makes a new one; layouts and spacers are handed over, and the column owns them
    // from then on.
    while (QLayoutItem* element = ancien->takeAt(0)) {
        if (QLayout* l = element->layout()) {
            l->setParent(nullptr);
            colonne->addLayout(l);
        } else if (QWidget* x = element->widget()) {
            colonne->addWidget(x);
            delete element;
        } else {
            colonne->addItem(element);
        }
    }
    // A widget accepts a new layout only once its old one is gone. Deleting a layout leaves the
    // widgets it arranged alive.
    delete ancien;
    cadre->setParent(nullptr);
    cadre->setParent(w);
    cadre->setFixedSize(COTE_IMAGE_INITIAL, COTE_IMAGE_INITIAL);
    // The forced count's notice comes and goes with the count: it wraps in
    // the column rather than widen it.
    if (auto* avis = qobject_cast<QLabel*>(control(IDC_EC_COMPTE_FORCE)))
        avis->setWordWrap(true);
    auto* dialogue = new QVBoxLayout(w);
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(cadre, 0, Qt::AlignTop | Qt::AlignLeft);
    // The column scrolls when the screen is not tall enough for it; the
    // plate and the buttons stay in sight (see ajuste_colonne).
    auto* contenu = new QWidget;
    colonne->setContentsMargins(0, 0, 0, 0);
    contenu->setLayout(colonne);
    auto* defilement = new QScrollArea(w);
    // ajuste_colonne finds the scroll area again by this name, so the two must change together.
    defilement->setObjectName(QStringLiteral("colonne"));
    defilement->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, and there is no bar across; ajuste_colonne
    // therefore has to add the width of the vertical bar itself when one is needed.
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement->setWidget(contenu);
    ligne->addWidget(defilement, 1);
    dialogue->addLayout(ligne, 1);
    if (boutons && boutons->layout())
        dialogue->addLayout(boutons->layout());
    else if (boutons)
        dialogue->addItem(boutons);
    // Changing a widget's parent hides it, so the frame has to be shown again.
    cadre->show();
}

// Sets up the controls, then the canvas, then the contents, and measures last, because sizes taken
// before affiche_echantillon would miss its texts. Until then m_taille_client stays zero, which
// makes OnSize ignore early calls and lets actualise_comptes widen the class list to its columns.
bool CDialog_echantillon_compteur::OnInitDialog()
{
    // The controls' notifications while they are set up are not the user's.
    m_remplissage = true;
    m_comptage = std::make_unique<CComptage_colonies>();
    if (auto* c = item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE))
        c->SetRange(SENSIBILITE_MIN, SENSIBILITE_MAX);
    if (auto* c = item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS))
        c->SetRange(1, 100);
    // A typed dilution is judged when its field is left, as when the record
    // is kept.
    if (CEditDilution* edit = CEditDilution::installe(qobject_cast<QComboBox*>(control(IDC_EC_DILUTION))))
        m_connexion_dilution = QObject::connect(edit, &QLineEdit::editingFinished, widget(), [this] {
            if (!m_remplissage)
                prend_dilution_tapee();
        });
    if (auto* combo = item<CComboBox>(IDC_EC_DILUTION)) {
        // The list offers 1, then 1e-1 down to 1e-12. affiche_echantillon writes a rate outside it
        // into the edit part with no item selected.
        combo->AddString(u"1");
        for (int n = 1; n <= 12; ++n)
            combo->AddString(CString::Formatted(u"1e-%d", n));
    }
    // The class list: only the count column is edited, in place.
    m_liste_classes.SubclassDlgItem(IDC_EC_CLASSES, this);
    const int titres[] = {IDS_COLONNE_CLASSE, IDS_COLONNE_NOMBRE, IDS_COLONNE_UFC_ML, IDS_COLONNE_AUTO_FORCE};
    for (int c = 0; c < static_cast<int>(std::size(titres)); ++c)
        m_liste_classes.InsertColumn(c, load_string(titres[c]), LVCFMT_CENTER, LARGEURS_COLONNES_CLASSES[c]);
    for (int c : {0, 2, 3})
        m_liste_classes.SetColumnReadOnly(c);
    if (auto* arbre = qobject_cast<QTreeWidget*>(m_liste_classes.widget())) {
        arbre->setIconSize(QSize(32, 32)), arbre->setMinimumHeight(4 * 36 + 30);
        ajuste_colonnes_classes(m_liste_classes, true);
    }
    m_edition_classe = std::make_unique<CEdit>(control(IDC_EC_EDITION_CLASSE));
    m_liste_classes.SetColumnEditor(
        1, {},
        [this](CWnd** editeur, int rangee, int, CString& texte, DWORD_PTR, CListCtrlEx*, bool accepte) {
            const CString tape = *editeur ? (*editeur)->GetWindowText() : CString();
            // The typed text replaces the cell's only when fin_edition_classe returns true; for an
            // emptied cell it returns false, since the update has already written the new
            // automatic count there.
            const bool garde = fin_edition_classe(rangee, tape, accepte);
            if (garde)
                texte = tape;
            return garde;
        },
        m_edition_classe.get());

    // The canvas over its frame, square.
    QWidget* cadre = control(IDC_EC_IMAGE);
    const int cote = cadre ? std::min(cadre->width(), cadre->height()) : COTE_IMAGE_INITIAL;
    // Only a first picture: affiche_echantillon, called below, sets the pictures again and shows
    // the counted result when the count is automatic.
    if (m_echantillon && m_image_a)
        m_fenetre_image.definit_image(m_image_a.get(), m_echantillon->m_champ_mm, false, false, true, nullptr, nullptr);
    m_fenetre_image.Create(this, IDC_EC_IMAGE, CRect(0, 0, cote, cote));
    if (cadre && m_fenetre_image.widget())
        m_fenetre_image.widget()->setParent(cadre), m_fenetre_image.widget()->show();

    load_accelerators(widget(), TABLE_ACCELERATEURS_ECHANTILLON, *this);
    m_ouvert = true;
    if (m_sur_ouverture)
        m_sur_ouverture(true);
    affiche_echantillon();

    ajuste_colonne();
    // The order matters: the column's minimum is set, the window adjusts to it, and the size
    // reached becomes both the window's minimum and the base OnSize compares with.
    widget()->adjustSize();
    m_taille_initiale = CSize(widget()->width(), widget()->height());
    widget()->setMinimumSize(widget()->size());
    // Its size is the plate's and the column's: a recount or a typed rate
    // changes texts in the column, which wrap or scroll there.
    keep_size_through_content(widget());
    m_taille_client = m_taille_initiale;
    // What surrounds the plate is measured once, at the first size: a frame 480 wide at x = 10 in
    // a window 1000 wide leaves 1000 - 480 - 10 = 510 on its right. OnSize takes these margins off
    // each later size, so that room stays free for the column and the buttons.
    if (cadre) {
        m_coin_image = CPoint(cadre->x(), cadre->y());
        m_marges_image = CSize(m_taille_client.cx - cadre->width() - cadre->x(),
                               m_taille_client.cy - cadre->height() - cadre->y());
    }
    // Installed after the measuring, so the resizes of the set-up above do not reach OnSize
    // through it.
    m_filtre = std::make_unique<FiltreEchantillon>(*this);
    widget()->installEventFilter(m_filtre.get());
    actualise_boutons_revision();
    return true;
}

void CDialog_echantillon_compteur::ajuste_colonne()
{
    QWidget* w = widget();
    auto* defilement = w ? w->findChild<QScrollArea*>(QStringLiteral("colonne")) : nullptr;
    if (!defilement || !defilement->widget() || !w->layout())
        return;
    // As tall as its controls, unless the screen leaves less: what the
    // dialog needs around the column (margins, the buttons) comes first,
    // the plate's side at least.
    const QSize voulue = defilement->widget()->sizeHint();
    // The full size is set first in order to measure: the height the dialog then asks for, less
    // the column's, is what the margins and the buttons need.
    defilement->setMinimumSize(voulue);
    w->layout()->invalidate();
    const int autour = w->layout()->sizeHint().height() - voulue.height();
    // A column wanting 900 with 80 around it on a screen with room for 800 gets min(900, max(480,
    // 720)) = 720. As 720 is less than 900 it will scroll, and the width below gains the scroll
    // bar. A column that fits keeps its own height and width.
    const int hauteur =
        std::min(voulue.height(), std::max(COTE_IMAGE_INITIAL, dialog_room(w).height() - autour));
    const int barre = defilement->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, defilement);
    defilement->setMinimumSize(voulue.width() + (hauteur < voulue.height() ? barre : 0), hauteur);
}

void CDialog_echantillon_compteur::OnSize(int cx, int cy)
{
    // A zero width means OnInitDialog has not measured yet, so corner and margins hold nothing to
    // compute with. A repeat of the current size is dropped too, which spares a redraw.
    if (m_taille_client.cx == 0 || (cx == m_taille_client.cx && cy == m_taille_client.cy))
        return;
    QWidget* cadre = control(IDC_EC_IMAGE);
    if (!cadre)
        return;
    const DispositionEchantillon d =
        dispose_echantillon(CSize(cx, cy), m_coin_image, m_marges_image, cadre->width());
    cadre->setFixedSize(d.cote, d.cote);
    if (m_fenetre_image.widget())
        m_fenetre_image.widget()->setGeometry(0, 0, d.cote, d.cote);
    m_fenetre_image.redessine();
    m_taille_client = CSize(cx, cy);
}

// ---- display

void CDialog_echantillon_compteur::definit_images_canvas()
{
    CEchantillon_compteur& e = *m_echantillon;
    // The choice follows the state of the count at the moment of the call, so code that turns a
    // count from automatic to forced or back must call this again, as montre_compte_force and
    // prend_nombre_tape do.
    if (e.m_compte_automatique) {
        const CReglages_application* r = hote() ? &hote()->reglages() : nullptr;
        // True when the program works alone: no settings at hand, no robot, or a robot in
        // standalone mode. OnFinAction picks its button by the same test.
        const bool normale = !r || r->mode_robot() == ROBOT_ABSENT || r->mode_fonctionnement() == MODE_AUTONOME;
        m_fenetre_image.definit_image(m_image_travail.get(), e.m_champ_mm, true, false, normale, m_image_a.get(),
                                      m_image_b.get());
    } else {
        m_fenetre_image.definit_image(m_image_a.get(), e.m_champ_mm, false, false, true, nullptr, nullptr);
    }
}

// Rebuilds the whole display from the working copy. The order holds the pieces together: the
// excluded zones are built before recompte passes them to the engine, and the class rows exist
// before actualise_comptes writes counts into them. Without a window or a record it does nothing.
void CDialog_echantillon_compteur::affiche_echantillon()
{
    if (!m_echantillon || !widget())
        return;
    CEchantillon_compteur& e = *m_echantillon;
    const Cparametre& p = e.m_parametre;
    m_remplissage = true;
    SetDlgItemText(IDC_EC_PARAMETRE, p.m_nom);
    if (auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE))
        s->SetPos(p.m_sensibilite);
    if (auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS))
        s->SetPos(position_debris(p.m_diametre_debris));
    SetDlgItemText(IDC_EC_DEBRIS, texte_debris(p.m_diametre_debris));
    CheckDlgButton(IDC_EC_LIMITES, p.m_limites ? BST_CHECKED : BST_UNCHECKED);
    // Only the titles keep this state. applique_activation, called at the end, disables the boxes
    // with the values whether limits are set or not, since they are shown here and not edited.
    for (int id : {IDC_TITRE_LIMITES_TOTAL, IDC_TITRE_MINIMUM, IDC_UFC_MIN, IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN,
                   IDC_UFC_CARACTERISTIQUES_MAX, IDC_TITRE_MAXIMUM, IDC_TITRE_LIMITES_CARACTERISTIQUES})
        active(id, p.m_limites != 0);
    for (int id : {IDC_UFC_CARACTERISTIQUES_MIN, IDC_UFC_CARACTERISTIQUES_MAX, IDC_TITRE_LIMITES_CARACTERISTIQUES})
        montre(id, e.m_nombre_classes >= 1);
    SetDlgItemInt(IDC_UFC_MIN, p.m_ufc_min);
    SetDlgItemInt(IDC_UFC_MAX, p.m_ufc_max);
    SetDlgItemInt(IDC_UFC_CARACTERISTIQUES_MIN, p.m_ufc_caracteristiques_min);
    SetDlgItemInt(IDC_UFC_CARACTERISTIQUES_MAX, p.m_ufc_caracteristiques_max);
    if (auto* combo = item<CComboBox>(IDC_EC_DILUTION)) {
        const CString texte = e.m_taux_dilution.texte(separateur_decimal());
        m_dilution_signalee = texte;  // the record's own rate is not told again
        m_dilution_prise = e.m_taux_dilution;
        const int i = combo->FindStringExact(-1, texte);
        if (i >= 0)
            combo->SetCurSel(i);
        else {
            combo->SetCurSel(-1);
            combo->SetWindowText(texte);
        }
    }
    SetDlgItemText(IDC_EC_NUMERO, e.m_numero);
    // The justification belongs to one change of number. Left over from the record before, it
    // would let verifie_numero accept the next change without asking.
    m_commentaire_numero.Empty();

    // The engine and the canvas.
    m_zones_exclues = std::make_unique<CZones_liste_exclusions>(e.m_exclusions);
    if (e.m_compte_automatique && m_image_a)
        recompte();
    definit_images_canvas();
    m_exclusions_copie = std::make_unique<ExclusionsListe>(e.m_exclusions);
    m_fenetre_image.definit_exclusions(m_exclusions_copie.get());
    // The canvas receives addresses inside the working copy. charge_echantillon makes a new copy,
    // so on an open dialog it has to be followed by this method, which sets them again.
    m_fenetre_image.definit_listes(&e.m_colonies_detectees, &e.m_colonies_ajoutees, &e.m_colonies_supprimees);
    m_fenetre_image.definit_droit_edition(editable() && droit_edition());

    // Class names and legend.
    const int n = std::clamp(e.m_nombre_classes, 0, NOMBRE_CLASSES_MAX);
    // Names count from 0, while the record's class arrays and the canvas categories count from 1:
    // m_noms_classes[0] goes with m_ufc_classe[1].
    m_noms_classes.assign(static_cast<size_t>(n), CString());
    for (int i = 0; i < n; ++i) {
        switch (p.m_milieu) {
        case MILIEU_PETRIFILM_ENTERO:
        case MILIEU_PETRIFILM_CC:
            m_noms_classes[static_cast<size_t>(i)] = i == 0 ? load_string(IDS_AVEC_BULLE) : i == 1 ? load_string(IDS_SANS_BULLE) : CString();
            break;
        case MILIEU_PETRIFILM_EC_CC: {
            static const int ids[] = {IDS_E_COLI, IDS_COLIFORME_GAZ, IDS_COLIFORME_SANS_GAZ};
            m_noms_classes[static_cast<size_t>(i)] = i < 3 ? load_string(ids[i]) : CString();
            break;
        }
        case MILIEU_BAIRD_PARKER:
            m_noms_classes[static_cast<size_t>(i)] = i == 0 ? load_string(IDS_AVEC_HALO) : i == 1 ? load_string(IDS_SANS_HALO) : CString();
            break;
        default: {
            // k counts only the classes that are present. With three classes of which the second
            // is absent, i = 1 takes the name of the third: k is 1 when the loop reaches it.
            int k = 0;
            for (const CClasse_couleur& c : p.m_classes)
                if (c.m_presente && k++ == i) {
                    m_noms_classes[static_cast<size_t>(i)] = c.m_nom;
                    break;
                }
            break;
        }
        }
    }
    m_fenetre_image.definit_legende(p);
    for (int i = 1; i <= n; ++i)
        m_fenetre_image.affiche_categorie(i, e.m_automatique_classe[i]);
    m_fenetre_image.definit_mire(e.m_mire);
    remplit_classes();
    // Lowered before the two calls below, which raise and lower the flag themselves. They do not
    // restore an earlier value, so a caller that raised it finds it down after them.
    m_remplissage = false;
    actualise_comptes();
    applique_activation();
    m_fenetre_image.redessine();
}

// Rebuilds the rows from m_noms_classes, so the names must be ready. It sets names and icons only;
// counts, concentrations and the forced colours come from actualise_comptes.
void CDialog_echantillon_compteur::remplit_classes()
{
    const CEchantillon_compteur& e = *m_echantillon;
    const Cparametre& p = e.m_parametre;
    // An open cell edit is ended as not accepted, because its row is about to go;
    // fin_edition_classe then returns at its first test and the copy stays as it was.
    m_liste_classes.EndEdit(false);
    m_liste_classes.DeleteAllItems();
    auto* arbre = qobject_cast<QTreeWidget*>(m_liste_classes.widget());
    // The colours of the present classes, packed without gaps, so that row i finds its colour at
    // index i just as affiche_echantillon found its name.
    std::vector<COLORREF> couleurs;
    for (const CClasse_couleur& c : p.m_classes)
        if (c.m_presente)
            couleurs.push_back(c.m_couleur);
    for (int i = 0; i < static_cast<int>(m_noms_classes.size()); ++i) {
        m_liste_classes.InsertItem(i, m_noms_classes[static_cast<size_t>(i)]);
        QImage image;
        // Zero means no picture from the resources: the icon is then the colour square made below.
        // If neither exists the image stays null and the row goes without an icon.
        int fixe = 0;
        switch (p.m_milieu) {
        case MILIEU_PETRIFILM_ENTERO:
        case MILIEU_PETRIFILM_CC: fixe = i == 0 ? IDB_COLONIES_GAZ : IDB_COLONIES_SIMPLES; break;
        case MILIEU_PETRIFILM_EC_CC:
            if (i == 0)
                image = cree_bitmap_couleur(p.m_classes[0].m_couleur, 32);
            else
                fixe = i == 1 ? IDB_COLONIES_GAZ : IDB_COLONIES_SIMPLES;
            break;
        case MILIEU_BAIRD_PARKER: fixe = i == 0 ? IDB_COLONIES_HALO : IDB_COLONIES_SIMPLES; break;
        default:
            if (i < static_cast<int>(couleurs.size()))
                image = cree_bitmap_couleur(couleurs[static_cast<size_t>(i)], 32);
            break;
        }
        if (fixe)
            image = image_ressource(fixe);
        if (arbre && arbre->topLevelItem(i) && !image.isNull())
            arbre->topLevelItem(i)->setIcon(0, QIcon(QPixmap::fromImage(image)));
    }
}

// An identifier with no control in the window is passed over, here and in montre, so the lists of
// identifiers below need no test of their own.
void CDialog_echantillon_compteur::active(int id, bool actif)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(actif);
}

void CDialog_echantillon_compteur::montre(int id, bool visible)
{
    if (CWnd* w = GetDlgItem(id))
        w->ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

// E says the record may change, R that the user may edit, S that the user may change settings.
// Labels follow E alone, so they stay enabled for a user without the right while the fields beside
// them go grey.
void CDialog_echantillon_compteur::applique_activation()
{
    const CEchantillon_compteur& e = *m_echantillon;
    const bool E = editable(), R = droit_edition(), S = droit_reglages();
    const int type = e.m_parametre.m_milieu;
    const bool sens = (type == 1 || type == 6) && R;
    montre(IDCANCEL, !e.m_supprime);
    for (int id : {IDC_EC_LIBELLE_NUMERO, IDC_EC_LIBELLE_DILUTION, IDC_EC_LIBELLE_NOMBRE, IDC_EC_LIBELLE_UFC,
                   IDC_EC_COMPTE_FORCE, IDC_EC_LIBELLE_PARAMETRE, IDC_EC_LIBELLE_COMMENTAIRE})
        active(id, E);
    for (int id : {IDC_EC_COMMENTAIRE, IDC_EC_NUMERO, IDC_EC_PARAMETRE, IDC_EC_CLASSES, IDC_EC_NOMBRE, IDC_EC_UFC,
                   IDC_EC_DILUTION, IDC_EC_FORCE_ZERO, IDC_EC_FORCE_9999, IDC_EC_PARAMETRES})
        active(id, E && R);
    for (int id : {IDC_EC_IMPRIME, IDC_EC_PDF, IDC_EC_EXPORTE_IMAGE, IDC_EC_LIBELLE_IMPRIME, IDC_EC_LIBELLE_PDF,
                   IDC_EC_LIBELLE_IMAGE})
        montre(id, !e.m_supprime);
    montre(IDC_EC_RESTAURE, e.m_supprime);
    montre(IDC_EC_NOTE_SUPPRIME, e.m_supprime);
    active(IDC_EC_RESTAURE, e.m_supprime && R);
    m_remplissage = true;
    // For the other media, or without the right to edit, the field is emptied, and it is disabled
    // just below. prend_sensibilite_tapee skips a disabled field, so this empty text is not judged
    // as a wrong number.
    SetDlgItemText(IDC_EC_SENSIBILITE, sens ? CString::Formatted(u"%d", e.m_parametre.m_sensibilite) : CString());
    m_remplissage = false;
    for (int id : {IDC_CADRE_SENSIBILITE, IDC_EC_CURSEUR_SENSIBILITE, IDC_BOUTON_SENSIBILITE_MOINS,
                   IDC_BOUTON_SENSIBILITE_PLUS, IDC_EC_SENSIBILITE})
        active(id, E && sens && S);
    for (int id : {IDC_EC_CADRE_DEBRIS, IDC_EC_CURSEUR_DEBRIS, IDC_UNITE_DEBRIS, IDC_EC_DEBRIS, IDC_EC_DEBRIS_MOINS,
                   IDC_EC_DEBRIS_PLUS})
        active(id, E && S && type != MILIEU_RAPID_ENTERO);
    for (int id : {IDC_EC_LIMITES, IDC_UFC_MIN, IDC_UFC_MAX, IDC_UFC_CARACTERISTIQUES_MIN, IDC_UFC_CARACTERISTIQUES_MAX})
        active(id, false);
    actualise_boutons_revision();
    // Has to come after actualise_boutons_revision, which enables IDOK by its own rule and looks
    // neither at the deletion nor at the right to edit when it does so. actualise_comptes repeats
    // this test for the same reason.
    if (e.m_supprime || !R)
        active(IDOK, false);
}

void CDialog_echantillon_compteur::actualise_boutons_revision()
{
    if (!m_echantillon || !widget())
        return;
    const CEchantillon_compteur& e = *m_echantillon;
    // All five are hidden and disabled first, so each early return below leaves a definite state:
    // without a session's host no button shows, and a deleted record offers none of them.
    for (int id : std::initializer_list<int>{IDOK, IDC_EC_REVISE, IDC_EC_SIGNE_REVISION, IDC_EC_SIGNE_APPROBATION, IDC_EC_SIGNE_REJET}) {
        montre(id, false);
        active(id, false);
    }
    HoteSession* h = hote();
    if (!h)
        return;
    const CReglages_application& r = h->reglages();
    // With a robot that is not in standalone mode the record is validated by the single IDOK
    // button, which is enabled until m_valide is set. The review and signature buttons stay
    // hidden, as they were put above.
    if (r.mode_robot() != ROBOT_ABSENT && r.mode_fonctionnement() != MODE_AUTONOME) {
        SetDlgItemText(IDOK, load_string(IDS_BOUTON_VALIDER));
        montre(IDOK, !e.m_supprime);
        active(IDOK, !e.m_valide);
        return;
    }
    if (e.m_supprime)
        return;
    const BoutonsRevision b =
        boutons_revision_visibles(r.nb_comptes(), h->niveau_acces(), h->droit_edition(), h->droit_approbation());
    // Accounts and rights decide which buttons are seen, the status which of those can be pressed.
    // Reviewing needs a status still open to correction; approving or rejecting needs a signed
    // revision, so at most one of the two pairs is enabled at a time.
    const bool revisable = statut_modifiable(e.m_statut_revision);
    const bool signee = e.m_statut_revision == STATUT_REVISION_SIGNEE;
    montre(IDC_EC_REVISE, b.reviser);
    active(IDC_EC_REVISE, b.reviser && revisable);
    montre(IDC_EC_SIGNE_REVISION, b.signer_revision);
    active(IDC_EC_SIGNE_REVISION, b.signer_revision && revisable);
    montre(IDC_EC_SIGNE_APPROBATION, b.signer_approbation);
    active(IDC_EC_SIGNE_APPROBATION, b.signer_approbation && signee);
    montre(IDC_EC_SIGNE_REJET, b.signer_rejet);
    active(IDC_EC_SIGNE_REJET, b.signer_rejet && signee);
}

// ---- counts

// The engine is given the record's sensitivity, debris size and outline at
// every count and reuses by itself what it prepared for the same picture.
void CDialog_echantillon_compteur::recompte()
{
    if (!m_echantillon || !m_image_a || !m_comptage)
        return;
    ui_services().wait_cursor(true);
    DocumentFicheCompteur* doc = document();
    CCapture_video* camera =
        doc && doc->image_camera() && hote() ? hote()->reglages().camera() : nullptr;
    // The adapter lives on this stack and only its address is passed, so it is valid for this one
    // count. Without a camera the engine gets null.
    std::optional<CameraDoc> camera_flux;
    if (camera)
        camera_flux.emplace(*camera);
    const ResultatCalcul resultat =
        recompte_fiche(*m_comptage, *m_echantillon,
                       {m_image_a.get(), m_image_b.get(), m_image_travail.get(), m_zones_exclues.get(),
                        hote() && hote()->reglages().modele() == u"K40"},
                       camera_flux ? &*camera_flux : nullptr);
    ui_services().wait_cursor(false);
    if (!resultat.erreur.IsEmpty())
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {resultat.erreur});
}

// recompte tells its own error and returns nothing, so the picture and the totals are refreshed
// after a failed count as well, from whatever the copy then holds.
void CDialog_echantillon_compteur::recompte_et_affiche()
{
    recompte();
    m_fenetre_image.redessine();
    actualise_comptes();
}

// Brings the figures level with the working copy: manual corrections noted, totals and
// concentrations calculated, limits evaluated, then the fields and the class rows written. It does
// not analyse the picture again; a change of sensitivity, debris size, outline or exclusion needs
// recompte first.
void CDialog_echantillon_compteur::actualise_comptes()
{
    if (!m_echantillon || !widget() || !m_comptage)
        return;
    CEchantillon_compteur& e = *m_echantillon;
    e.note_corrections_manuelles();
    m_remplissage = true;
    SetDlgItemText(IDC_EC_COMMENTAIRE, e.m_commentaire);
    m_remplissage = false;
    SetDlgItemText(IDC_EC_COMPTE_FORCE, e.m_compte_automatique ? CString() : load_string(IDS_COMPTE_FORCE_AUDIT));
    const int n = std::clamp(e.m_nombre_classes, 0, NOMBRE_CLASSES_MAX);
    if (const ResultatCalcul resultat = calcule_resultats_fiche(*m_comptage, e, m_zones_exclues.get());
        !resultat.erreur.IsEmpty())
        message_box(IDS_COMPTAGE_IMPOSSIBLE, MB_OK | MB_ICONEXCLAMATION, {resultat.erreur});
    const CString total = CString::Formatted(u"%d", e.m_nombre_ufc);
    // Compared first, because writing the same text again would still reset the caret and the
    // selection of a field in use.
    if (GetDlgItemText(IDC_EC_NOMBRE) != total)
        SetDlgItemText(IDC_EC_NOMBRE, total);
    e.evalue_limites_ufc();
    actualise_boutons_revision();
    if (e.m_supprime || !droit_edition())
        active(IDOK, false);
    SetDlgItemText(IDC_EC_UFC, texte_concentration(e.m_concentration, current_locale()));
    for (int r = 0; r < n && r < m_liste_classes.GetItemCount(); ++r) {
        const int c = r + 1;
        m_liste_classes.SetItemText(r, 1, CString::Formatted(u"%d", e.m_ufc_classe[c]));
        if (e.m_automatique_classe[c])
            m_liste_classes.SetCellColors(r, 1, m_liste_classes.default_colors().fond,
                                          m_liste_classes.default_colors().texte);
        else
            m_liste_classes.SetCellColors(r, 1, FOND_CLASSE_FORCEE, TEXTE_CLASSE_FORCEE);
        m_liste_classes.SetItemText(r, 2, texte_concentration(e.m_concentration_classe[c], current_locale()));
        m_liste_classes.SetItemText(r, 3, load_string(e.m_automatique_classe[c] ? IDS_COMPTE_AUTOMATIQUE : IDS_COMPTE_FORCE));
    }
    // The client width is 0 only until OnInitDialog has measured the dialog. The list therefore
    // sets its own minimum width while the dialog opens, and only its columns afterwards.
    ajuste_colonnes_classes(m_liste_classes, m_taille_client.cx == 0);
    if (e.m_compte_automatique) {
        m_fenetre_image.definit_totaux(e.m_nombre_ufc, e.m_concentration);
    }
    // The count's colour tells a forced count.
    if (CWnd* nombre = GetDlgItem(IDC_EC_NOMBRE)) {
        if (e.m_compte_automatique) {
            // An empty palette gives the field back the colours it inherits, undoing those of a
            // forced count.
            if (nombre->widget())
                nombre->widget()->setPalette(QPalette());
        } else {
            nombre->SetTextColor(RGB(255, 25, 50));
            nombre->SetBkColor(RGB(245, 228, 156));
        }
    }
}

// A count the record could not hold (more colonies than the picture has
// pixels) would make its session unreadable: refused, the user told.
bool CDialog_echantillon_compteur::compte_recevable(int compte, const CString& tape, int actuel)
{
    // The bound itself is accepted: with a maximum of 230400, a count of 230400 passes and 230401
    // is refused. `actuel` takes no part in the test; it is the value the message says is kept.
    const long long max = compte_max(*m_echantillon);
    if (compte <= max)
        return true;
    message_box(IDS_COMPTE_TAPE_TROP_GRAND, MB_OK | MB_ICONEXCLAMATION,
                {tape, CString::Formatted(u"%lld", max), CString::Formatted(u"%d", actuel)});
    return false;
}

// Forces the total on the working copy. `repartition` is true for the zero and 9999 commands and
// false for a typed total, which OnSortieNombre passes to repartit_compte_force once it is
// accepted. A total refused, or not applied by the model, leaves copy and display as they were.
void CDialog_echantillon_compteur::force_compte(int total, bool repartition)
{
    CEchantillon_compteur& e = *m_echantillon;
    if (!compte_recevable(total, CString::Formatted(u"%d", total), e.m_nombre_ufc))
        return;
    const CEchantillon_compteur::EffetCorrection effet = e.force_total(total, repartition);
    if (!effet.applique)
        return;
    if (effet.devient_force)
        montre_compte_force();
    if (repartition && e.m_nombre_classes < 1) {
        m_remplissage = true;
        SetDlgItemText(IDC_EC_NOMBRE, CString::Formatted(u"%d", total));
        m_remplissage = false;
    }
    actualise_comptes();
}

// A count become forced shows picture A alone, no category marked.
void CDialog_echantillon_compteur::montre_compte_force()
{
    for (int c = 0; c <= NOMBRE_CLASSES_MAX; ++c)
        m_fenetre_image.affiche_categorie(c, false);
    definit_images_canvas();
}

void CDialog_echantillon_compteur::repartit_compte_force()
{
    if (m_echantillon && m_echantillon->repartit_compte_force())
        actualise_comptes();
}

// Applies the count typed for a class and answers whether the cell may keep that text. Row 0 is
// class 1. A number forces the class, an empty text hands it back to automatic counting, and
// anything else is told and refused before the copy is touched.
bool CDialog_echantillon_compteur::fin_edition_classe(int rangee, const CString& texte, bool accepte)
{
    if (!accepte || !m_echantillon || rangee < 0)
        return false;
    CEchantillon_compteur& e = *m_echantillon;
    const int c = rangee + 1;
    if (c > std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX))
        return false;
    // An unchanged text ends here. Without this test, opening a cell and leaving it would force an
    // automatic class at the count it already shows.
    if (texte == m_liste_classes.GetItemText(rangee, 1))
        return true;
    CString t = texte;
    t.Trim();
    // Empty: the class is counted automatically again.
    const std::optional<int> n = t.IsEmpty() ? std::nullopt : compte_tape(t);
    if (!t.IsEmpty() && !n) {
        dit_nombre_refuse(IDS_CHAMP_NOMBRE_COLONIES, t, CString::Formatted(u"%d", e.m_ufc_classe[c]), true);
        return false;
    }
    if (n) {
        if (!compte_recevable(*n, t, e.m_ufc_classe[c]))
            return false;
        // The last automatic class typed makes the total the sum of the
        // classes, which must fit the picture too: tried on a copy.
        CEchantillon_compteur essai(e);
        essai.corrige_classe(c, n);
        if (!compte_recevable(essai.m_nombre_ufc, CString::Formatted(u"%d", essai.m_nombre_ufc), e.m_ufc_classe[c]))
            return false;
    }
    const CEchantillon_compteur::EffetCorrection effet = e.corrige_classe(c, n);
    // Forced: picture A alone; automatic again: the result with A and B.
    if (effet.devient_force || effet.devient_automatique)
        definit_images_canvas();
    // The marks follow the class: taken away when a number was typed, shown again when the cell
    // was emptied.
    m_fenetre_image.affiche_categorie(c, !n);
    if (effet.recompte) {
        recompte_et_affiche();
        definit_images_canvas();
    } else {
        actualise_comptes();
    }
    // An emptied cell is rewritten by the update.
    const bool garde = n.has_value();
    m_fenetre_image.redessine();
    return garde;
}

// A colony added or restored on the canvas counts +1 in its category and a removed one -1. Other
// codes are ignored, and so is any correction while the count is forced. The halo is asked about
// only for an added colony.
void CDialog_echantillon_compteur::OnNotifColonie(const CNotif_colonie& notif)
{
    if (!m_echantillon || !m_echantillon->m_compte_automatique)
        return;
    CEchantillon_compteur& e = *m_echantillon;
    if (notif.code != NOTIF_COLONIE_AJOUTEE && notif.code != NOTIF_COLONIE_RESTAUREE &&
        notif.code != NOTIF_COLONIE_SUPPRIMEE)
        return;
    e.compte_colonie_manuelle(notif.categorie, notif.code == NOTIF_COLONIE_SUPPRIMEE ? -1 : 1, notif.compte,
                              notif.code == NOTIF_COLONIE_AJOUTEE && e.colonie_a_halo(notif.categorie));
    // The comment typed so far goes into the copy first, because actualise_comptes writes the
    // field from the copy and would wipe it otherwise.
    note_commentaire_fiche(e, GetDlgItemText(IDC_EC_COMMENTAIRE));
    actualise_comptes();
}

// ---- handlers of the corrections

void CDialog_echantillon_compteur::OnForce(int total)
{
    if (!m_echantillon)
        return;
    force_compte(total, true);
    // IDOK is enabled only when the record is validated with a robot. The focus then goes to the
    // count and OK becomes the default button, so Enter validates what was just forced.
    if (CWnd* ok = GetDlgItem(IDOK); ok && ok->IsWindowEnabled()) {
        if (CWnd* nombre = GetDlgItem(IDC_EC_NOMBRE))
            nombre->SetFocus();
        SetDefID(IDOK);
    }
}

void CDialog_echantillon_compteur::OnForceSuivant(int total)
{
    if (!m_echantillon || !droit_edition() || !editable())
        return;
    force_compte(total, true);
    // Takes the same path as the navigation key, so the forced count is checked and kept by
    // navigue before the next record comes up. If a check fails there, the dialog stays on this
    // record.
    navigue(VK_DOWN);
}

void CDialog_echantillon_compteur::OnCurseurSensibilite()
{
    auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE);
    // A slider already at the recorded value changes nothing, so a notification that only echoes
    // the copy costs no recount.
    if (m_remplissage || !m_echantillon || !s || s->GetPos() == m_echantillon->m_parametre.m_sensibilite)
        return;
    definit_sensibilite_fiche(*m_echantillon, s->GetPos());
    m_remplissage = true;
    SetDlgItemText(IDC_EC_SENSIBILITE, CString::Formatted(u"%d", s->GetPos()));
    m_remplissage = false;
    // A forced count keeps its number: the new setting is recorded in the copy, and the picture is
    // counted with it only once the count is automatic again.
    if (m_echantillon->m_compte_automatique)
        recompte_et_affiche();
}

void CDialog_echantillon_compteur::OnPasSensibilite(int pas)
{
    auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE);
    if (!m_echantillon || !s)
        return;
    const int v = s->GetPos() + pas;
    // At a bound the button does nothing. The slider is not moved, so neither its notification nor
    // a recount follows.
    if (v < SENSIBILITE_MIN || v > SENSIBILITE_MAX)
        return;
    s->SetPos(v);  // the slider's notification applies it
}

// The sensitivity typed, judged whole when the field is left or the record
// kept: a whole number held to its bounds (the field then shows the bound),
// anything else told, the field showing the record's value again.
bool CDialog_echantillon_compteur::prend_sensibilite_tapee()
{
    CWnd* champ = GetDlgItem(IDC_EC_SENSIBILITE);
    // True means there is nothing to object to: a closed record or a disabled field cannot hold a
    // value the user typed. prend_saisies then goes on to the next field.
    if (!m_echantillon || !editable() || !champ || !champ->IsWindowEnabled())
        return true;
    const int actuelle = m_echantillon->m_parametre.m_sensibilite;
    const CString texte = GetDlgItemText(IDC_EC_SENSIBILITE);
    const CString gardee = CString::Formatted(u"%d", actuelle);
    if (texte == gardee)
        return true;
    const std::optional<long long> lue = read_whole_integer_held(texte.view(), SENSIBILITE_MAX + 1LL);
    if (!lue) {
        m_remplissage = true;
        SetDlgItemText(IDC_EC_SENSIBILITE, gardee);
        m_remplissage = false;
        dit_nombre_refuse(IDS_CHAMP_SENSIBILITE, texte, gardee, true);
        return false;
    }
    // One step past each bound is kept on purpose. With a maximum M, a typed M + 50 is held at M +
    // 1, which borne_sensibilite can still recognise as out of range and bring to M, so the field
    // is rewritten. Held at M directly, it would pass as valid and the field would go on showing M
    // + 50.
    int v = static_cast<int>(std::clamp<long long>(*lue, SENSIBILITE_MIN - 1LL, SENSIBILITE_MAX + 1LL));
    if (borne_sensibilite(v)) {
        m_remplissage = true;
        SetDlgItemText(IDC_EC_SENSIBILITE, CString::Formatted(u"%d", v));
        m_remplissage = false;
    }
    if (v == actuelle)
        return true;
    // The copy takes the value first and the slider moves under the flag, so the slider's handler
    // does not apply it a second time.
    definit_sensibilite_fiche(*m_echantillon, v);
    m_remplissage = true;
    if (auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_SENSIBILITE))
        s->SetPos(v);
    m_remplissage = false;
    if (m_echantillon->m_compte_automatique)
        recompte_et_affiche();
    return true;
}

void CDialog_echantillon_compteur::OnCurseurDebris()
{
    auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS);
    if (m_remplissage || !m_echantillon || !s)
        return;
    const float taille = debris_de_position(s->GetPos());
    // The size is computed from a slider position, so it is compared with a small tolerance; an
    // exact test could take a rounding difference for a change and recount.
    if (std::fabs(taille - m_echantillon->m_parametre.m_diametre_debris) < 1e-6f)
        return;
    definit_debris_fiche(*m_echantillon, taille);
    m_remplissage = true;
    SetDlgItemText(IDC_EC_DEBRIS, texte_debris(taille));
    m_remplissage = false;
    if (m_echantillon->m_compte_automatique)
        recompte_et_affiche();
}

// The next size is built as text and read back, so the value applied is the one the field shows.
// When texte_pas_debris gives no text, the step is not taken and the field stays as it is.
void CDialog_echantillon_compteur::OnPasDebris(int pas)
{
    auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS);
    if (!m_echantillon || !s)
        return;
    const std::optional<CString> texte = texte_pas_debris(s->GetPos(), pas);
    if (!texte)
        return;
    m_remplissage = true;
    SetDlgItemText(IDC_EC_DEBRIS, *texte);
    m_remplissage = false;
    if (const std::optional<DebrisTape> lu = lit_debris(*texte))
        applique_debris(lu->mm);
}

// The debris size typed, judged whole when the field is left or the record
// kept: one number in the desktop's decimal sign or '.', held to its range
// (the field then shows the bound); anything else told, the field showing
// the record's size again.
bool CDialog_echantillon_compteur::prend_debris_tape()
{
    CWnd* champ = GetDlgItem(IDC_EC_DEBRIS);
    if (!m_echantillon || !editable() || !champ || !champ->IsWindowEnabled())
        return true;
    const CString gardee = texte_debris(m_echantillon->m_parametre.m_diametre_debris);
    const CString texte = GetDlgItemText(IDC_EC_DEBRIS);
    // Compared as text, in the form the field was filled with, so digits lost in the display are
    // not taken for a change made by the user.
    if (texte == gardee)
        return true;
    const std::optional<DebrisTape> lu = lit_debris(texte);
    if (!lu) {
        m_remplissage = true;
        SetDlgItemText(IDC_EC_DEBRIS, gardee);
        m_remplissage = false;
        dit_nombre_refuse(IDS_CHAMP_TAILLE_DEBRIS, texte, gardee);
        return false;
    }
    if (lu->corrige) {
        m_remplissage = true;
        SetDlgItemText(IDC_EC_DEBRIS, texte_debris_corrige(lu->mm));
        m_remplissage = false;
    }
    applique_debris(lu->mm);
    return true;
}

void CDialog_echantillon_compteur::applique_debris(float mm)
{
    // A difference of 0.001 or less counts as none: 0.3005 typed over 0.3 changes nothing, while
    // 0.31 is recorded and, if the count is automatic, counted again.
    if (std::fabs(mm - m_echantillon->m_parametre.m_diametre_debris) <= 0.001f)
        return;
    definit_debris_fiche(*m_echantillon, mm);
    m_remplissage = true;
    if (auto* s = item<CSliderCtrl>(IDC_EC_CURSEUR_DEBRIS))
        s->SetPos(position_debris(mm));
    m_remplissage = false;
    if (m_echantillon->m_compte_automatique)
        recompte_et_affiche();
}

void CDialog_echantillon_compteur::OnSortieReglage(int id)
{
    // Not once the dialog ends, nor when the user goes to CANCEL.
    if (m_remplissage || m_jugement || !m_echantillon || ended())
        return;
    if (CWnd* focus = GetFocus(); focus && focus->GetDlgCtrlID() == IDCANCEL)
        return;
    // A message shown during the judgement moves the focus and can bring another field-left
    // notification. The flag makes that nested call return at once, and the rollback lowers it on
    // each way out.
    const QScopedValueRollback<bool> jugement(m_jugement, true);
    if (id == IDC_EC_SENSIBILITE)
        prend_sensibilite_tapee();
    else
        prend_debris_tape();
}

void CDialog_echantillon_compteur::OnDilution(bool selection)
{
    auto* combo = item<CComboBox>(IDC_EC_DILUTION);
    if (m_remplissage || !m_echantillon || !combo)
        return;
    const int i = combo->GetCurSel();
    // A chosen item is read from the list, a typed rate from the edit part. While typing, each
    // unfinished text goes into the copy as well and the concentrations follow it;
    // prend_dilution_tapee judges the text only when it is complete.
    const CString texte = selection && i >= 0 ? combo->GetLBText(i) : combo->GetWindowText();
    definit_dilution_fiche(*m_echantillon, CTauxDilution(texte, false, separateur_decimal()));
    // A rate chosen in the list is whole: the rate a refused text gives back.
    if (selection && i >= 0)
        m_dilution_prise = m_echantillon->m_taux_dilution;
    actualise_comptes();
}

// A typed dilution is judged when the record is kept (OK, REVIEW, another
// record) by the rule of every typed dilution: no rate, or one no record
// holds, is told and the record keeps its previous rate; one without
// concentration is told once and kept ("not computable").
bool CDialog_echantillon_compteur::prend_dilution_tapee()
{
    auto* combo = item<CComboBox>(IDC_EC_DILUTION);
    if (!m_echantillon || !combo || !editable())
        return true;
    const DilutionDite dite =
        dit_dilution_saisie(combo->GetWindowText(), separateur_decimal(), m_dilution_signalee, &m_dilution_prise);
    // OnDilution has already put the rate into the copy, so accepting it only makes it the one a
    // later refusal falls back to.
    if (dite.jugement != DilutionSaisie::refusee) {
        m_dilution_prise = m_echantillon->m_taux_dilution;
        return true;
    }
    // The rate to go back to replaces the refused one in the copy, the field shows its text under
    // the flag, and the concentrations are calculated again. Returning false keeps navigue on this
    // record.
    definit_dilution_fiche(*m_echantillon, dite.taux);
    m_remplissage = true;
    combo->SetWindowText(m_dilution_signalee);
    m_remplissage = false;
    actualise_comptes();
    return false;
}

// The count typed in the total's field, once the field is left.
bool CDialog_echantillon_compteur::prend_nombre_tape()
{
    if (!m_echantillon || !editable())
        return true;
    CEchantillon_compteur& e = *m_echantillon;
    CString t = GetDlgItemText(IDC_EC_NOMBRE);
    t.Trim();
    if (!t.IsEmpty()) {
        // The field showing the count it already had is no correction. Taken as one, it would turn
        // an automatic count into a forced one each time the field is left.
        if (t == CString::Formatted(u"%d", e.m_nombre_ufc))
            return true;
        const CString garde = CString::Formatted(u"%d", e.m_nombre_ufc);
        const std::optional<int> n = compte_tape(t);
        if (n && compte_recevable(*n, t, e.m_nombre_ufc)) {
            force_compte(*n, false);
            return true;
        }
        m_remplissage = true;
        SetDlgItemText(IDC_EC_NOMBRE, garde);
        m_remplissage = false;
        // compte_recevable has already told a count that is too large, so only a text that is no
        // count is told here.
        if (!n)
            dit_nombre_refuse(IDS_CHAMP_NOMBRE_COLONIES, t, garde, true);
        return false;
    }
    // An emptied field asks for automatic counting again. When the model reports no change, the
    // picture needs no new count.
    if (!rend_compte_automatique(e))
        return true;
    // The reverse of montre_compte_force: the categories are marked again, the picture is counted,
    // and the canvas goes back from picture A to the counted result.
    for (int c = 0; c <= NOMBRE_CLASSES_MAX; ++c)
        m_fenetre_image.affiche_categorie(c, true);
    recompte_et_affiche();
    definit_images_canvas();
    return true;
}

// Judges the four typed fields in a fixed order and stops at the first refusal, so the user meets
// one message at a time. Called while another judgement is running it returns false, which holds
// the navigation back.
bool CDialog_echantillon_compteur::prend_saisies()
{
    if (m_jugement)
        return false;
    const QScopedValueRollback<bool> jugement(m_jugement, true);
    return prend_nombre_tape() && prend_sensibilite_tapee() && prend_debris_tape() && prend_dilution_tapee();
}

void CDialog_echantillon_compteur::OnSortieNombre()
{
    // Not once the dialog ends (Cancel put the record back), nor when the
    // user goes to CANCEL: the record goes back as it was.
    if (m_remplissage || m_jugement || !m_echantillon || ended())
        return;
    if (CWnd* focus = GetFocus(); focus && focus->GetDlgCtrlID() == IDCANCEL)
        return;
    const QScopedValueRollback<bool> jugement(m_jugement, true);
    if (prend_nombre_tape())
        repartit_compte_force();
}

void CDialog_echantillon_compteur::OnMireModifiee()
{
    if (!m_echantillon)
        return;
    // The canvas holds the outline as the user left it. The copy has to take it before the
    // recount, because the engine is given the copy's outline.
    redessine_mire(*m_echantillon, m_fenetre_image.mire());
    if (m_echantillon->m_compte_automatique)
        recompte_et_affiche();
}

void CDialog_echantillon_compteur::OnExclusion()
{
    // The canvas edits the exclusions of the working copy in place, so nothing has to be carried
    // over before the recount.
    if (m_echantillon && m_echantillon->m_compte_automatique)
        recompte_et_affiche();
}

// Puts the focus on the button that usually comes next: the review when the program works alone,
// the validation when it works with a robot.
void CDialog_echantillon_compteur::OnFinAction()
{
    const CReglages_application* r = hote() ? &hote()->reglages() : nullptr;
    const bool seul = !r || r->mode_robot() == ROBOT_ABSENT || r->mode_fonctionnement() == MODE_AUTONOME;
    if (CWnd* w = GetDlgItem(seul ? IDC_EC_REVISE : IDOK))
        w->SetFocus();
}

// ---- navigation, cancel, restore

bool CDialog_echantillon_compteur::verifie_numero()
{
    CEchantillon_compteur& r = *m_echantillon;
    const CEchantillon_compteur& c = *m_echantillon_reference;
    // Nothing to justify when the number is the reference's, or when the record was deleted at the
    // time the reference was taken.
    if (r.m_numero == c.m_numero || c.m_supprime)
        return true;
    // A justification already given for this record is used again, so a second attempt to move on
    // after another refusal does not ask for it twice.
    if (m_commentaire_numero.IsEmpty()) {
        const CString titre = format_message(load_string(ID_NUMERO_ECHANTILLON_CHANGE), {c.m_numero, r.m_numero});
        CDialog_ajout_comm saisie(&m_commentaire_numero, &titre);
        saisie.DoModal();
        m_commentaire_numero.Trim();
    }
    if (!m_commentaire_numero.IsEmpty())
        return true;
    // Cancelled, empty or only spaces: the old number goes back into the copy and the field, and
    // false keeps the caller on this record.
    note_numero_fiche(r, c.m_numero);
    SetDlgItemText(IDC_EC_NUMERO, r.m_numero);
    return false;
}

// False means the key is not for the dialog: no record is loaded, or the class list is in use and
// needs the arrows itself. True means handled, even when a check kept the dialog where it was. The
// typed fields are judged, the target is tried, the edits are kept, and only then is the record
// replaced, so a failure at an earlier step leaves this one shown.
bool CDialog_echantillon_compteur::navigue(int touche)
{
    if (!m_echantillon || !m_echantillon_reference)
        return false;
    if (m_liste_classes.IsEditing() || m_liste_classes.has_focus())
        return false;
    CEchantillon_compteur& e = *m_echantillon;
    // The copy's number before the field is read into it; put back when a typed value is refused
    // or when there is no target that can be shown.
    const CString numero = e.m_numero;
    note_numero_fiche(e, GetDlgItemText(IDC_EC_NUMERO));
    note_commentaire_fiche(e, GetDlgItemText(IDC_EC_COMMENTAIRE));
    if (!verifie_numero())
        return true;
    if (!prend_saisies()) {
        note_numero_fiche(e, numero);
        return true;
    }
    const CEchantillon_compteur* suivant = nullptr;
    switch (touche) {
    case VK_UP: suivant = m_liste_resultats.echantillon_precedent(); break;
    case VK_DOWN: suivant = m_liste_resultats.echantillon_suivant(); break;
    case VK_PRIOR: suivant = m_liste_resultats.premier_echantillon(); break;
    case VK_NEXT: suivant = m_liste_resultats.dernier_echantillon(); break;
    default: break;
    }
    // No target for this key, or the target is the record already shown, as at an end of the list.
    // Nothing is kept in the session in that case.
    if (!suivant || suivant == enregistre()) {
        note_numero_fiche(e, numero);
        return true;
    }
    // The next record is loaded aside first: one that cannot be shown
    // leaves the dialog on this one.
    CDialog_echantillon_compteur essai(m_liste_resultats);
    if (!essai.charge_echantillon(*suivant)) {
        note_numero_fiche(e, numero);
        // The list is set back on the record still shown, so that its selection and the dialog
        // agree.
        m_liste_resultats.selectionne_courant(enregistre());
        return true;
    }
    m_liste_classes.EndEdit(true);
    // Edits made while the right was there ask for it as the store gives it
    // now (told when it is gone), never dropped untold.
    if ((droit_edition() || m_droit_au_chargement) && statut_modifiable(e.m_statut_revision) &&
        !m_sans_historique) {
        // Edits that cannot be traced keep the dialog on this record.
        if (!ajoute_historique(false, CString()))
            return true;
        // Leaving a record whose edits were kept, just now or earlier in its stay here, also marks
        // it reviewed. A record that was only looked at passes without this step.
        if (modifie()) {
            // The record reviewed as one traced edit, or the dialog stays.
            if (!edition() || !droit_revision_actuel(BOUTON_REVISER, *hote()) ||
                !edition()->applique_revision(BOUTON_REVISER, m_indice,
                                                 auteur_a(utilisateur(), CHorodatage()), hote()->audit()))
                return true;
            apres_modification();
        }
    }
    libere_echantillon();
    charge_echantillon(*suivant);
    affiche_echantillon();
    // The open editor follows: it edits the new record's set, shown at once.
    if (m_dialogue_parametre) {
        // The editor works on an address inside the working copy. The previous copy went when the
        // new record was loaded, so the editor must be given the new address before it shows
        // anything.
        m_dialogue_parametre->set_parametre(&m_echantillon->m_parametre);
        m_parametre_reference = m_echantillon->m_parametre;
        m_dialogue_parametre->affiche_parametre();
    }
    return true;
}

void CDialog_echantillon_compteur::apres_modification()
{
    m_liste_resultats.apres_modification(false);
    m_liste_resultats.remplit(false);
    // Selected after the refill, so the selection is made among the rows as they now stand.
    m_liste_resultats.selectionne_courant(enregistre());
}

void CDialog_echantillon_compteur::OnAnnule()
{
    // While an exclusion is being drawn, Cancel is passed to the canvas as the Escape character
    // and the dialog stays open; a further Cancel closes it once no drawing is in progress.
    if (m_fenetre_image.dessin_exclusion()) {
        m_fenetre_image.OnChar(0x1B);
        return;
    }
    // What the dialog holds unkept was never the record's: dropped with it.
    EndDialog(IDCANCEL);
}

void CDialog_echantillon_compteur::OnRestaure()
{
    if (!m_echantillon || !m_echantillon->m_supprime || !document() || !session() ||
        !hote()->verifie_droit(DroitRequis::modification))
        return;
    // One moment gives both texts, so the date and the time of the entry cannot fall on either
    // side of midnight.
    const CHorodatage moment;
    if (!edition()->restaure_echantillon(m_indice, {utilisateur(), moment.date_texte(), moment.heure_texte()},
                             hote()->audit()))
        return;
    // Kept with its line: a Cancel after it goes back to the restored record.
    suit_enregistre(true);
    prend_reference(*enregistre());
    SetDlgItemText(IDC_EC_NUMERO, m_echantillon->m_numero);
    apres_modification();
    affiche_echantillon();
}

void CDialog_echantillon_compteur::OnHistorique()
{
    // The object is passed twice: as the source the history is read from and comments are added
    // through, and as the parent window.
    CDialog_histo_modif histo(*this, this);
    histo.DoModal();
}

void CDialog_echantillon_compteur::OnExporteImage()
{
    if (!m_image_a || !hote())
        return;
    // The pictures go out as they were loaded, without the working picture of the count. The
    // second is null for a record that has only one.
    exporte_image_session(*hote(), *m_image_a, m_image_b.get());
}

// ---- history

const std::vector<CEntree_historique>& CDialog_echantillon_compteur::historique_courant() const
{
    // The method returns a reference, so with no record there must still be a list that outlives
    // the call.
    static const std::vector<CEntree_historique> vide;
    return m_echantillon ? m_echantillon->m_historique : vide;
}

int CDialog_echantillon_compteur::nombre_historique_courant() const
{
    return m_echantillon ? m_echantillon->m_nombre_modifications : 0;
}

// With `commentaire` false the whole copy is kept through garde_copie; with it true only `texte`
// becomes an entry. True is also the answer when there is no record or no host, so a caller can
// read false as: the edits could not be written, stay on this record.
bool CDialog_echantillon_compteur::ajoute_historique(bool commentaire, const CString& texte)
{
    if (!m_echantillon || !hote())
        return true;
    if (!commentaire)
        return garde_copie();
    // A comment alone goes to the record's history; the copy's other
    // changes stay the dialog's until it keeps them.
    const std::optional<EditionSessionCompteur> s = edition();
    if (!s || !enregistre() ||
        !s->ajoute_entrees_historique(m_indice, {texte}, clock_service().now(), utilisateur(), hote()->audit()))
        return false;
    m_garde = true;
    suit_enregistre(false);
    return true;
}

// Writes the corrections of the working copy to the session. A copy that does not differ from the
// reference gives true with nothing written. False means the record, the right or the write was
// missing; the copy then still holds the corrections, and the user can try again or cancel.
bool CDialog_echantillon_compteur::garde_copie()
{
    if (!m_echantillon_reference)
        return true;
    // Nothing the model would tell: nothing to keep.
    std::vector<CString> textes =
        modifications_echantillon(*m_echantillon, *m_echantillon_reference, m_noms_classes, m_commentaire_numero);
    ajoute_commentaire_change(textes, m_echantillon_reference->m_commentaire, m_echantillon->m_commentaire,
                              m_commentaire_tape);
    // The texts serve here only to learn whether anything changed. They are not passed on:
    // garde_copie_fiche gets the copy itself with the class names, the justification and the
    // typed-comment flag.
    if (textes.empty())
        return true;
    // The right as the account store holds it now: refused and told, the
    // edits stay the dialog's.
    const std::optional<EditionSessionCompteur> s = edition();
    if (!s || !enregistre() || !hote()->verifie_droit(DroitRequis::modification))
        return false;
    // The picture's cut for the display is the dialog's, never the record's.
    CEchantillon_compteur gardee(*m_echantillon);
    // For a record 640 wide shown as a middle square of 480, the copy says 480 and the record
    // written gets its 640 back.
    gardee.m_largeur_image = m_largeur_enregistree;
    if (!s->garde_copie_fiche(m_indice, gardee, m_noms_classes, m_commentaire_numero, m_commentaire_tape,
                           clock_service().now(), utilisateur(), hote()->audit()))
        return false;
    m_garde = true;
    // The copy is read back from the session before the reference is taken, so both start from the
    // record as it was written, history included.
    suit_enregistre(true);
    // What is kept is the new reference: a Cancel goes back to it and the
    // next entries are told against it.
    prend_reference(*enregistre());
    return true;
}

// Assigns into the existing object, so the addresses of its members held by the canvas stay valid,
// unlike after charge_echantillon, which makes a new one.
void CDialog_echantillon_compteur::copie_de(const CEchantillon_compteur& enregistre)
{
    // The polygons too are the copy's own values: the canvas edits them in
    // place.
    *m_echantillon = enregistre;
}

// With `tout` the copy becomes the record again, except for its display width. Without it only the
// history and its count are brought over, into the copy and the reference alike, so the two still
// differ by the user's unkept corrections and by nothing else.
void CDialog_echantillon_compteur::suit_enregistre(bool tout)
{
    const CEchantillon_compteur* r = enregistre();
    if (!r || !m_echantillon)
        return;
    if (tout) {
        const int largeur = m_echantillon->m_largeur_image;
        copie_de(*r);
        m_echantillon->m_largeur_image = largeur;
        return;
    }
    for (CEchantillon_compteur* e : {m_echantillon, m_echantillon_reference.get()})
        if (e) {
            e->m_historique = r->m_historique;
            e->m_nombre_modifications = r->m_nombre_modifications;
        }
}
