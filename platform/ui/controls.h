#pragma once
// The controls the program uses, as thin wrappers over Qt widgets. Each is a
// CWnd on its widget; indexes are 0-based and -1 (CB_ERR, LB_ERR) means none.

#include "platform/ui/wnd.h"

#include <cstdint>

class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QProgressBar;
class QSlider;
class QTabBar;
class QTreeWidget;

using DWORD_PTR = std::uintptr_t;

enum : int { CB_ERR = -1, LB_ERR = -1 };
enum : UINT { LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2 };
enum : UINT { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };
enum : int { LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2 };

// Single-line (QLineEdit) or multi-line (QPlainTextEdit) edit.
class CEdit : public CWnd {
public:
    using CWnd::CWnd;
    // Selects characters start..end-1; (0, -1) selects all, (-1, ...) none.
    void SetSel(int start, int end);
};

// Push button, check box, radio button or icon button.
class CButton : public CWnd {
public:
    using CWnd::CWnd;
    void SetCheck(int check);
    int GetCheck() const;
    // Makes this the button that Enter presses.
    void set_default(bool on = true);
    void set_picture(const QImage& picture);
    // Presses the button as a click does (nothing when disabled or hidden).
    void click();
};

// Label or picture.
class CStatic : public CWnd {
public:
    using CWnd::CWnd;
    void set_picture(const QImage& picture);
};

class CComboBox : public CWnd {
public:
    using CWnd::CWnd;
    int AddString(const CString& text);  // kept in order when the box sorts
    int InsertString(int index, const CString& text);  // -1: at the end
    int DeleteString(int index);  // items left, or CB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears the selection; CB_ERR when out of range
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    CString GetLBText(int index) const;
    int FindStringExact(int start_after, const CString& text) const;  // case-insensitive
    bool sorted() const;

private:
    QComboBox* box() const;
};

class CListBox : public CWnd {
public:
    using CWnd::CWnd;
    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    CString GetText(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;

private:
    QListWidget* list() const;
};

class QTreeWidget;
// The width a list's column needs to show its whole title (each line of it).
int header_title_width(const QTreeWidget& tree, int column);

// A list view in report mode: rows of texts under columns.
class CListCtrl : public CWnd {
public:
    using CWnd::CWnd;
    int InsertColumn(int column, const CString& heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const;
    // Removes a column and its cells; the columns right of it move left.
    bool DeleteColumn(int column);
    bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    int InsertItem(int row, const CString& text);
    bool SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    bool DeleteItem(int row);
    bool DeleteAllItems();
    int GetItemCount() const;
    bool SetItemData(int row, DWORD_PTR data);
    DWORD_PTR GetItemData(int row) const;
    // The next row after `start` (-1: from the top) with the given state.
    int GetNextItem(int start, UINT flags) const;
    bool SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;

private:
    QTreeWidget* tree() const;
};

class CSliderCtrl : public CWnd {
public:
    using CWnd::CWnd;
    void SetRange(int min, int max, bool redraw = false);
    void SetPos(int pos);
    int GetPos() const;

private:
    QSlider* slider() const;
};

class CTabCtrl : public CWnd {
public:
    using CWnd::CWnd;
    int InsertItem(int index, const CString& text);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // the former selection, or -1

private:
    QTabBar* bar() const;
};

class CProgressCtrl : public CWnd {
public:
    using CWnd::CWnd;
    int SetPos(int pos);  // the former position
    int GetPos() const;

private:
    QProgressBar* bar() const;
};
