/*
 * Turns the wrappers' calls into calls on the Qt widget behind each CWnd. A method casts the
 * widget to the type it needs on every call and keeps nothing itself, so a missing widget or one
 * of another type makes the call do nothing or return its failure value. Texts cross through to_qt
 * and from_qt. Numbers attached to items live in the Qt items, and two facts Qt does not hold, a
 * box's sorting and a list's real column count, live in dynamic properties of the widget. For the
 * list, columns come before rows, since a new row copies the alignments of the columns it finds.
 */
#include "platform/ui/controls.h"

#include "platform/ui/qt_convert.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QStyle>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// The one slot for item data in combo boxes, lists and trees. Other code that stores something
// under Qt::UserRole on the same items overwrites these values.
constexpr int k_data_role = Qt::UserRole;

// Null for a null widget as well as for one of another class, so callers need a single test.
template <class T> T* as(QWidget* w) { return qobject_cast<T*>(w); }

} // namespace

// ---- CEdit ----

void CEdit::SetSel(int start, int end)
{
    auto* e = as<QLineEdit>(widget());
    if (!e)
        return;
    // Tested before the end is: with (-1, -1) the end would otherwise be taken as the text's
    // length.
    if (start < 0) {
        e->deselect();
        return;
    }
    const int length = static_cast<int>(e->text().size());
    if (end < 0 || end > length)
        end = length;
    // Qt takes a start and a length, not an end: (2, 5) selects 3 characters from index 2. An end
    // before the start gives length 0.
    e->setSelection(start, std::max(0, end - start));
}

// ---- CButton ----

void CButton::SetCheck(int check)
{
    if (auto* b = as<QAbstractButton>(widget()); b && b->isCheckable())
        b->setChecked(check == BST_CHECKED);
}

