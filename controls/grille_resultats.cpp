/*
 * Shows the results in one of two widgets, a tree or a grid of icons, which share one model and
 * one selection, and hands the user's actions on both to the owner's callbacks. initialise comes
 * first and builds the grid; remplit then rebuilds the rows and applique_colonnes picks the
 * visible widget and lays out the columns. While these two work, m_applique mutes the header
 * signals so that only the user's own changes are reported. etat and restaure, called around a
 * refill, carry the selection and scroll across it. The free functions build row menus and icons,
 * save after a change, and take dropped files.
 */
#include "controls/grille_resultats.h"

#include "controls/image_vignette.h"
#include "model/numero_echantillon.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/ui/column_widths.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QBoxLayout>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// The Delete key of either widget.
class FiltreTouches final : public QObject {
public:
    explicit FiltreTouches(const ActionsListe& actions) : m_actions(actions) {}
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        // The key is swallowed only when the callback returns true; with no callback, or when it
        // declines, the widget handles the key as usual.
        if (evenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Delete &&
            m_actions.suppression && m_actions.suppression())
            return true;
        return QObject::eventFilter(objet, evenement);
    }

private:
    // Refers to the list's own m_actions and copies nothing. AffichageResultats declares m_actions
    // before m_filtre, so the filter is destroyed first; keep that order.
    const ActionsListe& m_actions;
};

// The layout that holds `w` itself, searched from `l` down.
QLayout* layout_de(QLayout* l, QWidget* w)
{
    if (!l)
        return nullptr;
    if (l->indexOf(w) >= 0)
        return l;
    // itemAt(i)->layout() is null for a widget or a spacer, which the test at the top answers.
    // Only nested layouts are searched, not those of child widgets.
    for (int i = 0; i < l->count(); ++i)
        if (QLayout* trouve = layout_de(l->itemAt(i)->layout(), w))
            return trouve;
    return nullptr;
}

// Puts `nouveau` where `existant` stands in its parent's layout (it shows
// when the other is hidden).
void place_au_meme_endroit(QWidget& existant, QWidget& nouveau)
{
    QWidget* parent = existant.parentWidget();
    QLayout* l = parent ? layout_de(parent->layout(), &existant) : nullptr;
    // Without a layout holding `existant`, i is -1 and l is null, both casts below fail, and the
    // geometry is copied once; nothing then makes the new widget follow a later resize.
    const int i = l ? l->indexOf(&existant) : -1;
    if (auto* grille = qobject_cast<QGridLayout*>(l)) {
        int ligne = 0, colonne = 0, lignes = 1, colonnes = 1;
        grille->getItemPosition(i, &ligne, &colonne, &lignes, &colonnes);
        // Both widgets share one cell. A hidden widget takes no room in a layout, so this works as
        // long as one of the two is hidden.
        grille->addWidget(&nouveau, ligne, colonne, lignes, colonnes);
    }
    else if (auto* boite = qobject_cast<QBoxLayout*>(l))
        boite->insertWidget(i + 1, &nouveau, boite->stretch(i));
    else
        nouveau.setGeometry(existant.geometry());
}

// Rows at least as tall as the pictures the list shows: the tree measures a
// row from the cells it can see, which may be text alone (a first row
// without a picture, the picture column scrolled away).
class HauteurLignes final : public QStyledItemDelegate {
public:
    // The minimum is shared, not copied: remplit changes the int after the delegate is made and
    // sizeHint reads the current value. Shared ownership also keeps it valid if the tree, which
    // owns the delegate, outlives the list.
    HauteurLignes(QObject* parent, std::shared_ptr<const int> minimum)
        : QStyledItemDelegate(parent), m_minimum(std::move(minimum))
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), *m_minimum));
        return s;
    }

private:
    std::shared_ptr<const int> m_minimum;
};

} // namespace

AffichageResultats::AffichageResultats() = default;

AffichageResultats::~AffichageResultats()
{
    // Both pointers are QPointers and turn null when their widget is destroyed, so a dialog that
    // goes first leaves nothing to do here.
    if (m_arbre)
        m_arbre->removeEventFilter(m_filtre.get());
    if (m_grille) {
        m_grille->removeEventFilter(m_filtre.get());
        // The grid belongs to the list, not to the dialog that holds it.
        delete m_grille.data();
    }
}

