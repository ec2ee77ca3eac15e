/*
 * Adjusts the Qt tree widget behind a list control: column order, cell pictures, click reports and
 * width. The functions that take a list reach the widget through arbre(), and do nothing or answer
 * 0 when it is not a QTreeWidget. Clicks come from an event filter on the viewport, which passes
 * the cell to the caller's function.
 */
#include "accounts/outils_liste.h"

#include "platform/core/resources.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>

namespace {

QTreeWidget* arbre(CListCtrl& liste) { return qobject_cast<QTreeWidget*>(liste.widget()); }

// Clicks on the list's viewport, whether or not they hit a row.
class FiltreClics final : public QObject {
public:
    // The tree is the filter's Qt parent and deletes it, so m_arbre stays valid as long as the
    // filter receives events.
    FiltreClics(QTreeWidget* t, std::function<void(int, int)> clic) : QObject(t), m_arbre(t), m_clic(std::move(clic)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        const QModelIndex index = m_arbre->indexAt(pos);
        if (index.isValid())
            m_clic(index.row(), index.column());
        else
            m_clic(-1, -1);
        // Only observes: returning false lets the tree handle the release as usual.
        return false;
    }

private:
    QTreeWidget* m_arbre;
    std::function<void(int, int)> m_clic;
};

} // namespace

void ordonne_colonnes(CListCtrl& liste, std::initializer_list<int> ordre)
{
    QTreeWidget* t = arbre(liste);
    if (!t)
        return;
    QHeaderView* entete = t->header();
    int position = 0;
    for (int colonne : ordre) {
        // Looked up afresh each time, since every move shifts other sections. An unknown column
        // gives -1 and uses up no position.
        const int actuelle = entete->visualIndex(colonne);
        if (actuelle >= 0)
            entete->moveSection(actuelle, position++);
    }
}

void pose_image(CListCtrl& liste, int rangee, int colonne, int image)
{
    QTreeWidget* t = arbre(liste);
    const auto chemin = resources().picture_path(image);
    if (!t || !chemin || rangee < 0 || rangee >= t->topLevelItemCount())
        return;
    // The icon size holds for the whole tree, not just this cell.
    t->setIconSize(QSize(32, 32));
    t->topLevelItem(rangee)->setIcon(colonne, QIcon(QString::fromStdString(chemin->string())));
}

void sur_clic(CListCtrl& liste, std::function<void(int, int)> clic)
{
    // Each call adds a further filter; earlier callbacks keep firing.
    if (QTreeWidget* t = arbre(liste))
        t->viewport()->installEventFilter(new FiltreClics(t, std::move(clic)));
}

int largeur_client_liste(CListCtrl& liste, int largeur)
{
    QTreeWidget* t = arbre(liste);
    if (!t)
        return 0;
    // The list keeps the width its columns are computed from, as a dialog
    // template would fix it; the window grows around it.
    t->setMinimumWidth(largeur);
    // The frame takes its width on both sides: 400 with a frame of 1 leaves 398.
    return largeur - 2 * t->frameWidth();
}

int largeur_defilement_vertical() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
