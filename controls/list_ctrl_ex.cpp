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

QTreeWidget* arbre(QWidget* w) { return qobject_cast<QTreeWidget*>(w); }

// `w` is `ancetre` or lies inside it, drop-down windows included (they are
// windows of their own whose parent is the control).
bool est_dans(const QWidget* w, const QWidget* ancetre)
{
    for (; w && ancetre; w = w->parentWidget())
        if (w == ancetre)
            return true;
    return false;
}

// A drop-down list or calendar of the editor is open.
bool liste_ouverte(const QWidget* editeur)
{
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup != editeur && est_dans(popup, editeur);
}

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
    return key != Qt::Key_Backtab && !(mods & Qt::ShiftModifier);
}

// Draws each cell in the colours its records give.
class DelegueCouleurs final : public QStyledItemDelegate {
public:
    DelegueCouleurs(const CListCtrlEx* liste, QObject* parent) : QStyledItemDelegate(parent), m_liste(liste) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const PaireCouleurs c = m_liste->cell_colors(index.row(), index.column());
        if (c.fond != k_sans_couleur)
            option->backgroundBrush = QBrush(to_qt_color(c.fond));
        if (c.texte != k_sans_couleur)
            option->palette.setColor(QPalette::Text, to_qt_color(c.texte));
    }

private:
    const CListCtrlEx* m_liste;
};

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
        if (watched == t->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::LeftButton)
                return false;
            const QPoint p = m->position().toPoint();
            QTreeWidgetItem* it = t->itemAt(p);
            const int row = it ? t->indexOfTopLevelItem(it) : -1;
            return row >= 0 && m_liste->double_click(row, t->columnAt(p.x()));
        }
        if (watched == t && event->type() == QEvent::KeyPress && !m_liste->m_passing_key) {
            auto* k = static_cast<QKeyEvent*>(event);
            return m_liste->key_press(k->key(), k->modifiers());
        }
        return false;
    }

private:
    CListCtrlEx* m_liste;
};

// ---- CMsgHook ----

CMsgHook::~CMsgHook() { Detach(); }

bool CMsgHook::Attach(QWidget* editor, QWidget* list)
{
    if (!editor || !list)
        return false;
    Detach();
    m_editor = editor;
    m_list_widget = list;
    m_attached = true;
    qApp->installEventFilter(this);
    return true;
}

bool CMsgHook::Detach()
{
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
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !m_attached)
        return false;
    if (!m_editor) {
        // The editor went away during the edit: nothing is left to end.
        Detach();
        return false;
    }
    const bool dedans = est_dans(w, m_editor);
    switch (event->type()) {
    case QEvent::FocusOut:
        if (dedans && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !liste_ouverte(m_editor)) {
            QWidget* suivant = QApplication::focusWidget();
            if (!suivant || !est_dans(suivant, m_editor))
                m_list->end_edit_request(true);
        }
        return false;
    case QEvent::KeyPress: {
        if (!dedans || liste_ouverte(m_editor))
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Escape) {
            m_list->end_edit_request(false);
            return true;
        }
        if (touche_de_marche(k->key()) && !(k->modifiers() & Qt::ControlModifier)) {
            // The editor's Tab and Enter are the list's.
            m_list->navigation_key(k->key(), k->modifiers());
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (!dedans && !liste_ouverte(m_editor))
            m_list->end_edit_request(true);
        return false;
    default:
        return false;
    }
}

// ---- CListCtrlEx ----

CListCtrlEx::ItemData* CListCtrlEx::row_record(int row) const
{
    QTreeWidgetItem* it = item(row);
    return it ? reinterpret_cast<ItemData*>(it->data(0, k_role_record).value<qulonglong>()) : nullptr;
}

CListCtrlEx::CellInfo* CListCtrlEx::ItemData::cell(int column) const
{
    for (const auto& c : cells)
        if (c->column == column)
            return c.get();
    return nullptr;
}

