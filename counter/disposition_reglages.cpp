#include "counter/disposition_reglages.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

// The room between the block and each side of its pane.
constexpr int MARGE = 10;
// Between the rows and the summary beside them.
constexpr int ECART_COLONNES = 20;

// The wheel over a trackbar or a list the user is not working in scrolls
// the form instead of changing a value on the way.
class RoueAuDefilement final : public QObject {
public:
    RoueAuDefilement(QObject* parent, QScrollArea* defile) : QObject(parent), m_defile(defile) {}
    bool eventFilter(QObject* cible, QEvent* e) override
    {
        auto* w = qobject_cast<QWidget*>(cible);
        if (e->type() != QEvent::Wheel || !w || w->hasFocus() || !m_defile)
            return false;
        const auto* roue = static_cast<QWheelEvent*>(e);
        QWidget* vue = m_defile->viewport();
        const QPointF ici = vue->mapFromGlobal(roue->globalPosition());
        QWheelEvent transmis(ici, roue->globalPosition(), roue->pixelDelta(), roue->angleDelta(), roue->buttons(),
                             roue->modifiers(), roue->phase(), roue->inverted());
        QApplication::sendEvent(vue, &transmis);
        return true;
    }

private:
    QPointer<QScrollArea> m_defile;
};

// The wheel over the summary of the set standing beside the rows: the rows
// beside it do not move under the user's eyes (nor "Preset parameters" leave
// the view); the summary, laid out to fit the pane's height, has nothing to
// bring in sight.
class RoueRetenue final : public QObject {
public:
    RoueRetenue(QObject* parent, std::shared_ptr<const bool> a_cote) : QObject(parent), m_a_cote(std::move(a_cote)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel || !*m_a_cote)
            return false;
        e->accept();
        return true;
    }

private:
    std::shared_ptr<const bool> m_a_cote;
};

// The row of `grille` that holds `w`, directly or in a row of its own; -1
// when none does.
int rangee_de(QGridLayout* grille, QWidget* w)
{
    for (int i = 0; i < grille->count(); ++i) {
        QLayoutItem* item = grille->itemAt(i);
        if (item->widget() == w || (item->layout() && item->layout()->indexOf(w) >= 0)) {
            int rangee = 0, colonne = 0, hauteur = 0, largeur = 0;
            grille->getItemPosition(i, &rangee, &colonne, &hauteur, &largeur);
            return rangee;
        }
    }
    return -1;
}

} // namespace

int decalage_centrage(int bloc, int largeur, int gauche)
{
    int decalage = largeur / 2 - bloc / 2 - gauche;
    if (largeur < bloc)
        decalage += (bloc - largeur) / 2 + 10;
    return decalage;
}

