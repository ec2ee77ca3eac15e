/*
 * Turns a QTreeWidget into an editable list whose rows, cells and columns can each carry data,
 * colours, a read-only flag and an editor. EditCell picks the editor and has the view open it
 * through the delegate. Keys and focus changes then come back as closeEditor requests to
 * fin_demandee, and mouse presses elsewhere come through CMsgHook; both lead to EndEdit. EndEdit
 * clears the edit's state, takes the widget back from the view and only then lets texte_a_garder
 * decide what the cell receives. Row records belong to m_rows, while the tree items hold just
 * their addresses, so a record must be freed together with its row.
 */
#include "controls/list_ctrl_ex.h"

#include "platform/ui/qt_convert.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Where a row keeps the address of its record.
constexpr int k_role_record = Qt::UserRole + 1;

// Gives null for a null widget as well as for a control of another class, so callers test the
// result before use.
QTreeWidget* arbre(QWidget* w) { return qobject_cast<QTreeWidget*>(w); }

// `w` is `ancetre` or lies inside it, drop-down windows included (they are
// windows of their own whose parent is the control).
bool est_dans(const QWidget* w, const QWidget* ancetre)
{
    // A null `w` or `ancetre` ends the loop at once and gives false.
    for (; w && ancetre; w = w->parentWidget())
        if (w == ancetre)
            return true;
    return false;
}

// A drop-down list or calendar of the editor is open.
bool liste_ouverte(const QWidget* editeur)
{
    // Qt has one active popup for the whole application, so it counts only when its parent chain
    // leads to this editor.
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup != editeur && est_dans(popup, editeur);
}

// A combo box without a line edit falls through to the last test and nothing is selected. Date and
// time editors are QAbstractSpinBox too, so that branch serves them.
void selectionne_tout(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->selectAll();
    else if (auto* d = qobject_cast<QAbstractSpinBox*>(w))
        d->selectAll();
}

bool touche_de_marche(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter; }

bool marche_en_avant(int key, Qt::KeyboardModifiers mods)
{
    // Both tests are needed: Qt reports Shift+Tab as Key_Backtab, while Shift+Enter keeps its key
    // and shows only in the modifiers. Either one walks back.
    return key != Qt::Key_Backtab && !(mods & Qt::ShiftModifier);
}

} // namespace

// The list's own keys and double-clicks.
class CListCtrlEx::EventFilter final : public QObject {
public:
    EventFilter(CListCtrlEx* liste, QObject* parent) : QObject(parent), m_liste(liste) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QTreeWidget* t = arbre(m_liste->widget());
        if (!t)
            return false;
        // Double-clicks arrive at the viewport and key presses at the tree itself, which is why
        // prepare_widget installs this filter on both.
        if (watched == t->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::LeftButton)
                return false;
            const QPoint p = m->position().toPoint();
            QTreeWidgetItem* it = t->itemAt(p);
            // A click on blank space gives row -1 and passes on to the view. The event is consumed
            // only when an edit really opened.
            const int row = it ? t->indexOfTopLevelItem(it) : -1;
            return row >= 0 && m_liste->double_click(row, t->columnAt(p.x()));
        }
        // pass_key sends a key back to the tree with m_passing_key set; without this test the key
        // would enter the walk again and recurse.
        if (watched == t && event->type() == QEvent::KeyPress && !m_liste->m_passing_key) {
            auto* k = static_cast<QKeyEvent*>(event);
            return m_liste->key_press(k->key(), k->modifiers());
        }
        return false;
    }

private:
    CListCtrlEx* m_liste;
};