// A button that cannot be checked reads as BST_UNCHECKED, the same as a missing one.
int CButton::GetCheck() const
{
    auto* b = as<QAbstractButton>(widget());
    return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Only QPushButton has a default state; check boxes, radio buttons and tool buttons are left
// alone.
void CButton::set_default(bool on)
{
    if (auto* b = as<QPushButton>(widget()))
        b->setDefault(on);
}

void CButton::set_picture(const QImage& picture)
{
    if (auto* b = as<QAbstractButton>(widget())) {
        b->setIcon(QIcon(QPixmap::fromImage(picture)));
        // Without this Qt scales a larger picture down to the style's usual icon size.
        b->setIconSize(picture.size());
    }
}

void CButton::click()
{
    // Visibility is asked relative to the window: a button on a hidden page is refused, while one
    // in a window that is not shown yet can still be pressed.
    if (auto* b = as<QAbstractButton>(widget()); b && b->isEnabled() && b->isVisibleTo(b->window()))
        b->click();
}

// ---- CStatic ----

void CStatic::set_picture(const QImage& picture)
{
    if (auto* l = as<QLabel>(widget()))
        l->setPixmap(QPixmap::fromImage(picture));
}

// ---- CComboBox ----

QComboBox* CComboBox::box() const { return as<QComboBox>(widget()); }

// Returns where the text landed, which in a sorted box need not be the end. An index kept from
// before may then point to another entry.
int CComboBox::AddString(const CString& text)
{
    QComboBox* b = box();
    if (!b)
        return CB_ERR;
    int at = b->count();
    if (sorted()) {
        at = 0;
        // Passes entries equal to the text too, so duplicates keep the order they were added in.
        // Into "a", "c" the text "B" goes to index 1. The scan relies on the entries being in
        // order already.
        while (at < b->count() && from_qt(b->itemText(at)).CompareNoCase(text) <= 0)
            ++at;
    }
    b->insertItem(at, to_qt(text));
    return at;
}

bool CComboBox::sorted() const { return box() && box()->property("zent_sorted").toBool(); }

// Places the text exactly where asked, even in a sorted box. An index equal to the count appends;
// a larger one is refused.
int CComboBox::InsertString(int index, const CString& text)
{
    QComboBox* b = box();
    if (!b || index > b->count())
        return CB_ERR;
    const int at = index < 0 ? b->count() : index;
    b->insertItem(at, to_qt(text));
    return at;
}

int CComboBox::DeleteString(int index)
{
    QComboBox* b = box();
    if (!b || index < 0 || index >= b->count())
        return CB_ERR;
    b->removeItem(index);
    return b->count();
}

void CComboBox::ResetContent()
{
    if (QComboBox* b = box())
        b->clear();
}

int CComboBox::GetCount() const { return box() ? box()->count() : 0; }

int CComboBox::GetCurSel() const
{
    return box() && box()->currentIndex() >= 0 ? box()->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* b = box();
    if (!b)
        return CB_ERR;
    // Any index out of range clears the selection, not only -1, and the answer is CB_ERR even when
    // clearing was the intent.
    if (index < 0 || index >= b->count()) {
        b->setCurrentIndex(-1);
        return CB_ERR;
    }
    // Qt's change signals are not blocked here, unlike in CTabCtrl::SetCurSel, so slots connected
    // to them run before this returns.
    b->setCurrentIndex(index);
    return index;
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    QComboBox* b = box();
    if (!b || index < 0 || index >= b->count())
        return CB_ERR;
    // Stored as a 64-bit unsigned value, wide enough for a pointer. Only the number is kept: an
    // object it points to stays the caller's to free.
    b->setItemData(index, QVariant::fromValue<qulonglong>(data), k_data_role);
    return 0;
}

// An entry without data gives 0. The failure value is CB_ERR turned unsigned, all bits set, so
// compare with static_cast<DWORD_PTR>(CB_ERR) and not with a test for below zero.
DWORD_PTR CComboBox::GetItemData(int index) const
{
    QComboBox* b = box();
    if (!b || index < 0 || index >= b->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(b->itemData(index, k_data_role).toULongLong());
}

CString CComboBox::GetLBText(int index) const
{
    QComboBox* b = box();
    return b && index >= 0 && index < b->count() ? from_qt(b->itemText(index)) : CString();
}

int CComboBox::FindStringExact(int start_after, const CString& text) const
{
    const int n = GetCount();
    for (int k = 1; k <= n; ++k) {
        // Starts after start_after and wraps round, testing that entry itself last. With 4
        // entries, a start of 2 tries 3, 0, 1, 2; a start of -1 tries 0 to 3. Adding n keeps the
        // sum from going negative at -1. An empty box never reaches the division.
        const int i = (start_after + k + n) % n;
        if (GetLBText(i).CompareNoCase(text) == 0)
            return i;
    }
    return CB_ERR;
}

// ---- CListBox ----

QListWidget* CListBox::list() const { return as<QListWidget>(widget()); }

int CListBox::AddString(const CString& text) { return InsertString(-1, text); }

int CListBox::InsertString(int index, const CString& text)
{
    QListWidget* l = list();
    if (!l || index > l->count())
        return LB_ERR;
    const int at = index < 0 ? l->count() : index;
    l->insertItem(at, to_qt(text));
    return at;
}

int CListBox::DeleteString(int index)
{
    QListWidget* l = list();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    // takeItem hands the item over to the caller, so it must be deleted here; Qt no longer frees
    // it.
    delete l->takeItem(index);
    return l->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* l = list())
        l->clear();
}

int CListBox::GetCount() const { return list() ? list()->count() : 0; }

int CListBox::GetCurSel() const { return list() && list()->currentRow() >= 0 ? list()->currentRow() : LB_ERR; }

int CListBox::SetCurSel(int index)
{
    QListWidget* l = list();
    if (!l)
        return LB_ERR;
    // As in the combo box, an index out of range clears the current row and answers LB_ERR.
    if (index < 0 || index >= l->count()) {
        l->setCurrentRow(-1);
        return LB_ERR;
    }
    l->setCurrentRow(index);
    return index;
}

CString CListBox::GetText(int index) const
{
    QListWidget* l = list();
    return l && index >= 0 && index < l->count() ? from_qt(l->item(index)->text()) : CString();
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    QListWidget* l = list();
    if (!l || index < 0 || index >= l->count())
        return LB_ERR;
    l->item(index)->setData(k_data_role, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    QListWidget* l = list();
    if (!l || index < 0 || index >= l->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(l->item(index)->data(k_data_role).toULongLong());
}

// ---- CListCtrl ----

QTreeWidget* CListCtrl::tree() const { return as<QTreeWidget>(widget()); }

// A title of several lines needs the width of its longest line, not of the whole string. Answers 0
// when the tree has no header.
int header_title_width(const QTreeWidget& tree, int column)
{
    const QHeaderView* header = tree.header();
    const QTreeWidgetItem* title = tree.headerItem();
    if (!header || !title)
        return 0;
    const int margin = 2 * tree.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    int width = 0;
    for (const QString& line : title->text(column).split(QLatin1Char('\n')))
        width = std::max(width, header->fontMetrics().horizontalAdvance(line) + margin);
    // The style's own measure adds the room of a sort arrow and its frame.
    return std::max(width, header->sectionSizeHint(column));
}

// Qt can only add columns at the end, so a column in the middle is made by growing the tree and
// moving titles, cell texts, alignments and widths one place right. Returns the index used: 9 in a
// list of 3 columns becomes 3.
int CListCtrl::InsertColumn(int column, const CString& heading, int format, int width)
{
    QTreeWidget* t = tree();
    if (!t || column < 0)
        return -1;
    QTreeWidgetItem* header = t->headerItem();
    const int count = GetColumnCount();
    const int at = std::min(column, count);
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << header->text(i);
    labels.insert(at, to_qt(heading));
    // Alignments and widths belong to their columns and move with them.
    std::vector<QVariant> alignments;
    // Titles, alignments and widths are all read before the column count changes, since the later
    // steps overwrite them.
    std::vector<int> widths;
    // A stretched last column has no width of its own to keep (-1).
    const bool stretched = t->header()->stretchLastSection();
    for (int i = 0; i < count; ++i) {
        alignments.push_back(header->data(i, Qt::TextAlignmentRole));
        widths.push_back(stretched && i == count - 1 ? -1 : t->columnWidth(i));
    }
    alignments.insert(alignments.begin() + at, QVariant());
    // A placeholder that keeps the three lists in step; it stands when the caller gives no width.
    widths.insert(widths.begin() + at, t->header()->defaultSectionSize());
    t->setColumnCount(count + 1);
    // Move the existing cells right of the new column.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = t->topLevelItem(r);
        // From right to left, so that no text is overwritten before it is copied. With 3 columns
        // and a new one at 1, cell 3 takes 2, cell 2 takes 1, then cell 1 is emptied. Row data
        // sits in column 0 under its own role and is not moved with the text.
        for (int c = count; c > at; --c)
            row->setText(c, row->text(c - 1));
        row->setText(at, QString());
    }
    t->setHeaderLabels(labels);
    // GetColumnCount reads this property, so it must change together with the tree's own count.
    t->setProperty("zent_columns", count + 1);
    for (int i = 0; i <= count; ++i) {
        header->setData(i, Qt::TextAlignmentRole, alignments[static_cast<std::size_t>(i)]);
        if (widths[static_cast<std::size_t>(i)] >= 0)
            t->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    }
    const Qt::Alignment align = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    // Set after the loop above, which has just written an empty alignment for the new column.
    header->setTextAlignment(at, align | Qt::AlignVCenter);
    if (width >= 0)
        t->setColumnWidth(at, width);
    return at;
}

int CListCtrl::GetColumnCount() const
{
    // Kept apart: an empty tree still reports one unlabelled column.
    return tree() ? tree()->property("zent_columns").toInt() : 0;
}

// The reverse of InsertColumn: what remains is gathered first, then cell texts move left and the
// last column is dropped.
bool CListCtrl::DeleteColumn(int column)
{
    QTreeWidget* t = tree();
    const int count = GetColumnCount();
    if (!t || column < 0 || column >= count)
        return false;
    QTreeWidgetItem* header = t->headerItem();
    QStringList labels;
    std::vector<QVariant> alignments;
    std::vector<int> widths;
    const bool stretched = t->header()->stretchLastSection();
    for (int i = 0; i < count; ++i)
        if (i != column) {
            labels << header->text(i);
            alignments.push_back(header->data(i, Qt::TextAlignmentRole));
            widths.push_back(stretched && i == count - 1 ? -1 : t->columnWidth(i));
        }
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = t->topLevelItem(r);
        // From left to right here, for the same reason. Deleting column 1 of 4: cell 1 takes 2,
        // cell 2 takes 3, and cell 3 is emptied.
        for (int c = column; c + 1 < count; ++c)
            row->setText(c, row->text(c + 1));
        row->setText(count - 1, QString());
    }
    t->setHeaderLabels(labels);
    // The tree keeps at least one column, so after the last one is deleted Qt has 1 and the
    // property says 0. The next InsertColumn then reuses that bare column.
    t->setColumnCount(std::max(1, count - 1));
    t->setProperty("zent_columns", count - 1);
    for (int i = 0; i + 1 < count; ++i) {
        header->setData(i, Qt::TextAlignmentRole, alignments[static_cast<std::size_t>(i)]);
        if (widths[static_cast<std::size_t>(i)] >= 0)
            t->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    }
    return true;
}

bool CListCtrl::SetColumnWidth(int column, int width)
{
    QTreeWidget* t = tree();
    if (!t || column < 0 || column >= t->columnCount())
        return false;
    t->setColumnWidth(column, width);
    return true;
}

int CListCtrl::GetColumnWidth(int column) const { return tree() ? tree()->columnWidth(column) : 0; }

// A row that is negative or past the end is appended, so use the returned index for the calls that
// fill the other cells.
int CListCtrl::InsertItem(int row, const CString& text)
{
    QTreeWidget* t = tree();
    if (!t)
        return -1;
    const int at = row < 0 || row > t->topLevelItemCount() ? t->topLevelItemCount() : row;
    auto* item = new QTreeWidgetItem;
    item->setText(0, to_qt(text));
    // Cells follow their column's alignment, as the header does.
    for (int c = 0; c < GetColumnCount(); ++c)
        item->setData(c, Qt::TextAlignmentRole, t->headerItem()->data(c, Qt::TextAlignmentRole));
    // The tree owns the item from here on; DeleteItem or clearing the tree frees it.
    t->insertTopLevelItem(at, item);
    return at;
}

bool CListCtrl::SetItemText(int row, int column, const CString& text)
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount() || column < 0)
        return false;
    t->topLevelItem(row)->setText(column, to_qt(text));
    return true;
}