bool DispositionReglages::installe(QWidget* formulaire, QWidget* enregistrer, QWidget* resume)
{
    auto* externe = formulaire ? qobject_cast<QBoxLayout*>(formulaire->layout()) : nullptr;
    QGridLayout* grille =
        externe && externe->count() > 0 ? qobject_cast<QGridLayout*>(externe->itemAt(0)->layout()) : nullptr;
    const int rangee_boutons = grille && enregistrer ? rangee_de(grille, enregistrer) : -1;
    if (rangee_boutons < 0)
        return false;
    m_formulaire = formulaire;
    m_externe = externe;
    m_haut = grille;
    m_marges_haut_bas = externe->contentsMargins().top();
    m_contenu = new QWidget;
    m_rangees = new QHBoxLayout(m_contenu);
    m_rangees->setContentsMargins(0, 0, 0, 0);
    m_rangees->setSpacing(ECART_COLONNES);
    m_gauche = new QGridLayout;
    m_gauche->setContentsMargins(0, 0, 0, 0);
    m_gauche->setHorizontalSpacing(grille->horizontalSpacing());
    m_gauche->setVerticalSpacing(grille->verticalSpacing());
    m_gauche->setColumnStretch(1, 1);
    m_rangees->addLayout(m_gauche, 1);
    for (int i = grille->count() - 1; i >= 0; --i) {
        int rangee = 0, colonne = 0, hauteur = 0, largeur = 0;
        grille->getItemPosition(i, &rangee, &colonne, &hauteur, &largeur);
        if (rangee <= rangee_boutons)
            continue;
        QLayoutItem* item = grille->takeAt(i);
        const int ici = rangee - rangee_boutons - 1;
        if (QWidget* w = item->widget()) {
            m_gauche->addWidget(w, ici, colonne, hauteur, largeur);
            if (w == resume)
                m_ligne_resume = ici;
            delete item;
        } else if (QLayout* l = item->layout()) {
            m_gauche->addLayout(l, ici, colonne, hauteur, largeur);
        } else {
            delete item;
        }
    }
    if (m_ligne_resume >= 0) {
        m_resume = resume;
        resume->installEventFilter(new RoueRetenue(resume, m_a_cote));
    }
    // The rows keep to the top of the scrolled part: the height left over
    // lies below them.
    m_gauche->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), m_gauche->rowCount(), 0);
    m_defile = new QScrollArea(formulaire);
    m_defile->setObjectName(QStringLiteral("defilement_reglages"));
    m_defile->setFrameShape(QFrame::NoFrame);
    m_defile->setWidgetResizable(true);
    m_defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_defile->setWidget(m_contenu);
    // Its height is what the pane leaves; its width is set with the block's.
    m_defile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_contenu->setAutoFillBackground(false);
    m_defile->viewport()->setAutoFillBackground(false);
    externe->insertWidget(1, m_defile, 1);
    // The stretch below the rows goes: the scrolled part takes the height.
    for (int i = externe->count() - 1; i >= 0; --i)
        if (QLayoutItem* item = externe->itemAt(i); item->spacerItem()) {
            delete externe->takeAt(i);
            break;
        }
    garde_roue_au_defilement();
    return true;
}

void DispositionReglages::garde_roue_au_defilement()
{
    auto* filtre = new RoueAuDefilement(m_contenu, m_defile);
    for (QWidget* w : m_contenu->findChildren<QWidget*>())
        if (qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w)) {
            w->setFocusPolicy(Qt::StrongFocus);
            w->installEventFilter(filtre);
        }
}

void DispositionReglages::place_resume(bool a_cote)
{
    if (!m_resume)
        return;
    if (a_cote) {
        m_gauche->removeWidget(m_resume);
        if (m_rangees->indexOf(m_resume) < 0)
            m_rangees->addWidget(m_resume, 1, Qt::AlignTop);
    } else {
        m_rangees->removeWidget(m_resume);
        if (m_gauche->indexOf(m_resume) < 0)
            m_gauche->addWidget(m_resume, m_ligne_resume, 0, 1, 2);
    }
}

int DispositionReglages::largeur_bloc(bool a_cote)
{
    place_resume(a_cote);
    // The bar's room is kept whether it shows or not: the rows do not move
    // sideways when it comes.
    const int barre = m_defile->verticalScrollBar()->sizeHint().width();
    return std::max(m_haut->sizeHint().width(), m_contenu->sizeHint().width() + barre);
}

void DispositionReglages::ajuste(int largeur)
{
    if (!m_formulaire || !m_defile)
        return;
    const int une_colonne = largeur_bloc(false);
    const int deux_colonnes = m_resume ? largeur_bloc(true) : une_colonne;
    *m_a_cote = m_resume && largeur - 2 * MARGE >= deux_colonnes;
    place_resume(*m_a_cote);
    const int bloc = std::max(*m_a_cote ? deux_colonnes : une_colonne, largeur - 2 * MARGE);
    const int gauche = std::max(0, decalage_centrage(bloc, largeur, 0));
    m_externe->setContentsMargins(gauche, m_marges_haut_bas, std::max(0, largeur - gauche - bloc), m_marges_haut_bas);
    // What the form needs is its one-column block: a narrower pane puts the
    // summary back among the rows rather than being held at the wider block.
    m_defile->setMinimumWidth(une_colonne);
    m_formulaire->setMinimumWidth(MARGE + une_colonne);
}