// Draws each cell in the colours its records give, and edits it with the
// caller's editor widget: the view places that widget over the cell and
// hands it back through destroyEditor, where it is kept (it belongs to the
// caller and serves the next edit). The editor's keys and focus end the
// edit through closeEditor with a hint, which the list handles itself: the
// walk through the cells follows the list's rules (read-only cells skipped,
// rows appended), not the view's.
class CListCtrlEx::Delegue final : public QStyledItemDelegate {
public:
    Delegue(CListCtrlEx* liste, QObject* parent) : QStyledItemDelegate(parent), m_liste(liste), m_filtre(this) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QWidget* editeur = m_liste->m_a_donner;
        if (!editeur)
            return nullptr;  // the view never starts an edit by itself
        // Reparented only when needed, because setParent also hides the widget.
        if (editeur->parentWidget() != parent)
            editeur->setParent(parent);
        // Keys and focus changes inside a composite editor count as the editor's.
        for (QWidget* w : editeur->findChildren<QWidget*>())
            w->installEventFilter(m_filtre);
        // EditCell compares m_editeur_vue with its own widget to learn whether the view took the
        // editor, and rend_editeur needs both values to hand it back.
        m_liste->m_editeur_vue = editeur;
        m_liste->m_index_edite = index;
        return editeur;
    }

    void destroyEditor(QWidget* editor, const QModelIndex&) const override
    {
        for (QWidget* w : editor->findChildren<QWidget*>())
            w->removeEventFilter(m_filtre);
        // Clearing this tells rend_editeur that the view has let go of the widget, so it need not
        // hide it itself.
        if (editor == m_liste->m_editeur_vue)
            m_liste->m_editeur_vue = nullptr;
        // Not deleted: the caller owns it.
    }

    // Only while the edit opens: the cell changing later must not overwrite
    // what the user is typing.
    void setEditorData(QWidget*, const QModelIndex&) const override
    {
        // m_ouverture is set only while EditCell opens the editor. With a begin function the
        // editor's contents are left alone, since that function has already run.
        const EditorInfo* o = m_liste->m_ouverture;
        if (o && !o->begin_edit && o->editor)
            o->editor->SetWindowText(m_liste->m_texte_ouverture);
    }

    // The end of an edit: the end function decides what the cell gets.
    void setModelData(QWidget*, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // By a persistent index: the end function may insert or delete rows.
        const QPersistentModelIndex cellule(index);
        // texte_a_garder stands first in the condition so that the end function runs even when the
        // row is gone (row -1). The cell is tested afterwards, because that function may have
        // deleted it.
        CString texte;
        if (m_liste->texte_a_garder(index.isValid() ? index.row() : -1, texte) && cellule.isValid())
            model->setData(cellule, to_qt(texte), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // In a view 200 pixels wide, a cell whose right edge is at 260 gets an editor ending at
        // 195; one ending at 120 keeps its width.
        QRect r = option.rect;
        // Clear of the view's right border.
        if (const QWidget* vue = editor->parentWidget())
            r.setRight(std::min(r.right(), vue->width() - 5));
        editor->setGeometry(r);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class goes first because it fills the option from the model; the colours below
        // then replace what it set. k_sans_couleur leaves that part as the base made it.
        QStyledItemDelegate::initStyleOption(option, index);
        const PaireCouleurs c = m_liste->cell_colors(index.row(), index.column());
        if (c.fond != k_sans_couleur)
            option->backgroundBrush = QBrush(to_qt_color(c.fond));
        if (c.texte != k_sans_couleur)
            option->palette.setColor(QPalette::Text, to_qt_color(c.texte));
    }

    // Enter and Tab walk on, Escape discards, the focus leaving stores;
    // nothing while a drop-down or calendar of the editor is open.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // EditCell sets m_editeur and m_current only after the editor has taken the focus, and
        // EndEdit clears them before giving it up, so focus events caused by opening or closing
        // are ignored here.
        QWidget* editeur = m_liste->m_editeur;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!editeur || !m_liste->m_current || !w || !est_dans(w, editeur))
            return false;
        switch (event->type()) {
        case QEvent::FocusOut:
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !liste_ouverte(editeur)) {
                // Moving between the parts of a composite editor does not end the edit. Focus
                // outside it, or nowhere in the application, closes with NoHint, which
                // fin_demandee treats as storing.
                QWidget* suivant = QApplication::focusWidget();
                if (!suivant || !est_dans(suivant, editeur))
                    emit closeEditor(editeur, NoHint);
            }
            return false;
        case QEvent::KeyPress: {
            // While a drop-down is open, Enter and Escape belong to it and must not end the edit.
            if (liste_ouverte(editeur))
                return false;
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Escape) {
                emit closeEditor(editeur, RevertModelCache);
                return true;
            }
            if (touche_de_marche(k->key()) && !(k->modifiers() & Qt::ControlModifier)) {
                // The hint carries only a direction, so the key and its modifiers are kept for
                // fin_demandee, which hands them to navigation_key; that needs the real key to
                // pass it on when the walk leaves the list.
                m_liste->m_touche = k->key();
                m_liste->m_modificateurs = k->modifiers();
                emit closeEditor(editeur, marche_en_avant(k->key(), k->modifiers()) ? EditNextItem : EditPreviousItem);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    CListCtrlEx* m_liste;
    // This delegate as the editors' event filter (Qt's editor calls are const).
    QObject* m_filtre;
};