void AffichageResultats::initialise(QTreeWidget& t, bool selection_multiple, ActionsListe actions)
{
    m_arbre = &t;
    m_actions = std::move(actions);
    // Every connection below ends with the filter, that is with this list.
    m_filtre = std::make_unique<FiltreTouches>(m_actions);
    QObject* contexte = m_filtre.get();
    const auto selection = selection_multiple ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection;
    t.setRootIsDecorated(false);
    t.setSelectionBehavior(QAbstractItemView::SelectRows);
    t.setSelectionMode(selection);
    t.setIconSize(QSize(32, 32));
    // setItemDelegate takes no ownership; the tree deletes the delegate because it is its parent.
    t.setItemDelegate(new HauteurLignes(&t, m_hauteur_lignes));
    QHeaderView* entete = t.header();
    entete->setSectionsMovable(true);
    // A stretched last section would be resized by Qt to fill the header, overriding the width
    // chosen for it.
    entete->setStretchLastSection(false);
    entete->setDefaultAlignment(Qt::AlignCenter);
    entete->setContextMenuPolicy(Qt::CustomContextMenu);
    t.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(entete, &QHeaderView::customContextMenuRequested, contexte, [this, entete](const QPoint& p) {
        if (m_actions.menu_entete)
            m_actions.menu_entete(entete->mapToGlobal(p));
    });
    QObject::connect(&t, &QTreeWidget::itemDoubleClicked, contexte, [this](QTreeWidgetItem* item, int) {
        if (m_actions.double_clic && m_arbre)
            m_actions.double_clic(m_arbre->indexOfTopLevelItem(item));
    });
    // setColumnWidth emits this signal too, and moveSection emits the next one. Without the
    // m_applique test, applique_colonnes would report its own layout to the owner as the user's.
    QObject::connect(entete, &QHeaderView::sectionResized, contexte, [this](int colonne, int, int largeur) {
        if (!m_applique && m_actions.largeur)
            m_actions.largeur(colonne, largeur);
    });
    QObject::connect(entete, &QHeaderView::sectionMoved, contexte, [this](int colonne, int ancienne, int nouvelle) {
        if (!m_applique && m_actions.deplacement)
            m_actions.deplacement(colonne, ancienne, nouvelle);
    });

    // The icon display: the tree's rows and selection, as a wrapping grid of
    // 64-pixel pictures with their labels below.
    m_grille = new QListView(t.parentWidget());
    QListView& g = *m_grille;
    g.setObjectName(t.objectName() + QStringLiteral("_icones"));
    g.setViewMode(QListView::IconMode);
    g.setFlow(QListView::LeftToRight);
    g.setWrapping(true);
    g.setResizeMode(QListView::Adjust);
    g.setMovement(QListView::Static);
    g.setWordWrap(true);
    g.setIconSize(QSize(64, 64));
    // A 104-pixel cell around a 64-pixel picture leaves at most 40 pixels of height for the label.
    g.setGridSize(QSize(104, 104));
    g.setUniformItemSizes(true);
    // The items wrap: the grid only ever scrolls up and down.
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection is shared with the tree, so a click in the grid has to select the whole row,
    // not just the cell of column 0.
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
    g.setSelectionMode(selection);
    g.setModel(t.model());
    // Must follow setModel, which gives the view a new selection model of its own. Both models
    // last as long as the tree, so a refill needs no new link.
    g.setSelectionModel(t.selectionModel());
    g.setContextMenuPolicy(Qt::CustomContextMenu);
    g.hide();
    place_au_meme_endroit(t, g);
    QObject::connect(&g, &QListView::doubleClicked, contexte, [this](const QModelIndex& i) {
        if (m_actions.double_clic && i.isValid())
            m_actions.double_clic(i.row());
    });

    // A right click selects the row it is on; on the tree, anywhere along it.
    QObject::connect(&t, &QTreeWidget::customContextMenuRequested, contexte, [this](const QPoint& p) {
        QTreeWidgetItem* item = m_arbre->itemAt(p);
        // itemAt finds nothing to the right of the last column. A click at (600, 48) there is
        // tried again at (5, 48), which gives the row at that height.
        if (!item)
            item = m_arbre->itemAt(QPoint(5, p.y()));
        const int ligne = item ? m_arbre->indexOfTopLevelItem(item) : -1;
        // Selecting comes before the callback, so a handler that reads the selection finds the
        // clicked row. It also drops any other selected rows, even in extended selection.
        if (ligne >= 0)
            selectionne_ligne(ligne);
        if (m_actions.clic_droit)
            m_actions.clic_droit(ligne, m_arbre->viewport()->mapToGlobal(p));
    });
    QObject::connect(&g, &QListView::customContextMenuRequested, contexte, [this](const QPoint& p) {
        const QModelIndex i = m_grille->indexAt(p);
        const int ligne = i.isValid() ? i.row() : -1;
        if (ligne >= 0)
            selectionne_ligne(ligne);
        if (m_actions.clic_droit)
            m_actions.clic_droit(ligne, m_grille->viewport()->mapToGlobal(p));
    });

    t.installEventFilter(m_filtre.get());
    g.installEventFilter(m_filtre.get());
}

