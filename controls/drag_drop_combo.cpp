/*
 * Lets the user reorder a combo box's items by dragging them in its open list. A filter on the
 * list's viewport passes mouse events to CDragDropList, which remembers the pressed row, tracks
 * the insertion row and moves the item on release. m_insertion is the row the item would go
 * before, or -1 for the end, and is shared by the mouse moves, the scroll timers and the drop. The
 * timers run on the owning combo box, which also tells its parent once an item has moved.
 */
#include "controls/drag_drop_combo.h"

#include <QComboBox>
#include <QFrame>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>

// Gives the row the item has after it was taken out, or -1 for no move. Among 5 items, moving row
// 1 before row 4 gives 3, since the removal shifts later rows up; moving row 4 before row 2 gives
// 2; i = -1 gives 4.
int place_apres_deplacement(int d, int i, int count)
{
    if (d <= 0 || d >= count)
        return -1;  // the first item cannot be moved
    if (i == 0)
        i = 1;  // nothing goes before the first item
    if (i == d || i >= count)
        return -1;
    if (i == -1)
        return count - 1;
    return d < i ? i - 1 : i;
}

// Shortens by whole item heights: with items 20 pixels high, 0 to 19 pixels outside give 250 ms,
// 20 to 39 give 125 and 40 to 59 give 83.
int periode_defilement(int distance, int hauteur_element)
{
    return 250 / (distance / std::max(1, hauteur_element) + 1);
}

// The open list's mouse, seen before the list's own handling.
class CDragDropComboBoxEx::Filter final : public QObject {
public:
    Filter(CDragDropList* list, QObject* parent) : QObject(parent), m_list(list) {}

protected:
    // Returning true keeps the event from the list; false lets the list handle it as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            return m->button() == Qt::LeftButton && m_list->OnLButtonDown(point(m));
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            return m_list->OnMouseMove(point(m), m->buttons() & Qt::LeftButton);
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            return m->button() == Qt::LeftButton && m_list->OnLButtonUp(point(m));
        }
        default:
            return false;
        }
    }

private:
    static CPoint point(QMouseEvent* m) { return {m->position().toPoint().x(), m->position().toPoint().y()}; }
    CDragDropList* m_list;
};

// ---- the list ----

void CDragDropList::attach(QListView* view)
{
    m_view = view;
    Attach(view ? view->viewport() : nullptr);
    if (!view)
        return;
    // The line is a child of the viewport, so it uses the same coordinates as visualRect and is
    // deleted with it.
    m_line = new QFrame(view->viewport());
    m_line->setFrameStyle(QFrame::NoFrame);
    m_line->setAutoFillBackground(true);
    QPalette p = m_line->palette();
    p.setColor(QPalette::Window, Qt::black);
    m_line->setPalette(p);
    m_line->hide();
}

int CDragDropList::item_at(CPoint p) const
{
    if (!m_view)
        return -1;
    const QModelIndex i = m_view->indexAt(QPoint(p.x, p.y));
    return i.isValid() ? i.row() : -1;
}

int CDragDropList::item_height() const
{
    if (!m_view || !m_view->model() || m_view->model()->rowCount() == 0)
        return 1;
    return std::max(1, m_view->sizeHintForRow(0));
}

int CDragDropList::top_index() const
{
    const QModelIndex i = m_view ? m_view->indexAt(QPoint(1, 1)) : QModelIndex();
    return i.isValid() ? i.row() : 0;
}

void CDragDropList::set_top_index(int top)
{
    if (!m_view || !m_view->model())
        return;
    const int n = m_view->model()->rowCount();
    if (n == 0)
        return;
    // Clamping lets the scroll steps ask for a row before the first or after the last without
    // harm.
    m_view->scrollTo(m_view->model()->index(std::clamp(top, 0, n - 1), 0), QAbstractItemView::PositionAtTop);
}

bool CDragDropList::OnLButtonDown(CPoint p)
{
    m_dragged = item_at(p);
    return false;  // the list selects the pressed item itself
}

bool CDragDropList::OnMouseMove(CPoint p, bool left_down)
{
    if (!left_down || m_dragged < 0 || !widget())
        return false;
    // There is no minimum distance: the first move with the button held on an item starts the
    // drag.
    m_dragging = true;
    CRect client;
    GetClientRect(&client);
    int candidat;
    if (client.PtInRect(p)) {
        stop_timers();
        candidat = item_at(p);  // -1 below the last item
    } else {
        AutoScroll(p.y, client);
        return true;
    }
    if (candidat != m_insertion)
        DrawInsertionLine(candidat);
    return true;
}

void CDragDropList::stop_timers()
{
    m_owner->KillTimer(k_timer_bas);
    m_owner->KillTimer(k_timer_haut);
    // Zero marks that no timer runs, so the next exit from the list starts one afresh.
    m_period = 0;
}

void CDragDropList::AutoScroll(int y, const CRect& client)
{
    int distance;
    UINT_PTR timer;
    if (y >= client.Height()) {
        distance = y - client.Height();
        timer = k_timer_bas;
    } else if (y < 0) {
        distance = -y;
        timer = k_timer_haut;
    } else {
        stop_timers();
        return;
    }
    const int periode = periode_defilement(distance, item_height());
    // An unchanged period leaves the running timer alone. Otherwise each mouse move would restart
    // it and scroll one more row through the direct call below.
    if (periode == m_period)
        return;
    m_owner->KillTimer(timer == k_timer_bas ? k_timer_haut : k_timer_bas);
    m_period = periode;
    m_owner->SetTimer(timer, static_cast<UINT>(periode));
    // The first step is taken at once instead of after a full period.
    OnTimer(timer);
}