// ---- CMsgHook ----

CMsgHook::~CMsgHook() { Detach(); }

bool CMsgHook::Attach(QWidget* editor, QWidget* list)
{
    if (!editor || !list)
        return false;
    // Any earlier attachment is dropped first, so the hook follows one editor at a time. The
    // filter goes on the application because the clicks that matter land outside the editor and
    // the list alike.
    Detach();
    m_editor = editor;
    m_list_widget = list;
    m_attached = true;
    qApp->installEventFilter(this);
    return true;
}

bool CMsgHook::Detach()
{
    // Calling this with nothing attached does nothing and returns false, so EndEdit and the
    // destructors call it without asking.
    if (!m_attached)
        return false;
    qApp->removeEventFilter(this);
    m_attached = false;
    m_editor = nullptr;
    m_list_widget = nullptr;
    return true;
}

bool CMsgHook::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter also sees objects that are not widgets; those are let through.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !m_attached)
        return false;
    if (!m_editor) {
        // The editor went away during the edit: nothing is left to end.
        Detach();
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // The edit is stored before the press or wheel turn is delivered, and returning false lets
        // the event go on to its target. Ending the edit detaches this hook, so m_editor must not
        // be used after the call.
        if (!est_dans(w, m_editor) && !liste_ouverte(m_editor))
            m_list->end_edit_request(true);
        return false;
    default:
        return false;
    }
}

// ---- CListCtrlEx ----

CListCtrlEx::ItemData* CListCtrlEx::row_record(int row) const
{
    // The address is kept as an integer in column 0 of the item. An item that has none converts to
    // 0 and so gives null, like a row out of range.
    QTreeWidgetItem* it = item(row);
    return it ? reinterpret_cast<ItemData*>(it->data(0, k_role_record).value<qulonglong>()) : nullptr;
}

CListCtrlEx::CellInfo* CListCtrlEx::ItemData::cell(int column) const
{
    // Cells have records only once something was set on them, so null is the usual answer and
    // means no settings of its own.
    for (const auto& c : cells)
        if (c->column == column)
            return c.get();
    return nullptr;
}

CListCtrlEx::CListCtrlEx() : m_hook(this) {}

CListCtrlEx::~CListCtrlEx()
{
    m_hook.Detach();
    // An open editor is handed back unread (its owner may be gone already),
    // while this list's delegate, which keeps it, is still the view's.
    if (m_current) {
        // Emptied before the editor is handed back, so that the delegate ignores the focus change
        // this causes and no end function is called.
        m_current.reset();
        if (QWidget* editeur = m_editeur)
            rend_editeur(editeur);
    }
    // The tree may outlive this object, and the filter holds a pointer to it.
    delete m_filter.data();
    // The delegate reads this object: it goes with it.
    if (QTreeWidget* t = arbre(widget()); t && m_delegue && t->itemDelegate() == m_delegue) {
        // The view gets a plain delegate before the old one is deleted, so it still has one to
        // paint with.
        t->setItemDelegate(new QStyledItemDelegate(t));
        delete m_delegue.data();
    }
}

bool CListCtrlEx::SubclassDlgItem(int id, CWnd* parent)
{
    // A control that is not a QTreeWidget gives false and gets neither delegate nor event filter.
    if (!CWnd::SubclassDlgItem(id, parent) || !arbre(widget()))
        return false;
    prepare_widget();
    return true;
}