CListCtrlEx::CListCtrlEx() : m_hook(this) {}

CListCtrlEx::~CListCtrlEx()
{
    m_hook.Detach();
    delete m_filter.data();
    // The colour delegate reads this object: it goes with it.
    if (QTreeWidget* t = arbre(widget()); t && dynamic_cast<DelegueCouleurs*>(t->itemDelegate())) {
        QAbstractItemDelegate* ancien = t->itemDelegate();
        t->setItemDelegate(new QStyledItemDelegate(t));
        delete ancien;
    }
}

bool CListCtrlEx::SubclassDlgItem(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent) || !arbre(widget()))
        return false;
    prepare_widget();
    return true;
}

void CListCtrlEx::prepare_widget()
{
    QTreeWidget* t = arbre(widget());
    m_default_colors = {from_qt_color(t->palette().color(QPalette::Base)), from_qt_color(t->palette().color(QPalette::Text))};
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setAllColumnsShowFocus(true);
    t->setRootIsDecorated(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setItemDelegate(new DelegueCouleurs(this, t));
    auto* filtre = new EventFilter(this, t);
    t->installEventFilter(filtre);
    t->viewport()->installEventFilter(filtre);
    m_filter = filtre;
}

QTreeWidgetItem* CListCtrlEx::item(int row) const
{
    QTreeWidget* t = arbre(widget());
    return t && row >= 0 && row < t->topLevelItemCount() ? t->topLevelItem(row) : nullptr;
}

CListCtrlEx::ItemData& CListCtrlEx::ensure_row_record(int row)
{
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
    if (m_edited_record == record)
        m_edited_record = nullptr;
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
    if (column == 0)
        return InsertItem(row, text, image);
    return SetItemText(row, column, text) ? row : -1;
}

bool CListCtrlEx::DeleteItem(int row)
{
    if (!item(row))
        return false;
    free_row_record(row_record(row));
    return CListCtrl::DeleteItem(row);
}

bool CListCtrlEx::DeleteAllItems()
{
    m_edited_record = nullptr;
    m_rows.clear();
    return CListCtrl::DeleteAllItems();
}

void CListCtrlEx::DeleteSelectedItems()
{
    for (int r = GetItemCount() - 1; r >= 0; --r)
        if (GetItemState(r, LVIS_SELECTED))
            DeleteItem(r);
}

bool CListCtrlEx::DeleteAllColumns()
{
    while (GetColumnCount() > 0)
        if (!DeleteColumn(0))
            return false;
    return true;
}

bool CListCtrlEx::Reset()
{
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
    return r ? r->data : 0;
}

int CListCtrlEx::FindItem(const LVFINDINFO& find, int start) const
{
    const int n = GetItemCount();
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
    if (const CellInfo* c = r ? r->cell(column) : nullptr)
        return c->edit.read_only;
    return IsRowReadOnly(row) || IsColumnReadOnly(column);
}

void CListCtrlEx::SetRowEditor(int row, EditFunction begin, EditFunction end, CWnd* editor)
{
    if (!item(row))
        return;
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
    if (droite > largeur)
        barre->setValue(barre->value() + (droite - gauche > largeur ? gauche : droite - largeur));
    else if (gauche < 0)
        barre->setValue(barre->value() + gauche);
    if (rect) {
        const QRect ligne = t->visualItemRect(it);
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
    if (avant)
        row = row_of(avant);
    QTreeWidget* t = arbre(widget());
    if (!t || !item(row) || column < 0 || column >= GetColumnCount())
        return false;
    if (IsColumnReadOnly(column) || IsRowReadOnly(row) || IsCellReadOnly(row, column))
        return false;
    CRect place;
    EnsureCellVisible(row, column, &place);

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

    m_edited_record = &ensure_row_record(row);
    m_edited_column = column;
    CString texte = GetItemText(row, column);
    if (choisi->begin_edit)
        choisi->begin_edit(&choisi->editor, row, column, texte, m_edited_record->data, this, true);
    QWidget* editeur = choisi->editor ? choisi->editor->widget() : nullptr;
    if (!editeur)
        return false;

    SelectItem(-1, false);
    if (!choisi->begin_edit)
        choisi->editor->SetWindowText(texte);
    if (editeur->parentWidget() != t->viewport())
        editeur->setParent(t->viewport());
    editeur->setGeometry(to_qt(place));
    editeur->show();
    editeur->raise();
    editeur->setFocus(Qt::OtherFocusReason);
    selectionne_tout(editeur);
    m_current = *choisi;
    m_hook.Attach(editeur, t);
    return true;
}

void CListCtrlEx::EndEdit(bool update)
{
    // Detached first, so that the focus moves below do not end it again.
    const bool attache = m_hook.Detach();
    if (!m_current)
        return;
    EditorInfo edition = *m_current;
    m_current.reset();
    QWidget* editeur = edition.editor ? edition.editor->widget() : nullptr;
    if (!attache || !editeur)
        return;  // the editor is gone: nothing to read
    QWidget* focus = QApplication::focusWidget();
    const bool focus_dedans = focus && est_dans(focus, editeur);
    editeur->hide();
    if (focus_dedans && widget())
        widget()->setFocus(Qt::OtherFocusReason);

    const int row = row_of(m_edited_record);
    CString texte;
    DWORD_PTR valeur = 0;
    if (row >= 0) {
        texte = GetItemText(row, m_edited_column);
        valeur = m_edited_record->data;
    } else {
        update = false;
    }
    if (edition.end_edit)
        update = edition.end_edit(&edition.editor, row, m_edited_column, texte, valeur, this, update);
    else if (update)
        texte = edition.editor->GetWindowText();
    if (update && row >= 0)
        SetItemText(row, m_edited_column, texte);
    Invalidate();
}

bool CListCtrlEx::GetEditText(CString& text) const
{
    if (!m_current || !m_current->editor)
        return false;
    text = m_current->editor->GetWindowText();
    return true;
}

void CListCtrlEx::end_edit_request(bool keep) { EndEdit(keep); }

bool CListCtrlEx::double_click(int row, int column)
{
    if (!EditCell(row, column))
        return false;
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
    m_passing_key = true;
    QKeyEvent k(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(t, &k);
    m_passing_key = false;
}

bool CListCtrlEx::navigation_key(int key, Qt::KeyboardModifiers mods)
{
    const bool forward = marche_en_avant(key, mods);
    if (forward && GetItemCount() == 0) {
        if (!AppendRow()) {
            pass_key(key, mods);
            return false;
        }
        m_walk.colonne = 0;
    }
    bool ajoute = false;
    for (;;) {
        const int rangees = GetItemCount();
        const int colonnes = GetColumnCount();
        if (rangees == 0 || colonnes == 0) {
            pass_key(key, mods);
            return false;
        }
        int focus = GetNextItem(-1, LVNI_FOCUSED);
        if (focus < 0)
            focus = GetNextItem(-1, LVNI_SELECTED);
        // Rows are appended once per key: a new row that has no editable
        // cell must not make the walk append for ever.
        switch (avance_marche(m_walk, rangees, colonnes, forward, focus, m_append_row && !ajoute)) {
        case PasMarche::ajouter:
            EndEdit(true);
            if (!AppendRow())
                return true;
            ajoute = true;
            if (GetItemCount() <= rangees)
                return true;
            m_walk = {GetItemCount() - 1, 0};
            if (EditCell(m_walk.rangee, 0))
                return true;
            continue;
        case PasMarche::sortir: {
            const int derniere = row_of(m_edited_record);
            m_walk = {derniere, -1};
            if (derniere >= 0) {
                SetItemState(derniere, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
            }
            pass_key(key, mods);
            return false;
        }
        case PasMarche::editer:
            if (EditCell(m_walk.rangee, m_walk.colonne))
                return true;
            continue;
        }
    }
}
