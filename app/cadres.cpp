#include "app/cadres.h"

#include "antibio/reglages_antibio_view.h"
#include "platform/ui/screen.h"

#include "app/zent_app.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char16_t* SECTION_COMPTEUR = u"ColonyCounter";
constexpr const char16_t* SECTION_ANTIBIO = u"Antibio";
constexpr int TAILLE_IMAGE_ANTIBIO = 517;
constexpr int LARGEUR_MIN_VOLET = 40;
// The results list's header and a few rows.
constexpr int HAUTEUR_MIN_LISTE = 160;

int profil(const char16_t* section, const char16_t* cle, int defaut)
{
    CZentApp* app = zent_app();
    return app ? app->GetProfileInt(section, cle, defaut) : defaut;
}

} // namespace

int hauteur_rangee_haute(int hauteur_ecran)
{
    return hauteur_ecran >= 1024 ? hauteur_ecran * 70 / 100 : hauteur_ecran * 65 / 100;
}

// ---- CMySplitterWnd ----

// Watches the splitter bars for a double-click.
class DoubleClicBarre final : public QObject {
public:
    DoubleClicBarre(CMySplitterWnd* splitter, QObject* parent) : QObject(parent), m_splitter(splitter) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_splitter->OnLButtonDblClk();
            return true;
        }
        return QObject::eventFilter(objet, e);
    }

private:
    CMySplitterWnd* m_splitter;
};

CMySplitterWnd::CMySplitterWnd() = default;

void CMySplitterWnd::installe_double_clic()
{
    auto* vertical = qobject_cast<QSplitter*>(widget());
    if (!vertical)
        return;
    auto* filtre = new DoubleClicBarre(this, vertical);
    for (int i = 1; i < vertical->count(); ++i)
        vertical->handle(i)->installEventFilter(filtre);
}

int CMySplitterWnd::OnLButtonDblClk()
{
    if (GetRowCount() != 2)
        return 0;
    int actuelle = 0, minimale = 0;
    GetRowInfo(0, actuelle, minimale);
    const int h = hauteur_ecran ? hauteur_ecran() : primary_screen_height();
    int nouvelle;
    int icone;
    if (actuelle < h / 2) {
        nouvelle = hauteur_rangee_haute(h);
        icone = ICONE_AGRANDIR;
    } else {
        nouvelle = h * 10 / 100;
        icone = ICONE_REDUIRE;
    }
    // The user's choice: the frame's first sizes no longer hold.
    if (changed_by_user)
        changed_by_user();
    note_sized_by_user();
    SetRowInfo(0, nouvelle, 0);
    RecalcLayout();
    return icone;
}

// ---- CCadreSession ----

// Resizes of the frame's client reach the frame once its splitter shows.
class EcouteTaille final : public QObject {
public:
    EcouteTaille(CCadreSession* cadre, QObject* parent) : QObject(parent), m_cadre(cadre) {}

protected:
    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::Show && !m_maximise) {
            // A session frame opens maximised in the main window.
            if (auto* fenetre = qobject_cast<QMdiSubWindow*>(m_cadre->client()->parentWidget())) {
                m_maximise = true;
                // Restored, it keeps the main window's client size it opened
                // at, and never shrinks below what shows its caption and
                // its three panes.
                if (QMdiArea* zone = fenetre->mdiArea())
                    fenetre->setGeometry(QRect(QPoint(0, 0), zone->viewport()->size()));
                fenetre->setMinimumSize(LARGEUR_MIN_CADRE, HAUTEUR_MIN_CADRE);
                fenetre->showMaximized();
            }
        }
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            m_cadre->taille_changee();
        return QObject::eventFilter(objet, e);
    }

private:
    CCadreSession* m_cadre;
    bool m_maximise = false;
};

CCadreSession::CCadreSession(ModeleMode modele, std::function<int()> hauteur_ecran)
    : m_modele(std::move(modele)), m_hauteur_ecran(std::move(hauteur_ecran))
{
    m_ecoute = new EcouteTaille(this, client());
    client()->installEventFilter(m_ecoute);
}

// The client's window may outlive the frame a moment (it is let go with
// the MDI window): it no longer tells this frame of its sizes.
CCadreSession::~CCadreSession() { delete m_ecoute.data(); }