void CListCtrlEx::prepare_widget()
{
    QTreeWidget* t = arbre(widget());
    // Read once here: these are the fallback colours of cell_colors, and a later palette change
    // does not reach them.
    m_default_colors = {from_qt_color(t->palette().color(QPalette::Base)), from_qt_color(t->palette().color(QPalette::Text))};
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAllColumnsShowFocus(true);
    t->setRootIsDecorated(false);
    // With no triggers the view starts no edit of its own; edits start from EditCell.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* delegue = new Delegue(this, t);
    t->setItemDelegate(delegue);
    // The list, not the view, decides what closing an editor means (the
    // walk, storing, discarding): the view's own handling of the delegate's
    // requests would move to its next cell and store by itself.
    QObject::disconnect(delegue, &QAbstractItemDelegate::closeEditor, t, nullptr);
    QObject::disconnect(delegue, &QAbstractItemDelegate::commitData, t, nullptr);
    // The delegate is also the connection's context, so the connection ends when the delegate is
    // deleted.
    QObject::connect(delegue, &QAbstractItemDelegate::closeEditor, delegue,
                     [this](QWidget* editeur, QAbstractItemDelegate::EndEditHint hint) { fin_demandee(editeur, hint); });
    m_delegue = delegue;
    auto* filtre = new EventFilter(this, t);
    t->installEventFilter(filtre);
    t->viewport()->installEventFilter(filtre);
    m_filter = filtre;
}

QTreeWidgetItem* CListCtrlEx::item(int row) const
{
    QTreeWidget* t = arbre(widget());
    // Null for any row out of range; the setters use this as their test that a row exists.
    return t && row >= 0 && row < t->topLevelItemCount() ? t->topLevelItem(row) : nullptr;
}

CListCtrlEx::ItemData& CListCtrlEx::ensure_row_record(int row)
{
    // The row must exist: item(row) is used below without a test, so callers check it first.
    // m_rows is in order of creation, not of display; the link is the address in the item, which
    // stays good when the vector grows because each record is allocated on its own.
    if (ItemData* r = row_record(row))
        return *r;
    m_rows.push_back(std::make_unique<ItemData>());
    ItemData* r = m_rows.back().get();
    item(row)->setData(0, k_role_record, QVariant::fromValue<qulonglong>(reinterpret_cast<qulonglong>(r)));
    return *r;
}

CListCtrlEx::CellInfo& CListCtrlEx::ensure_cell_record(int row, int column)
{
    ItemData& r = ensure_row_record(row);
    if (CellInfo* c = r.cell(column))
        return *c;
    // Allocated one by one, so references handed out earlier stay valid when more cells are added.
    r.cells.push_back(std::make_unique<CellInfo>());
    r.cells.back()->column = column;
    return *r.cells.back();
}

CListCtrlEx::ColumnInfo* CListCtrlEx::column_record(int column) const
{
    for (const auto& c : m_columns)
        if (c->column == column)
            return c.get();
    return nullptr;
}

CListCtrlEx::ColumnInfo& CListCtrlEx::ensure_column_record(int column)
{
    if (ColumnInfo* c = column_record(column))
        return *c;
    m_columns.push_back(std::make_unique<ColumnInfo>());
    m_columns.back()->column = column;
    return *m_columns.back();
}

int CListCtrlEx::row_of(const ItemData* record) const
{
    if (!record)
        return -1;
    // A record does not know its row, because rows shift as others come and go; the rows are
    // searched for its address. A deleted record gives -1.
    const int n = GetItemCount();
    for (int r = 0; r < n; ++r)
        if (row_record(r) == record)
            return r;
    return -1;
}

void CListCtrlEx::free_row_record(ItemData* record)
{
    if (!record)
        return;
    // m_edited_record keeps pointing at the last edited row even after the edit, so it must be
    // cleared here in any case. Cleared before EndEdit, it makes the end function see row -1 and
    // no update.
    if (m_edited_record == record) {
        // Its edit ends before the row goes, with nothing to store.
        m_edited_record = nullptr;
        EndEdit(false);
    }
    // This destroys the record while the item still holds its address, so the caller must remove
    // the row next, as DeleteItem does.
    std::erase_if(m_rows, [record](const auto& r) { return r.get() == record; });
}

int CListCtrlEx::InsertItem(int row, const CString& text, int)
{
    // Pictures of rows are not used by the program's lists.
    const int at = CListCtrl::InsertItem(row, text);
    if (at >= 0)
        ensure_row_record(at);
    return at;
}

int CListCtrlEx::InsertItem(int row, int column, const CString& text, int image)
{
    // Only column 0 creates a row. Other columns set text in an existing row and return that row,
    // or -1 on failure.
    if (column == 0)
        return InsertItem(row, text, image);
    return SetItemText(row, column, text) ? row : -1;
}

bool CListCtrlEx::DeleteItem(int row)
{
    if (!item(row))
        return false;
    // The record goes first, so that an edit open on this row ends while the row is still in the
    // tree.
    free_row_record(row_record(row));
    return CListCtrl::DeleteItem(row);
}