QAbstractItemView* AffichageResultats::vue() const
{
    // isHidden tells whether the grid itself was hidden, whatever the state of its window, so the
    // answer is already right before the dialog is shown.
    if (m_grille && !m_grille->isHidden())
        return m_grille;
    return m_arbre;
}

void AffichageResultats::remplit(const std::vector<CString>& titres, int nombre,
                                 const std::function<void(QTreeWidgetItem&, int)>& remplit_ligne)
{
    QTreeWidget* t = m_arbre;
    if (!t)
        return;
    m_applique = true;
    // Deletes the old items and their selection; a caller that wants to keep its place takes
    // etat() before this and calls restaure() after.
    t->clear();
    // setHeaderLabels can add columns but never removes any, so the count is set first for a
    // refill with fewer titles.
    t->setColumnCount(static_cast<int>(titres.size()));
    QStringList textes;
    for (const CString& titre : titres)
        textes << to_qt(titre);
    t->setHeaderLabels(textes);
    QList<QTreeWidgetItem*> items;
    items.reserve(nombre);
    // The rows are built outside the tree and inserted in one go. During remplit_ligne the item
    // has no tree yet: treeWidget() is null there.
    for (int i = 0; i < nombre; ++i) {
        auto* item = new QTreeWidgetItem;
        remplit_ligne(*item, i);
        items << item;
    }
    t->addTopLevelItems(items);
    // Only the icon of column 0 counts. One row with a picture raises all rows to at least 32 + 4
    // = 36 pixels; with none the minimum is 0 and the text decides.
    const bool images = std::any_of(items.begin(), items.end(), [](const QTreeWidgetItem* i) { return !i->icon(0).isNull(); });
    // The picture and the focus frame's margin above and below it.
    *m_hauteur_lignes = images ? t->iconSize().height() + 4 : 0;
    // The tree cannot see that the shared minimum changed, so the rows are measured again here.
    t->doItemsLayout();
    m_applique = false;
}

void AffichageResultats::applique_colonnes(bool icones, const std::vector<int>& ordre,
                                           const std::function<int(int)>& largeur)
{
    QTreeWidget* t = m_arbre;
    if (!t)
        return;
    m_applique = true;
    QHeaderView* entete = t->header();
    const int n = t->columnCount();
    if (icones) {
        entete->setVisible(false);
        t->hide();
        if (m_grille) {
            m_grille->show();
            // The grid lays its items out at the size the form gives it.
            if (QWidget* parent = m_grille->parentWidget(); parent && parent->layout())
                parent->layout()->activate();
            m_grille->doItemsLayout();
        }
    }
    else {
        if (m_grille)
            m_grille->hide();
        t->show();
        entete->setVisible(true);
        // Places are filled from the left, and a move to a place leaves those before it alone. For
        // `ordre` {2, 0, 1} on columns 0, 1, 2, the first step moves column 2 to the front, giving
        // 2, 0, 1, and the other two steps find their column already in place.
        for (int place = 0; place < static_cast<int>(ordre.size()); ++place)
            entete->moveSection(entete->visualIndex(ordre[static_cast<size_t>(place)]), place);
        for (int c = 0; c < n; ++c) {
            const int l = largeur(c);
            t->setColumnHidden(c, l == 0);
            // The width asked for is a lower bound: 40 from `largeur` and 75 from
            // column_content_width give 75. m_applique is still set, so the widened value is not
            // reported back.
            if (l != 0)
                t->setColumnWidth(c, std::max(l, column_content_width(*t, c)));
        }
        t->viewport()->update();
    }
    m_applique = false;
}