int CCadreSession::hauteur_ecran() const { return m_hauteur_ecran ? m_hauteur_ecran() : primary_screen_height(); }

CView* CCadreSession::vue_image() const
{
    return m_interne ? dynamic_cast<CView*>(m_interne->GetPane(0, 0)) : nullptr;
}

void CCadreSession::taille_changee()
{
    if (!m_externe || !m_externe->widget() || !m_externe->widget()->isVisible())
        return;
    OnSize(client()->width(), client()->height());
}

bool CCadreSession::OnMDIActivate(bool active)
{
    CView* image = vue_image();
    CDocument* document = image ? image->GetDocument() : nullptr;
    if (!document)
        return false;
    // The null camera has no live frame to resume or suspend.
    if (m_modele.sur_activation)
        m_modele.sur_activation(*document, active);
    return true;
}

// ---- CMainCompteurFrame ----

bool CMainCompteurFrame::OnCreateClient(CDocTemplate& tmpl, CDocument* document)
{
    m_premiere_mise_en_page = true;
    auto externe = std::make_unique<CMySplitterWnd>();
    auto interne = std::make_unique<CMySplitterWnd>();
    externe->hauteur_ecran = m_hauteur_ecran;
    interne->hauteur_ecran = m_hauteur_ecran;
    if (!externe->CreateStatic(this, 2, 1) || !interne->CreateStatic(externe.get(), 0, 0, 1, 2))
        return false;
    m_externe = std::move(externe);
    m_interne = std::move(interne);

    const int h = hauteur_ecran();
    const int haut = hauteur_rangee_haute(h);
    const int minimum = h / 10;
    m_taille_sauvee = profil(SECTION_COMPTEUR, u"FrameSize", -1);
    if (m_taille_sauvee < minimum) {
        m_taille_sauvee = -1;
        m_externe->SetRowInfo(0, haut, minimum);
        m_interne->SetColumnInfo(0, haut, 0);
    } else {
        m_externe->SetRowInfo(0, m_taille_sauvee, minimum);
    }
    m_interne->SetColumnInfo(1, 0, LARGEUR_MIN_VOLET);
    // The results list never disappears under the top row, however short
    // the window (restored, or on a small screen).
    m_externe->SetRowInfo(1, -1, minimum);
    m_rangee_initiale = m_taille_sauvee == -1 ? haut : m_taille_sauvee;
    m_rangee_minimale = minimum;
    m_disposition_initiale = true;
    m_externe->changed_by_user = [this] { m_disposition_initiale = false; };
    m_interne->changed_by_user = [this] { m_disposition_initiale = false; };
    // Until the user moves a bar or uses the toggle, the first sizes hold
    // through every size the window passes while it opens: a window
    // maximised after it first showed would otherwise keep the square its
    // image pane took at the first, smaller size.
    m_externe->before_layout = [this] {
        if (!m_disposition_initiale)
            return;
        // A frame shorter than the screen (restored) keeps a few rows of
        // its results list in sight below the plate.
        int rangee = m_rangee_initiale;
        if (client() && client()->isVisible()) {
            // The settings form keeps its width beside the plate.
            const CWnd* reglages = m_interne->GetPane(0, 1);
            const QLayout* disposition = reglages && reglages->widget() ? reglages->widget()->layout() : nullptr;
            // Its block without the margins that place it in the pane.
            const int formulaire = disposition ? disposition->minimumSize().width() - disposition->contentsMargins().left() -
                                                     disposition->contentsMargins().right() + 20
                                               : 0;
            rangee = std::min({rangee, client()->height() - HAUTEUR_MIN_LISTE, client()->width() - formulaire - 8});
            rangee = std::max(m_rangee_minimale, rangee);
        }
        m_externe->SetRowInfo(0, rangee, m_rangee_minimale);
        m_interne->SetColumnInfo(0, rangee, 0);
    };

    m_interne->CreateView(0, 0, tmpl.make_view(), CSize(h, h), document);
    CView* reglages = m_interne->CreateView(0, 1, m_modele.reglages(), CSize(0, 0), document);
    m_externe->CreateView(1, 0, m_modele.rapport(), CSize(0, 0), document);
    splitter_externe().installe_double_clic();
    SetActiveView(reglages);
    return true;
}