bool CListCtrlEx::DeleteAllItems()
{
    // Same order as for a single row: the edit ends with nothing to store, then the records go,
    // then the rows.
    m_edited_record = nullptr;
    EndEdit(false);
    m_rows.clear();
    return CListCtrl::DeleteAllItems();
}

void CListCtrlEx::DeleteSelectedItems()
{
    // From the last row up, so that a deletion does not shift rows still to be visited: with rows
    // 1 and 3 selected, 3 goes first and 1 keeps its number.
    for (int r = GetItemCount() - 1; r >= 0; --r)
        if (GetItemState(r, LVIS_SELECTED))
            DeleteItem(r);
}

bool CListCtrlEx::DeleteAllColumns()
{
    // The remaining columns move down, so column 0 is deleted each time. A refusal stops the loop,
    // which would otherwise never end.
    while (GetColumnCount() > 0)
        if (!DeleteColumn(0))
            return false;
    return true;
}

bool CListCtrlEx::Reset()
{
    // The result is kept aside so that the columns are deleted even when deleting the rows failed.
    const bool rows = DeleteAllItems();
    return DeleteAllColumns() && rows;
}

bool CListCtrlEx::SetItemData(int row, DWORD_PTR value)
{
    if (!item(row))
        return false;
    ensure_row_record(row).data = value;
    return CListCtrl::SetItemData(row, value);
}

DWORD_PTR CListCtrlEx::GetItemData(int row) const
{
    const ItemData* r = row_record(row);
    // A row without a record gives 0, which cannot be told from a stored 0.
    return r ? r->data : 0;
}

int CListCtrlEx::FindItem(const LVFINDINFO& find, int start) const
{
    const int n = GetItemCount();
    // `start` itself is left out: -1 searches from row 0, and 4 begins at row 5. Without
    // LVFI_PARAM the whole text of column 0 must match, ignoring case.
    for (int r = std::max(0, start + 1); r < n; ++r) {
        if (find.flags & LVFI_PARAM) {
            if (GetItemData(r) == find.lParam)
                return r;
        } else if (GetItemText(r, 0).CompareNoCase(find.psz) == 0) {
            return r;
        }
    }
    return -1;
}

void CListCtrlEx::SetRowColors(int row, COLORREF background, COLORREF text)
{
    if (!item(row))
        return;
    ensure_row_record(row).colors = {background, text};
    Invalidate();
}

void CListCtrlEx::SetCellColors(int row, int column, COLORREF background, COLORREF text)
{
    if (!item(row) || column < 0 || column >= GetColumnCount())
        return;
    ensure_cell_record(row, column).colors = {background, text};
}

void CListCtrlEx::SetColumnColors(int column, COLORREF background, COLORREF text)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    ensure_column_record(column).colors = {background, text};
}

PaireCouleurs CListCtrlEx::cell_colors(int row, int column) const
{
    const ItemData* r = row_record(row);
    const CellInfo* c = r ? r->cell(column) : nullptr;
    const ColumnInfo* k = column_record(column);
    // The candidates are passed as cell, row, column, with null where there is no record.
    return resout_couleurs({c ? &c->colors : nullptr, r ? &r->colors : nullptr, k ? &k->colors : nullptr},
                           m_default_colors);
}

void CListCtrlEx::SetCellData(int row, int column, DWORD_PTR value)
{
    if (item(row) && column >= 0 && column < GetColumnCount())
        ensure_cell_record(row, column).data = value;
}

DWORD_PTR CListCtrlEx::GetCellData(int row, int column) const
{
    const ItemData* r = row_record(row);
    const CellInfo* c = r ? r->cell(column) : nullptr;
    return c ? c->data : 0;
}

void CListCtrlEx::SetRowReadOnly(int row, bool flag)
{
    if (item(row))
        ensure_row_record(row).edit.read_only = flag;
}

void CListCtrlEx::SetCellReadOnly(int row, int column, bool flag)
{
    if (item(row) && column >= 0 && column < GetColumnCount())
        ensure_cell_record(row, column).edit.read_only = flag;
}

void CListCtrlEx::SetColumnReadOnly(int column, bool flag)
{
    if (column >= 0 && column < GetColumnCount())
        ensure_column_record(column).edit.read_only = flag;
}