void AffichageResultats::selectionne_ligne(int ligne)
{
    QTreeWidget* t = m_arbre;
    if (!t || ligne < 0 || ligne >= t->topLevelItemCount())
        return;
    QTreeWidgetItem* item = t->topLevelItem(ligne);
    // Needed in extended selection, where selecting a row directly would leave the others
    // selected. An index out of range, -1 included, has already returned and leaves the selection
    // untouched.
    t->clearSelection();
    t->setCurrentItem(item);
    item->setSelected(true);
    // The selection is shared, so only the scrolling depends on which widget is shown.
    if (vue() == m_grille)
        m_grille->scrollTo(m_grille->model()->index(ligne, 0));
    else
        t->scrollToItem(item);
}

std::vector<int> AffichageResultats::lignes_selectionnees() const
{
    // Rows come out in ascending order, whatever order they were clicked in, and the result holds
    // for the icon display too.
    std::vector<int> lignes;
    if (QTreeWidget* t = m_arbre)
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->isSelected())
                lignes.push_back(i);
    return lignes;
}

int AffichageResultats::nombre_lignes() const { return m_arbre ? m_arbre->topLevelItemCount() : 0; }

void AffichageResultats::donne_focus()
{
    if (QAbstractItemView* v = vue())
        v->setFocus();
}

EtatListe AffichageResultats::etat() const
{
    EtatListe e;
    e.nombre = nombre_lignes();
    const std::vector<int> selection = lignes_selectionnees();
    // Of a multiple selection only the topmost row is kept, or -1 when nothing is selected.
    e.ligne = selection.empty() ? -1 : selection.front();
    if (const QAbstractItemView* v = vue(); v && v->verticalScrollBar())
        e.defilement = v->verticalScrollBar()->value();
    return e;
}

void AffichageResultats::restaure(const EtatListe& avant)
{
    const int n = nombre_lignes();
    if (n == 0)
        return;
    // From 12 rows to 13, row 12 is selected; from 12 to 11, row 10. With an unchanged count and
    // no earlier selection, nothing is selected.
    if (n != avant.nombre)
        selectionne_ligne(n - 1);
    else if (avant.ligne >= 0) {
        // The scroll value is set after this call, because selecting scrolls the row into view and
        // would undo it.
        selectionne_ligne(avant.ligne);
        // The row stays where it was on screen.
        if (QAbstractItemView* v = vue(); v && v->verticalScrollBar())
            v->verticalScrollBar()->setValue(avant.defilement);
    }
}

std::vector<UiServices::MenuItem> menu_ligne(bool supprime, bool edition, const CommandesFiche* fiche, bool copie)
{
    std::vector<UiServices::MenuItem> menu;
    if (supprime) {
        // A deleted sample without the edit right gives an empty menu, for which choix_menu
        // returns 0 without showing anything.
        if (edition)
            menu.push_back({ID_RESTAURER_ECHANTILLON, load_string(IDS_MENU_RESTAURER)});
        return menu;
    }
    if (fiche) {
        menu.push_back({fiche->imprimer, load_string(IDS_MENU_IMPRIMER_ECHANTILLON)});
        menu.push_back({fiche->pdf, load_string(IDS_MENU_PDF_ECHANTILLON)});
    }
    if (edition)
        menu.push_back({ID_SUPPRIMER_ECHANTILLON, load_string(IDS_MENU_SUPPRIMER_ECHANTILLON)});
    if (copie)
        menu.push_back({ID_COPIER_TOUT, load_string(IDS_MENU_COPIER_TOUT)});
    return menu;
}

UINT choix_menu(const std::vector<UiServices::MenuItem>& menu, const QPoint& ecran)
{
    if (menu.empty())
        return 0;
    const UINT choix = ui_services().track_popup_menu(menu, CPoint(ecran.x(), ecran.y()));
    const bool offert =
        std::any_of(menu.begin(), menu.end(), [choix](const UiServices::MenuItem& m) { return m.id == choix; });
    return offert ? choix : 0;
}