void CMainCompteurFrame::OnSize(int, int)
{
    if (m_premiere_mise_en_page && m_taille_sauvee == -1)
        m_premiere_mise_en_page = false;
}

// ---- CMainAntibioFrame ----

bool CMainAntibioFrame::OnCreateClient(CDocTemplate& tmpl, CDocument* document)
{
    m_premiere_mise_en_page = true;
    auto externe = std::make_unique<CSplitterWnd>();
    auto interne = std::make_unique<CSplitterWnd>();
    if (!externe->CreateStatic(this, 2, 1) || !interne->CreateStatic(externe.get(), 0, 0, 1, 2))
        return false;
    m_externe = std::move(externe);
    m_interne = std::move(interne);

    const int minimum = hauteur_ecran() / 10;
    m_taille_sauvee = profil(SECTION_ANTIBIO, u"FrameSizeAntibio", -1);
    if (m_taille_sauvee < minimum) {
        m_taille_sauvee = -1;
        m_externe->SetRowInfo(0, TAILLE_IMAGE_ANTIBIO, 0);
        m_interne->SetColumnInfo(0, TAILLE_IMAGE_ANTIBIO, minimum);
    } else {
        m_externe->SetRowInfo(0, m_taille_sauvee, minimum);
    }
    m_interne->SetColumnInfo(1, 0, LARGEUR_MIN_VOLET);
    // The settings form never disappears under the top row.
    m_externe->SetRowInfo(1, -1, minimum);
    m_rangee_minimale = minimum;
    m_disposition_initiale = true;
    m_externe->changed_by_user = [this] { m_disposition_initiale = false; };
    m_interne->changed_by_user = [this] { m_disposition_initiale = false; };
    // The window passes through several sizes while it opens (shown, then
    // maximised, then the main window maximised): until the user moves a
    // bar, the first layout is made again at each of them, so that it is
    // the final size's.
    m_externe->before_layout = [this] {
        if (!m_disposition_initiale || !client())
            return;
        const int cote = cote_image(client()->width(), client()->height());
        m_externe->SetRowInfo(0, cote, m_rangee_minimale);
        m_interne->SetColumnInfo(0, cote, m_rangee_minimale);
    };

    m_interne->CreateView(0, 0, tmpl.make_view(), CSize(TAILLE_IMAGE_ANTIBIO, TAILLE_IMAGE_ANTIBIO), document);
    m_interne->CreateView(0, 1, m_modele.rapport(), CSize(0, 0), document);
    CView* reglages = m_externe->CreateView(1, 0, m_modele.reglages(), CSize(0, 0), document);
    SetActiveView(reglages);
    // The settings form knows the height of its block.
    if (!hauteur_formulaire)
        if (auto* formulaire = dynamic_cast<CReglagesAntibioView*>(reglages))
            hauteur_formulaire = [formulaire] { return formulaire->hauteur_formulaire(); };
    return true;
}

int CMainAntibioFrame::hauteur_sous_image() const
{
    CWnd* reglages = m_externe ? m_externe->GetPane(1, 0) : nullptr;
    const int formulaire = hauteur_formulaire ? hauteur_formulaire()
                           : reglages && reglages->widget() ? reglages->widget()->sizeHint().height()
                                                            : 0;
    return formulaire + 40;
}

int CMainAntibioFrame::cote_image(int cx, int cy) const
{
    const int f = hauteur_sous_image();
    // Half the width, unless saved; the settings form keeps its height below
    // and the results their column beside, whatever was saved on another
    // screen.
    const int voulu = m_taille_sauvee != -1 ? m_taille_sauvee : cx / 2;
    const int cote = std::min({voulu, cy - f, cx - LARGEUR_MIN_VOLET - 8});
    return std::max(cote, m_rangee_minimale);
}

void CMainAntibioFrame::OnSize(int cx, int cy)
{
    if (!m_premiere_mise_en_page || m_taille_sauvee != -1)
        return;
    const int haut = std::min(cx / 2, cy - hauteur_sous_image());
    m_externe->SetRowInfo(0, haut, hauteur_ecran() / 10);
    m_premiere_mise_en_page = false;
    m_externe->RecalcLayout();
}