bool CListCtrlEx::IsRowReadOnly(int row) const
{
    const ItemData* r = row_record(row);
    return r && r->edit.read_only;
}

bool CListCtrlEx::IsColumnReadOnly(int column) const
{
    const ColumnInfo* c = column_record(column);
    return c && c->edit.read_only;
}

bool CListCtrlEx::IsCellReadOnly(int row, int column) const
{
    const ItemData* r = row_record(row);
    // A cell that has a record answers by its own flag alone, whatever its row or column say. That
    // is why EditCell asks about the row and the column separately.
    if (const CellInfo* c = r ? r->cell(column) : nullptr)
        return c->edit.read_only;
    return IsRowReadOnly(row) || IsColumnReadOnly(column);
}

void CListCtrlEx::SetRowEditor(int row, EditFunction begin, EditFunction end, CWnd* editor)
{
    if (!item(row))
        return;
    // Set field by field, so that a read-only flag given earlier stays; the cell and column
    // versions do the same.
    EditorInfo& e = ensure_row_record(row).edit;
    e.begin_edit = std::move(begin);
    e.end_edit = std::move(end);
    e.editor = editor;
}

void CListCtrlEx::SetCellEditor(int row, int column, EditFunction begin, EditFunction end, CWnd* editor)
{
    if (!item(row) || column < 0 || column >= GetColumnCount())
        return;
    EditorInfo& e = ensure_cell_record(row, column).edit;
    e.begin_edit = std::move(begin);
    e.end_edit = std::move(end);
    e.editor = editor;
}

void CListCtrlEx::SetColumnEditor(int column, EditFunction begin, EditFunction end, CWnd* editor)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    EditorInfo& e = ensure_column_record(column).edit;
    e.begin_edit = std::move(begin);
    e.end_edit = std::move(end);
    e.editor = editor;
}

void CListCtrlEx::SetDefaultEditor(EditFunction begin, EditFunction end, CWnd* editor)
{
    m_default_editor.begin_edit = std::move(begin);
    m_default_editor.end_edit = std::move(end);
    m_default_editor.editor = editor;
}

void CListCtrlEx::SelectItem(int row, bool select)
{
    // Row -1 stands for all rows.
    if (row == -1) {
        for (int r = 0; r < GetItemCount(); ++r)
            SetItemState(r, select ? UINT{LVIS_SELECTED} : 0u, LVIS_SELECTED);
        return;
    }
    SetItemState(row, select ? UINT{LVIS_SELECTED} : 0u, LVIS_SELECTED);
}

bool CListCtrlEx::EnsureCellVisible(int row, int column, CRect* rect)
{
    QTreeWidget* t = arbre(widget());
    QTreeWidgetItem* it = item(row);
    if (!t || !it || column < 0 || column >= GetColumnCount())
        return false;
    t->scrollToItem(it);
    QHeaderView* h = t->header();
    const int largeur = t->viewport()->width();
    const int gauche = h->sectionViewportPosition(column);
    const int droite = gauche + h->sectionSize(column);
    QScrollBar* barre = t->horizontalScrollBar();
    // In a view 300 wide, a column from 250 to 350 scrolls by 50 to show its right edge. One from
    // 20 to 420 cannot fit, so it scrolls by 20 to bring its left edge to 0.
    if (droite > largeur)
        barre->setValue(barre->value() + (droite - gauche > largeur ? gauche : droite - largeur));
    else if (gauche < 0)
        barre->setValue(barre->value() + gauche);
    if (rect) {
        // QRect's bottom is the last pixel inside, while CRect's lies one past it, hence the + 1
        // below.
        const QRect ligne = t->visualItemRect(it);
        // Read again because the scrolling above may have moved the column.
        const int x = h->sectionViewportPosition(column);
        *rect = CRect(x, ligne.top(), std::min(x + h->sectionSize(column), largeur - 4), ligne.bottom() + 1);
    }
    return true;
}

