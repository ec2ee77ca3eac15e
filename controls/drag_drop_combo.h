#pragma once
// CDragDropComboBoxEx: a combo box whose drop-down items the user reorders by
// dragging them with the left button inside the open list. A line shows
// where the item will go, the list scrolls by itself while the mouse is held
// above or below it, and after a move the parent's handler of (control id,
// code 11) runs; the moved item is then the current selection. The first
// item stays first.

#include "platform/ui/controls.h"

#include <QPointer>

class QComboBox;
class QFrame;
class QListView;

enum : int { CBN_ITEMMOVED = 11 };

// Where the dragged item `d` ends when dropped at insertion index `i` (-1:
// after the last item) in a list of `count` items; -1 when nothing moves.
int place_apres_deplacement(int d, int i, int count);
// The auto-scroll period for a mouse `distance` pixels beyond the list.
int periode_defilement(int distance, int hauteur_element);

class CDragDropComboBoxEx;

// The drop-down list's side of the drag.
class CDragDropList : public CWnd {
public:
    enum : int { k_timer_bas = 100, k_timer_haut = 101 };

    explicit CDragDropList(CDragDropComboBoxEx* owner) : m_owner(owner) {}
    void attach(QListView* view);

    // Each answers whether the list's own handling is to be skipped.
    bool OnLButtonDown(CPoint p);
    bool OnMouseMove(CPoint p, bool left_down);
    bool OnLButtonUp(CPoint p);
    void OnTimer(UINT_PTR id) override;

private:
    void AutoScroll(int y, const CRect& client);
    void DrawInsertionLine(int index);
    void MoveDraggedItem();
    void stop_timers();
    int item_at(CPoint p) const;
    int top_index() const;
    void set_top_index(int top);
    int item_height() const;

    CDragDropComboBoxEx* m_owner;
    QPointer<QListView> m_view;
    QPointer<QFrame> m_line;
    int m_dragged = -1;
    int m_insertion = -1;
    bool m_dragging = false;
    int m_period = 0;
};

class CDragDropComboBoxEx : public CComboBox {
public:
    CDragDropComboBoxEx();
    ~CDragDropComboBoxEx() override;
    // Takes the dialog's combo box; moves are reported to `parent`.
    bool SubclassDlgItem(int id, CWnd* parent);
    QComboBox* combo() const;
    // The list's scrolling timers run on the combo box's own.
    void OnTimer(UINT_PTR id) override { m_list.OnTimer(id); }

private:
    friend class CDragDropList;
    class Filter;
    void moved();

    CWnd* m_parent = nullptr;
    CDragDropList m_list{this};
    QPointer<QObject> m_filter;
};