CString CListCtrl::GetItemText(int row, int column) const
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount() || column < 0)
        return {};
    return from_qt(t->topLevelItem(row)->text(column));
}

bool CListCtrl::DeleteItem(int row)
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return false;
    // Taking the item out passes its ownership here, and the rows below move up by one. A loop
    // deleting several rows should run from the bottom.
    delete t->takeTopLevelItem(row);
    return true;
}

bool CListCtrl::DeleteAllItems()
{
    if (QTreeWidget* t = tree()) {
        t->clear();
        return true;
    }
    return false;
}

int CListCtrl::GetItemCount() const { return tree() ? tree()->topLevelItemCount() : 0; }

bool CListCtrl::SetItemData(int row, DWORD_PTR data)
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return false;
    t->topLevelItem(row)->setData(0, k_data_role, QVariant::fromValue<qulonglong>(data));
    return true;
}

// Failure gives 0 here, unlike the combo and list boxes, so a bad row looks the same as a row
// without data.
DWORD_PTR CListCtrl::GetItemData(int row) const
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return 0;
    return static_cast<DWORD_PTR>(t->topLevelItem(row)->data(0, k_data_role).toULongLong());
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    QTreeWidget* t = tree();
    if (!t || row < 0 || row >= t->topLevelItemCount())
        return 0;
    QTreeWidgetItem* item = t->topLevelItem(row);
    UINT state = 0;
    if (item->isSelected())
        state |= LVIS_SELECTED;
    // The focused row is Qt's current item, which need not be selected.
    if (t->currentItem() == item)
        state |= LVIS_FOCUSED;
    return state & mask;
}