bool CListCtrlEx::EditCell(int row, int column)
{
    // The row by its record: ending the current edit may move rows.
    ItemData* avant = row_record(row);
    EndEdit(true);
    // If ending the edit deleted the row, row_of gives -1 and the test below refuses it. A row
    // without a record keeps its number.
    if (avant)
        row = row_of(avant);
    QTreeWidget* t = arbre(widget());
    if (!t || !m_delegue || !item(row) || column < 0 || column >= GetColumnCount())
        return false;
    if (IsColumnReadOnly(column) || IsRowReadOnly(row) || IsCellReadOnly(row, column))
        return false;
    EnsureCellVisible(row, column, nullptr);

    // The most specific editor wins: default, then column, then row, then cell, each replacing the
    // one before if it defines an editor. The cell needs no read-only test here, since a read-only
    // cell was refused above.
    EditorInfo* choisi = &m_default_editor;
    if (ColumnInfo* k = column_record(column); k && !k->edit.read_only && k->edit.defines_editor())
        choisi = &k->edit;
    ItemData* r = row_record(row);
    if (r && !r->edit.read_only && r->edit.defines_editor())
        choisi = &r->edit;
    if (CellInfo* c = r ? r->cell(column) : nullptr; c && c->edit.defines_editor())
        choisi = &c->edit;
    if (!choisi->defines_editor() || choisi->read_only)
        return false;

    // Set before the begin function runs, because the row's data is passed to it from this record.
    m_edited_record = &ensure_row_record(row);
    m_edited_column = column;
    CString texte = GetItemText(row, column);
    // The function receives the address of the stored editor pointer, so it can supply or replace
    // the widget; the pointer is read only afterwards, and without a widget the edit does not
    // open.
    if (choisi->begin_edit)
        choisi->begin_edit(&choisi->editor, row, column, texte, m_edited_record->data, this, true);
    QWidget* editeur = choisi->editor ? choisi->editor->widget() : nullptr;
    if (!editeur)
        return false;

    SelectItem(-1, false);
    // A persistent editor: the view closes it only when the list asks, not
    // when its current cell moves (the walk and double-clicks move it).
    m_a_donner = editeur;
    m_ouverture = choisi;
    m_texte_ouverture = texte;
    // The cast reaches the base class's overload taking an index, which QTreeWidget hides with its
    // own. createEditor and setEditorData run inside this call and read the three members set
    // above.
    static_cast<QAbstractItemView*>(t)->openPersistentEditor(t->model()->index(row, column));
    m_a_donner = nullptr;
    m_ouverture = nullptr;
    // createEditor did not hand over this widget, so no edit is open; m_current is still empty and
    // EndEdit would have nothing to do.
    if (m_editeur_vue != editeur)
        return false;
    editeur->raise();
    editeur->setFocus(Qt::OtherFocusReason);
    selectionne_tout(editeur);
    // A copy, because the record that `choisi` points into may be freed before the edit ends.
    m_current = *choisi;
    m_editeur = editeur;
    m_hook.Attach(editeur, t);
    return true;
}

void CListCtrlEx::rend_editeur(QWidget* editeur)
{
    // The focus moves to the list first; otherwise hiding the focused editor would leave Qt to
    // choose where it goes.
    QWidget* focus = QApplication::focusWidget();
    if (focus && est_dans(focus, editeur) && widget())
        widget()->setFocus(Qt::OtherFocusReason);
    QTreeWidget* t = arbre(widget());
    // The index is persistent and follows its row; once the row is gone it is invalid, and the
    // editor is hidden below instead.
    if (t && m_editeur_vue == editeur && m_index_edite.isValid())
        static_cast<QAbstractItemView*>(t)->closePersistentEditor(m_index_edite);
    if (m_editeur_vue == editeur) {
        // The view lost track of it: hidden here, as the view would.
        m_editeur_vue = nullptr;
        editeur->hide();
    }
    m_index_edite = QPersistentModelIndex();
}

void CListCtrlEx::EndEdit(bool update)
{
    // Detached first, so that the focus moves below do not end it again.
    m_hook.Detach();
    if (!m_current)
        return;
    // m_current must be empty before the focus moves, so the edit's settings live on in m_fin
    // until texte_a_garder has used them.
    m_fin = *m_current;
    m_current.reset();
    QWidget* editeur = m_editeur;
    m_editeur = nullptr;
    if (!editeur) {
        m_fin.reset();
        return;  // the editor is gone: nothing to read
    }
    rend_editeur(editeur);

    // Looked up only now, since rows may have moved during the edit. When the row is gone, the
    // invalid index still takes setModelData to the end function.
    const int row = row_of(m_edited_record);
    QTreeWidget* t = arbre(widget());
    m_fin_update = update;
    if (t && m_delegue)
        m_delegue->setModelData(editeur, t->model(), row >= 0 ? t->model()->index(row, m_edited_column) : QModelIndex());
    m_fin.reset();
    Invalidate();
}

