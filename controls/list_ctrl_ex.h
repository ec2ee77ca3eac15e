#pragma once
// CListCtrlEx: a list in report view with colours, read-only flags and a
// value per cell, row and column, and in-place editing of any cell by an
// editor window (edit box, combo box, date picker) that the owner supplies,
// with optional begin-edit and end-edit functions. Editing starts on a
// double-click or by the Tab/Enter walk and ends on Enter, Escape, a click or
// scroll elsewhere, the focus leaving the editor, or Tab. The dialogs take
// their "list" control with SubclassDlgItem.
//
// The editor goes through the view's item delegate: the view opens the
// caller's widget over the cell (createEditor), places it and moves it with
// the cell, and hands it back (destroyEditor) without deleting it; the
// delegate watches the editor's keys and focus and asks the list to close it
// with a hint (Tab/Enter: the next or previous cell, Escape: discard, focus
// leaving: keep); the list then writes the text through setModelData.

#include "controls/regles_liste.h"
#include "platform/ui/controls.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeWidgetItem;
class CListCtrlEx;

// Finds a row by the caller's row value (LVFI_PARAM) or by its text.
enum : UINT { LVFI_PARAM = 0x1, LVFI_STRING = 0x2 };
struct LVFINDINFO {
    UINT flags = 0;
    CString psz;
    DWORD_PTR lParam = 0;
};

// Watches the program's mouse presses and wheel turns while an edit is in
// progress and tells the list to store and close when one lands outside the
// editor: a click on a window that takes no focus (a scroll bar, a tool
// button, the header) never reaches the editor, so its delegate cannot see
// it. Nothing ends the edit while a drop-down of the editor is open.
class CMsgHook : public QObject {
public:
    explicit CMsgHook(CListCtrlEx* list) : m_list(list) {}
    ~CMsgHook() override;
    // False unless both are windows; replaces any earlier editor.
    bool Attach(QWidget* editor, QWidget* list);
    // False when no editor was attached.
    bool Detach();
    QWidget* editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CListCtrlEx* m_list;
    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_list_widget;
    bool m_attached = false;
};

class CListCtrlEx : public CListCtrl {
public:
    // (address of the editor pointer, row, column, cell text, row value, the
    // list, flag). Begin-edit gets true and may replace the editor and
    // prepare it; end-edit gets the update flag, reads the editor, may change
    // the text, and answers whether the list stores it.
    using EditFunction = std::function<bool(CWnd** editor, int row, int column, CString& text, DWORD_PTR row_value,
                                            CListCtrlEx* list, bool flag)>;

    struct EditorInfo {
        EditFunction begin_edit;
        EditFunction end_edit;
        CWnd* editor = nullptr;
        bool read_only = false;
        bool defines_editor() const { return begin_edit || editor; }
    };
    struct CellInfo {
        EditorInfo edit;
        PaireCouleurs colors;
        DWORD_PTR data = 0;
        int column = 0;
    };
    struct ItemData {
        virtual ~ItemData() = default;
        EditorInfo edit;
        std::vector<std::unique_ptr<CellInfo>> cells;
        PaireCouleurs colors;
        DWORD_PTR data = 0;
        CellInfo* cell(int column) const;
    };
    struct ColumnInfo {
        EditorInfo edit;
        int column = 0;
        PaireCouleurs colors;
    };

    CListCtrlEx();
    ~CListCtrlEx() override;

    // Takes the dialog's list control and prepares it (PreSubclassWindow).
    bool SubclassDlgItem(int id, CWnd* parent);

    int InsertItem(int row, const CString& text, int image);
    int InsertItem(int row, const CString& text) { return InsertItem(row, text, -1); }
    // Column 0 inserts a row; any other column sets that cell's text.
    int InsertItem(int row, int column, const CString& text, int image);
    // Deleting the row of the edit in progress ends that edit first, with
    // nothing stored (its end function sees row -1).
    bool DeleteItem(int row);
    bool DeleteAllItems();
    void DeleteSelectedItems();
    bool DeleteAllColumns();
    bool Reset();
    bool SetItemData(int row, DWORD_PTR value);
    DWORD_PTR GetItemData(int row) const;
    int FindItem(const LVFINDINFO& find, int start = -1) const;

    void SetRowColors(int row, COLORREF background, COLORREF text);
    void SetCellColors(int row, int column, COLORREF background, COLORREF text);
    void SetColumnColors(int column, COLORREF background, COLORREF text);
    // The colours a cell is drawn with.
    PaireCouleurs cell_colors(int row, int column) const;
    PaireCouleurs default_colors() const { return m_default_colors; }

    void SetCellData(int row, int column, DWORD_PTR value);
    DWORD_PTR GetCellData(int row, int column) const;