// Changes only the states named in the mask. With row -1 on an empty list the loop does not run
// and the answer is still true.
bool CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    QTreeWidget* t = tree();
    if (!t)
        return false;
    // Row -1: every row.
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? t->topLevelItemCount() - 1 : row;
    if (row >= t->topLevelItemCount())
        return false;
    for (int r = first; r <= last; ++r) {
        QTreeWidgetItem* item = t->topLevelItem(r);
        if (mask & LVIS_SELECTED)
            item->setSelected((state & LVIS_SELECTED) != 0);
        // NoUpdate moves the focus without touching the selection. Focus can only be given, not
        // taken away, and with row -1 it ends on the last row.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            t->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    return true;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    const int n = GetItemCount();
    for (int r = start + 1; r < n; ++r) {
        // LVNI_ALL is 0 and cannot be tested as a bit, hence the comparison.
        if (flags == LVNI_ALL)
            return r;
        const UINT state = GetItemState(r, LVIS_SELECTED | LVIS_FOCUSED);
        // With both flags set, either state is enough. If rows 1 and 3 are selected, asking for
        // LVNI_SELECTED from -1 gives 1, from 1 gives 3, and from 3 gives -1.
        if (((flags & LVNI_SELECTED) && (state & LVIS_SELECTED)) || ((flags & LVNI_FOCUSED) && (state & LVIS_FOCUSED)))
            return r;
    }
    return -1;
}