bool CListCtrlEx::texte_a_garder(int row, CString& texte)
{
    if (!m_fin)
        return false;
    EditorInfo& edition = *m_fin;
    bool update = m_fin_update;
    DWORD_PTR valeur = 0;
    // Without its row the edit has nowhere to store: the end function is still called, but with
    // row -1, value 0 and update false.
    if (row >= 0 && m_edited_record) {
        texte = GetItemText(row, m_edited_column);
        valeur = m_edited_record->data;
    } else {
        row = -1;
        update = false;
    }
    // The end function's own result decides whether the cell is written, even when update is
    // false. Without one, the editor's text is taken when update is true.
    if (edition.end_edit)
        return edition.end_edit(&edition.editor, row, m_edited_column, texte, valeur, this, update);
    if (update && edition.editor)
        texte = edition.editor->GetWindowText();
    return update;
}

void CListCtrlEx::fin_demandee(QWidget* editeur, QAbstractItemDelegate::EndEditHint hint)
{
    // Requests from a widget that is not the current editor, or that come after the edit ended,
    // are dropped.
    if (!m_current || editeur != m_editeur)
        return;
    switch (hint) {
    case QAbstractItemDelegate::EditNextItem:
    case QAbstractItemDelegate::EditPreviousItem:
        // The edit is not ended here: EditCell stores it when the walk opens the next cell.
        navigation_key(m_touche, m_modificateurs);
        return;
    case QAbstractItemDelegate::RevertModelCache:
        EndEdit(false);
        return;
    default:
        EndEdit(true);
        return;
    }
}

void CListCtrlEx::end_edit_request(bool keep) { EndEdit(keep); }

bool CListCtrlEx::double_click(int row, int column)
{
    if (!EditCell(row, column))
        return false;
    // The focused row is what navigation_key hands to the walk as its reference.
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    return true;
}

bool CListCtrlEx::key_press(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier)
        return false;
    if (touche_de_marche(key))
        return navigation_key(key, modifiers);
    if (key == Qt::Key_Delete && m_delete_key) {
        DeleteSelectedItems();
        return true;
    }
    return false;
}

void CListCtrlEx::pass_key(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* t = widget();
    if (!t)
        return;
    // sendEvent delivers the key before it returns, so the flag covers exactly this one key.
    m_passing_key = true;
    QKeyEvent k(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(t, &k);
    m_passing_key = false;
}

bool CListCtrlEx::navigation_key(int key, Qt::KeyboardModifiers mods)
{
    const bool forward = marche_en_avant(key, mods);
    // Only a forward walk appends a row to an empty list; going back, the count below is 0 and the
    // key is passed on.
    if (forward && GetItemCount() == 0) {
        if (!AppendRow()) {
            pass_key(key, mods);
            return false;
        }
        m_walk.colonne = 0;
    }
    for (;;) {
        // Counted again in each round, because EditCell ends the open edit and its end function
        // may add or remove rows or columns.
        const int rangees = GetItemCount();
        const int colonnes = GetColumnCount();
        if (rangees == 0 || colonnes == 0) {
            pass_key(key, mods);
            return false;
        }
        // The focused row, else the first selected one, else -1.
        int focus = GetNextItem(-1, LVNI_FOCUSED);
        if (focus < 0)
            focus = GetNextItem(-1, LVNI_SELECTED);
        switch (avance_marche(m_walk, rangees, colonnes, forward, focus)) {
        case PasMarche::sortir: {
            // The walk leaves the list: the last edited row is selected and focused again, since
            // EditCell had cleared the selection. If that row was deleted, this is -1 and nothing
            // is selected.
            const int derniere = row_of(m_edited_record);
            m_walk = {derniere, -1};
            if (derniere >= 0) {
                SetItemState(derniere, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            }
            pass_key(key, mods);
            return false;
        }
        case PasMarche::editer:
            // A cell that refuses the edit, being read-only or without an editor, sends the loop
            // on to the next step; m_walk keeps the position between rounds.
            if (EditCell(m_walk.rangee, m_walk.colonne))
                return true;
            continue;
        }
    }
}
