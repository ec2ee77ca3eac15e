#include "controls/grille_resultats.h"

#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

void applique_colonnes_arbre(QTreeWidget& t, bool icones, const std::vector<int>& ordre,
                             const std::function<int(int)>& largeur)
{
    QHeaderView* entete = t.header();
    const int n = t.columnCount();
    if (icones) {
        // The icon display shows the pictures with their sample numbers.
        for (int c = 0; c < n; ++c)
            t.setColumnHidden(c, c != 0);
        entete->setVisible(false);
        t.setColumnWidth(0, std::max(t.viewport()->width(), 140));
    }
    else {
        entete->setVisible(true);
        for (int place = 0; place < static_cast<int>(ordre.size()); ++place)
            entete->moveSection(entete->visualIndex(ordre[static_cast<size_t>(place)]), place);
        for (int c = 0; c < n; ++c) {
            const int l = largeur(c);
            t.setColumnHidden(c, l == 0);
            if (l != 0)
                t.setColumnWidth(c, l);
        }
    }
    t.viewport()->update();
}

void selectionne_ligne_arbre(QTreeWidget& t, int ligne)
{
    if (ligne < 0 || ligne >= t.topLevelItemCount())
        return;
    QTreeWidgetItem* item = t.topLevelItem(ligne);
    t.clearSelection();
    t.setCurrentItem(item);
    item->setSelected(true);
    t.scrollToItem(item);
}

FiltreDepotFichiers::FiltreDepotFichiers(std::function<void(const std::vector<CString>&)> depot)
    : m_depot(std::move(depot))
{
}

bool FiltreDepotFichiers::eventFilter(QObject* objet, QEvent* evenement)
{
    if (evenement->type() == QEvent::DragEnter || evenement->type() == QEvent::DragMove) {
        auto* e = static_cast<QDropEvent*>(evenement);
        if (e->mimeData() && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
    }
    if (evenement->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(evenement);
        std::vector<CString> chemins;
        if (e->mimeData())
            for (const QUrl& url : e->mimeData()->urls())
                chemins.push_back(from_qt(url.toLocalFile()));
        e->acceptProposedAction();
        m_depot(chemins);
        return true;
    }
    return QObject::eventFilter(objet, evenement);
}

CString session_deposee(const std::vector<CString>& chemins, const CString& extension)
{
    if (chemins.empty())
        return {};
    const CString& chemin = chemins.front();
    const int n = extension.GetLength();
    if (chemin.GetLength() >= n && chemin.Right(n) == extension)
        return chemin;
    ui_services().message_box(format_message(load_string(IDS_ECHEC_OUVERTURE_FICHIER), {chemin}),
                              MB_OK | MB_ICONINFORMATION, IDS_ECHEC_OUVERTURE_FICHIER,
                              load_string(IDS_ERREUR_SYSTEME));
    return {};
}