// ---- CSliderCtrl ----

QSlider* CSliderCtrl::slider() const { return as<QSlider>(widget()); }

// The redraw argument is ignored, as Qt repaints by itself. Set the range before the position: Qt
// holds the value within the range in force at that moment.
void CSliderCtrl::SetRange(int min, int max, bool)
{
    if (QSlider* s = slider())
        s->setRange(min, max);
}

void CSliderCtrl::SetPos(int pos)
{
    // Signals stay on, so a move made by the program is reported by Qt like one made by the user.
    if (QSlider* s = slider())
        s->setValue(pos);
}

int CSliderCtrl::GetPos() const { return slider() ? slider()->value() : 0; }

// ---- CTabCtrl ----

QTabBar* CTabCtrl::bar() const { return as<QTabBar>(widget()); }

int CTabCtrl::InsertItem(int index, const CString& text)
{
    QTabBar* b = bar();
    // Qt appends the tab when the index is out of range and returns the index it really got.
    return b ? b->insertTab(index, to_qt(text)) : -1;
}

bool CTabCtrl::DeleteItem(int index)
{
    QTabBar* b = bar();
    if (!b || index < 0 || index >= b->count())
        return false;
    b->removeTab(index);
    return true;
}

bool CTabCtrl::DeleteAllItems()
{
    QTabBar* b = bar();
    if (!b)
        return false;
    // Always removes the first tab, because the others move down by one each time.
    while (b->count() > 0)
        b->removeTab(0);
    return true;
}

int CTabCtrl::GetItemCount() const { return bar() ? bar()->count() : 0; }
int CTabCtrl::GetCurSel() const { return bar() ? bar()->currentIndex() : -1; }

// Since the change is silent, a caller that shows a page per tab must switch the page itself. A
// bad index leaves the selection as it is, where the combo and list boxes clear theirs.
int CTabCtrl::SetCurSel(int index)
{
    QTabBar* b = bar();
    if (!b || index < 0 || index >= b->count())
        return -1;
    const int old = b->currentIndex();
    // The program's own selection changes send no notification.
    const QSignalBlocker quiet(b);
    b->setCurrentIndex(index);
    return old;
}

// ---- CProgressCtrl ----

QProgressBar* CProgressCtrl::bar() const { return as<QProgressBar>(widget()); }

int CProgressCtrl::SetPos(int pos)
{
    QProgressBar* b = bar();
    if (!b)
        return 0;
    const int old = b->value();
    // Qt ignores a value outside the bar's range, so the bar then stays at the former position.
    b->setValue(pos);
    return old;
}

int CProgressCtrl::GetPos() const { return bar() ? bar()->value() : 0; }