void CDragDropList::OnTimer(UINT_PTR id)
{
    if (id != k_timer_bas && id != k_timer_haut)
        return;
    const int n = m_view && m_view->model() ? m_view->model()->rowCount() : 0;
    const int pas = id == k_timer_bas ? 1 : -1;
    // The place after the last item is the end of the walk downwards.
    int suivant;
    // With 5 items the walk down goes 3, 4, -1 and stays there; the walk up goes from -1 to 4,
    // then 3, and stops at 0.
    if (pas > 0)
        suivant = m_insertion < 0 || m_insertion + 1 >= n ? -1 : m_insertion + 1;
    else
        suivant = m_insertion < 0 ? n - 1 : std::max(0, m_insertion - 1);
    DrawInsertionLine(suivant);
    set_top_index(top_index() + pas);
}

void CDragDropList::DrawInsertionLine(int index)
{
    // Stored before the early exits, because the drop relies on it even when no line can be shown.
    m_insertion = index;
    if (!m_line || !m_view || !m_view->model())
        return;
    m_line->hide();
    // Dropping an item before itself moves nothing, so no line is shown.
    if (index == m_dragged)
        return;
    const int n = m_view->model()->rowCount();
    if (n == 0)
        return;
    const QRect element = m_view->visualRect(m_view->model()->index(index < 0 ? n - 1 : index, 0));
    // Two pixels one below the item's top, or along the last item's bottom.
    const int y = index < 0 ? element.bottom() : element.top() + 1;
    if (!m_view->viewport()->rect().contains(QPoint(element.left(), y)))
        return;
    m_line->setGeometry(element.left(), y, std::max(1, element.width() - 1), 2);
    m_line->show();
    m_line->raise();
}

bool CDragDropList::OnLButtonUp(CPoint p)
{
    // Without a drag this was a plain click, left to the list so that it can choose the item.
    if (!m_dragging) {
        m_dragged = -1;
        m_insertion = -1;
        return false;
    }
    stop_timers();
    m_dragging = false;
    if (m_line)
        m_line->hide();
    CRect client;
    GetClientRect(&client);
    const bool dedans = client.PtInRect(p);
    // The move reads m_dragged and m_insertion, so both are reset only after it.
    if (dedans)
        MoveDraggedItem();
    m_dragged = -1;
    m_insertion = -1;
    // A drop ends the choice; a release outside only cancels the drag.
    if (dedans && m_owner->combo())
        m_owner->combo()->hidePopup();
    return true;
}

void CDragDropList::MoveDraggedItem()
{
    QComboBox* c = m_owner->combo();
    auto* modele = c ? qobject_cast<QStandardItemModel*>(c->model()) : nullptr;
    if (!modele)
        return;
    const int arrivee = place_apres_deplacement(m_dragged, m_insertion, modele->rowCount());
    if (arrivee < 0)
        return;
    // Taking, inserting and selecting rows may scroll the list, so the top row is noted here and
    // put back afterwards.
    const int haut = top_index();
    {
        // The whole item moves: text, picture and value, never cut short.
        const QSignalBlocker silence(c);
        // takeRow hands the items over without deleting them and insertRow gives them back to the
        // model. The blocked combo signals hide the passing changes of the current item.
        const QList<QStandardItem*> ligne = modele->takeRow(m_dragged);
        modele->insertRow(arrivee, ligne);
        c->setCurrentIndex(arrivee);
    }
    set_top_index(haut);
    c->update();
    // Comes last, so the parent finds the final order when it is told.
    m_owner->moved();
}

// ---- the combo box ----

CDragDropComboBoxEx::CDragDropComboBoxEx() = default;

// The filter points to m_list, a member of this object, so it must go first. If the view has
// already deleted it, the QPointer is null and the delete does nothing.
CDragDropComboBoxEx::~CDragDropComboBoxEx() { delete m_filter.data(); }

QComboBox* CDragDropComboBoxEx::combo() const { return qobject_cast<QComboBox*>(widget()); }

bool CDragDropComboBoxEx::SubclassDlgItem(int id, CWnd* parent)
{
    if (!CWnd::SubclassDlgItem(id, parent) || !combo())
        return false;
    m_parent = parent;
    auto* vue = qobject_cast<QListView*>(combo()->view());
    if (!vue)
        return false;
    m_list.attach(vue);
    auto* filtre = new Filter(&m_list, vue);
    // Installed on the viewport, where a Qt item view receives its mouse events. Qt runs the
    // filter installed last first, so this one comes before those already there.
    vue->viewport()->installEventFilter(filtre);
    m_filter = filtre;
    return true;
}

// The message carries only the control id and the code; the parent has to read the new order from
// the combo box.
void CDragDropComboBoxEx::moved()
{
    if (m_parent)
        m_parent->OnCmdMsg(static_cast<UINT>(GetDlgCtrlID()), CBN_ITEMMOVED, nullptr);
}
