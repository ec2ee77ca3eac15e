/*
 * Builds the columns of a list control shown by a QTreeWidget, then widens them once rows exist,
 * so the two calls belong in that order. Where the widget is no QTreeWidget, the columns are still
 * inserted but the tree-only steps are skipped.
 */
#include "records/historique/liste_historique.h"

#include "platform/core/resources.h"
#include "platform/ui/column_widths.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

void prepare_liste_historique(CListCtrl& liste, std::initializer_list<ColonneHistorique> colonnes)
{
    if (auto* arbre = qobject_cast<QTreeWidget*>(liste.widget())) {
        arbre->header()->setSectionsMovable(true);
        arbre->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // A first column cannot be centred by itself: a placeholder takes its
    // place while the real ones are inserted, then goes.
    liste.InsertColumn(0, u"", LVCFMT_LEFT, 10);
    // Real columns start after the placeholder: three of them go in at 1, 2 and 3 and end at 0, 1
    // and 2.
    int colonne = 1;
    for (const ColonneHistorique& c : colonnes)
        liste.InsertColumn(colonne++, load_string(c.titre), LVCFMT_CENTER, c.largeur);
    liste.DeleteColumn(0);
}

void ajuste_liste_historique(CListCtrl& liste)
{
    auto* arbre = qobject_cast<QTreeWidget*>(liste.widget());
    if (!arbre)
        return;
    // std::max never narrows: 120 pixels stay 120 when the content needs 80.
    for (int c = 0; c + 1 < arbre->columnCount(); ++c)
        arbre->setColumnWidth(c, std::max(arbre->columnWidth(c), column_content_width(*arbre, c)));
    arbre->setMinimumWidth(std::max(arbre->minimumWidth(), width_for_columns(*arbre)));
}

CString titre_colonne(CListCtrl& liste, int colonne)
{
    auto* arbre = qobject_cast<QTreeWidget*>(liste.widget());
    if (!arbre || !arbre->headerItem())
        return {};
    return CString(arbre->headerItem()->text(colonne).toStdU16String());
}