    void SetRowReadOnly(int row, bool flag = true);
    void SetCellReadOnly(int row, int column, bool flag = true);
    void SetColumnReadOnly(int column, bool flag = true);
    bool IsRowReadOnly(int row) const;
    bool IsColumnReadOnly(int column) const;
    bool IsCellReadOnly(int row, int column) const;

    void SetRowEditor(int row, EditFunction begin, EditFunction end, CWnd* editor = nullptr);
    void SetRowEditor(int row, CWnd* editor) { SetRowEditor(row, {}, {}, editor); }
    void SetCellEditor(int row, int column, EditFunction begin, EditFunction end, CWnd* editor = nullptr);
    void SetCellEditor(int row, int column, CWnd* editor) { SetCellEditor(row, column, {}, {}, editor); }
    void SetColumnEditor(int column, EditFunction begin, EditFunction end, CWnd* editor = nullptr);
    void SetColumnEditor(int column, CWnd* editor) { SetColumnEditor(column, {}, {}, editor); }
    void SetDefaultEditor(EditFunction begin, EditFunction end, CWnd* editor = nullptr);
    void SetDefaultEditor(CWnd* editor) { SetDefaultEditor({}, {}, editor); }

    int GetColumnCount() const { return CListCtrl::GetColumnCount(); }
    // Row -1: every row (selecting) or every selected row (deselecting).
    void SelectItem(int row, bool select);
    void EnableDeleteKey(bool on) { m_delete_key = on; }

    bool EditCell(int row, int column);
    void EndEdit(bool update);
    bool IsEditing() const { return m_current.has_value(); }
    // Scrolls the cell into view; its editor rectangle in `rect` (may be null).
    bool EnsureCellVisible(int row, int column, CRect* rect);
    // Asked for a first row when a forward key reaches an empty list;
    // answers true after adding one.
    virtual bool AppendRow() { return false; }

    // What the editor's watchers ask: end the edit (keeping the text or not)
    // with no walk afterwards.
    void end_edit_request(bool keep);
    // Tab, Shift+Tab or Enter (Qt key and modifiers) for the list, from it
    // or from the editor; answers whether the walk used the key (otherwise
    // the key went its default way).
    bool navigation_key(int key, Qt::KeyboardModifiers modifiers);
    // The walk's position, for tests.
    MarcheCellules walk() const { return m_walk; }

private:
    friend class CMsgHook;
    class EventFilter;
    class Delegue;

    // The delegate asks to close `editor`: the walk for EditNextItem and
    // EditPreviousItem, discard for RevertModelCache, store otherwise.
    void fin_demandee(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    // Gives the focus back to the list when it is in the editor and has the
    // view close it (hide it and hand it back).
    void rend_editeur(QWidget* editor);
    // What the end of an edit keeps: runs the end function for the edited
    // cell, now at `row` (-1: the row is gone), and answers whether `text`
    // goes into the cell.
    bool texte_a_garder(int row, CString& text);

    QTreeWidgetItem* item(int row) const;
    ItemData* row_record(int row) const;
    ItemData& ensure_row_record(int row);
    CellInfo& ensure_cell_record(int row, int column);
    ColumnInfo* column_record(int column) const;
    ColumnInfo& ensure_column_record(int column);
    int row_of(const ItemData* record) const;
    void free_row_record(ItemData* record);
    void prepare_widget();
    bool double_click(int row, int column);
    bool key_press(int key, Qt::KeyboardModifiers modifiers);
    void pass_key(int key, Qt::KeyboardModifiers modifiers);

    std::vector<std::unique_ptr<ItemData>> m_rows;
    std::vector<std::unique_ptr<ColumnInfo>> m_columns;
    // The editor of the edit in progress, as it was when the edit started.
    std::optional<EditorInfo> m_current;
    EditorInfo m_default_editor;
    // The edited row by its record, so that rows inserted or deleted during
    // the edit never send the text to another row.
    ItemData* m_edited_record = nullptr;
    int m_edited_column = -1;
    // The editor widget of the edit in progress; the one the view holds
    // (from createEditor to destroyEditor) and at which cell.
    QPointer<QWidget> m_editeur;
    QPointer<QWidget> m_editeur_vue;
    QPersistentModelIndex m_index_edite;
    // While the view opens an editor: the widget createEditor hands over and
    // the record and text setEditorData fills it from.
    QWidget* m_a_donner = nullptr;
    const EditorInfo* m_ouverture = nullptr;
    CString m_texte_ouverture;
    // While an edit ends: its record and update flag, for setModelData.
    std::optional<EditorInfo> m_fin;
    bool m_fin_update = false;
    // The key that asked the delegate for the next or previous cell.
    int m_touche = 0;
    Qt::KeyboardModifiers m_modificateurs;
    QPointer<Delegue> m_delegue;
    MarcheCellules m_walk;
    PaireCouleurs m_default_colors;
    CMsgHook m_hook;
    bool m_delete_key = false;
    bool m_passing_key = false;
    QPointer<QObject> m_filter;
};