bool suit_numero_modifie(CNumero_echantillon& propose, bool automatique, bool dernier, const CString& numero)
{
    if (!automatique || !dernier || numero == propose.m_numero_complet)
        return false;
    // decompose replaces the proposal with the sample's new number and incremente moves on from
    // there; the other way round, the proposal would end on the sample's own number.
    propose.decompose(numero);
    propose.incremente();
    return true;
}

void texte_centre(QTreeWidgetItem& item, int colonne, const CString& texte)
{
    item.setText(colonne, to_qt(texte));
    item.setTextAlignment(colonne, Qt::AlignCenter);
}

// Stored as qlonglong because a plain long is ambiguous between QVariant's constructors.
void donnee_ligne(QTreeWidgetItem& item, long donnee) { item.setData(0, Qt::UserRole, static_cast<qlonglong>(donnee)); }

QIcon image_ou_marque(std::string_view nom, Marque marque, const QColor& couleur)
{
    if (const auto chemin = resources().picture_path(nom)) {
        const QPixmap p(QString::fromStdString(chemin->string()));
        // A file that is found but cannot be read as a picture also falls through to the drawn
        // mark.
        if (!p.isNull())
            return QIcon(p);
    }
    QPixmap p(32, 32);
    p.fill(Qt::white);
    QPainter dc(&p);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(QPen(couleur, 3));
    // The marks span 6 to 26 in the 32-pixel square, which leaves 6 pixels on each side for the
    // 3-pixel pen.
    switch (marque) {
    case Marque::croix:
        dc.drawLine(6, 6, 26, 26);
        dc.drawLine(26, 6, 6, 26);
        break;
    case Marque::deux_traits:
        dc.drawLine(6, 12, 26, 12);
        dc.drawLine(6, 20, 26, 20);
        break;
    case Marque::cercle:
        dc.drawEllipse(6, 6, 20, 20);
        break;
    }
    return QIcon(p);
}

QIcon icone_vignettes(std::span<const CVignette> vignettes)
{
    QIcon i;
    // addPixmap adds alternatives to one icon, from which Qt picks by the size asked for; they are
    // not laid side by side. Images that are null are skipped, and if none remains the icon is
    // null, which remplit counts as no picture when it is in column 0.
    for (const CVignette& vignette : vignettes)
        if (const QImage q = image_vignette(vignette.get()); !q.isNull())
            i.addPixmap(QPixmap::fromImage(q));
    return i;
}

void apres_modification_document(CDocument& document, bool sauvegarde_automatique, bool remplace)
{
    // This is the only effect when automatic saving is off or the document has no path yet.
    document.SetModifiedFlag(true);
    // The document's own save (its rights rule), under the path it has.
    if (sauvegarde_automatique && !document.GetPathName().IsEmpty())
        document.DoSave(document.GetPathName(), remplace);
}

FiltreDepotFichiers::FiltreDepotFichiers(std::function<void(const std::vector<CString>&)> depot)
    : m_depot(std::move(depot))
{
}

bool FiltreDepotFichiers::eventFilter(QObject* objet, QEvent* evenement)
{
    // The enter and move events both derive from QDropEvent, hence the single cast. They reach the
    // filter only if the widget accepts drops.
    if (evenement->type() == QEvent::DragEnter || evenement->type() == QEvent::DragMove) {
        auto* e = static_cast<QDropEvent*>(evenement);
        if (e->mimeData() && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
            return true;
        }
    }
    if (evenement->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(evenement);
        // `depot` must be callable, and must expect an empty list when the drop carries no URLs
        // and an empty text for a URL that is not a local file.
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
    // For "bio", n is 3 and "essai.bio" passes. The length test keeps Right from being asked for
    // more characters than a short path has. Paths after the first are ignored, and an empty list
    // returns without a message.
    if (chemin.GetLength() >= n && chemin.Right(n) == extension)
        return chemin;
    ui_services().message_box(format_message(load_string(IDS_ECHEC_OUVERTURE_FICHIER), {chemin}),
                              MB_OK | MB_ICONINFORMATION, IDS_ECHEC_OUVERTURE_FICHIER,
                              load_string(IDS_ERREUR_SYSTEME));
    return {};
}
