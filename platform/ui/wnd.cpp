/*
 * Gives Windows-style window calls to a Qt widget held through a QPointer: once the widget is
 * destroyed elsewhere the pointer reads null, and the calls that need it test for that first.
 * Controls are reached by number: control() finds the child, GetDlgItem() wraps it and caches the
 * wrapper in m_controls, and the calls that take a control's id go through that cache. Text calls
 * choose the Qt setter or getter by the widget's class. Timers go through one service per window,
 * and a tick that falls while commands are held is posted for later.
 */
#include "platform/ui/wnd.h"

#include "platform/ui/controls.h"
#include "platform/ui/program_size.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_timer_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

#include <utility>
#include <vector>

CWnd::~CWnd() = default;

bool CWnd::SubclassDlgItem(int id, CWnd* parent)
{
    // The former widget is let go even when the control is not found, which leaves this object
    // without a window.
    QWidget* w = parent ? parent->control(id) : nullptr;
    m_widget = w;
    return w != nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    if (!m_widget)
        return 0;
    bool ok = false;
    const int id = m_widget->objectName().toInt(&ok);
    return ok ? id : 0;
}

QWidget* CWnd::control(int id) const
{
    if (!m_widget)
        return nullptr;
    // findChild searches the whole subtree, so a control is still found after it moves into a
    // frame. A number used twice below this window would make the choice between the two
    // uncertain.
    return m_widget->findChild<QWidget*>(QString::number(id));
}

std::unique_ptr<CWnd> CWnd::make_wrapper(QWidget* w)
{
    // The first class that matches decides, and derived classes match too: a QCheckBox is a
    // QAbstractButton and gets a CButton. A widget of no listed class gets a plain CWnd, for which
    // item<CButton>() gives null.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return std::make_unique<CEdit>(w);
    if (qobject_cast<QAbstractButton*>(w))
        return std::make_unique<CButton>(w);
    if (qobject_cast<QLabel*>(w))
        return std::make_unique<CStatic>(w);
    if (qobject_cast<QComboBox*>(w))
        return std::make_unique<CComboBox>(w);
    if (qobject_cast<QListWidget*>(w))
        return std::make_unique<CListBox>(w);
    if (qobject_cast<QTreeWidget*>(w))
        return std::make_unique<CListCtrl>(w);
    if (qobject_cast<QSlider*>(w))
        return std::make_unique<CSliderCtrl>(w);
    if (qobject_cast<QTabBar*>(w))
        return std::make_unique<CTabCtrl>(w);
    if (qobject_cast<QProgressBar*>(w))
        return std::make_unique<CProgressCtrl>(w);
    return std::make_unique<CWnd>(w);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    QWidget* w = control(id);
    if (!w)
        return nullptr;
    auto& slot = m_controls[id];
    // A wrapper is reused only while it points to the widget found now. If the control was rebuilt
    // under the same number, a new wrapper replaces the old one and destroys it, so callers must
    // not keep the pointer across such a change.
    if (!slot || slot->widget() != w)
        slot = make_wrapper(w);
    return slot.get();
}

void CWnd::SetWindowText(const CString& text)
{
    QWidget* w = m_widget;
    if (!w)
        return;
    const QString s = to_qt(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(s);
        // A text set by the program shows from its start, as a Windows edit
        // does, unless the user is typing there.
        if (!e->hasFocus())
            e->home(false);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(s);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(s);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(s);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed list can only show one of its entries: the text is matched whole and without
        // regard to case, and a text not found gives index -1, which clears the selection.
        if (c->isEditable())
            c->setEditText(s);
        else
            c->setCurrentIndex(c->findText(s, Qt::MatchFixedString));
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(s);
    else
        w->setWindowTitle(s);
}

CString CWnd::GetWindowText() const
{
    QWidget* w = m_widget;
    if (!w)
        return {};
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return from_qt(e->text());
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return from_qt(p->toPlainText());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return from_qt(b->text());
    if (auto* l = qobject_cast<QLabel*>(w))
        return from_qt(l->text());
    if (auto* c = qobject_cast<QComboBox*>(w))
        return from_qt(c->currentText());
    if (auto* g = qobject_cast<QGroupBox*>(w))
        return from_qt(g->title());
    return from_qt(w->windowTitle());
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int id) const
{
    const CWnd* c = GetDlgItem(id);
    return c ? c->GetWindowText() : CString();
}

void CWnd::SetDlgItemInt(int id, int value) { SetDlgItemText(id, CString(std::to_string(value))); }

void CWnd::CheckDlgButton(int id, int check)
{
    if (auto* b = item<CButton>(id))
        b->SetCheck(check);
}

int CWnd::IsDlgButtonChecked(int id) const
{
    const auto* b = item<CButton>(id);
    return b ? b->GetCheck() : BST_UNCHECKED;
}

bool CWnd::EnableWindow(bool enable)
{
    if (!m_widget)
        return false;
    // isEnabled() is also false when a parent is disabled, so the answer is the effective state
    // and not just this widget's own flag.
    const bool was_disabled = !m_widget->isEnabled();
    // Qt disables the windows a widget owns with it; a box or dialog being
    // answered over this window must stay answerable, as it does when its
    // owner is disabled on Windows.
    // Each keeps its focus (the disabling takes it away).
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> answerable;
    // Collected before the disabling, since afterwards isEnabled() would be false for these
    // windows and their focus already lost.
    if (!enable)
        for (QWidget* w : m_widget->findChildren<QWidget*>())
            if (w->isWindow() && w->isModal() && w->isVisible() && w->isEnabled())
                answerable.emplace_back(w, w->focusWidget());
    m_widget->setEnabled(enable);
    for (const auto& [window, focus] : answerable) {
        if (!window)
            continue;
        window->setEnabled(true);
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    return was_disabled;
}

bool CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

bool CWnd::ShowWindow(int command)
{
    if (!m_widget)
        return false;
    // isHidden() looks at the widget's own flag: a control whose dialog is not on the screen yet
    // still counts as visible, where isVisible() would say no.
    const bool was_visible = !m_widget->isHidden();
    m_widget->setVisible(command != SW_HIDE);
    return was_visible;
}

void CWnd::SetFocus()
{
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
}

bool CWnd::has_focus() const
{
    // The focus within the top level, whether or not that window is active.
    return m_widget && m_widget->window()->focusWidget() == m_widget;
}

CWnd* CWnd::GetFocus() const
{
    if (!m_widget)
        return nullptr;
    QWidget* f = m_widget->window()->focusWidget();
    if (!f)
        return nullptr;
    bool ok = false;
    const int id = f->objectName().toInt(&ok);
    return ok ? GetDlgItem(id) : nullptr;
}

void CWnd::SetFont(const CFont& font)
{
    if (m_widget)
        m_widget->setFont(to_qt_font(font));
}

void CWnd::SetTextColor(COLORREF color)
{
    if (!m_widget)
        return;
    QPalette p = m_widget->palette();
    // Labels, edits and buttons draw their text with different palette roles, so the three are set
    // together.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, to_qt_color(color));
    m_widget->setPalette(p);
}

void CWnd::SetBkColor(COLORREF color)
{
    if (!m_widget)
        return;
    QPalette p = m_widget->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, to_qt_color(color));
    m_widget->setPalette(p);
    m_widget->setAutoFillBackground(true);
}

void CWnd::Invalidate(bool)
{
    if (m_widget)
        m_widget->update();
}

void CWnd::UpdateWindow()
{
    // repaint() paints before it returns, where the update() of Invalidate() only queues a paint
    // for the event loop.
    if (m_widget)
        m_widget->repaint();
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (rect)
        *rect = m_widget ? from_qt(m_widget->rect()) : CRect();
}

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!rect)
        return;
    if (!m_widget) {
        *rect = {};
        return;
    }
    const QRect frame = m_widget->frameGeometry();
    // frameGeometry() of a top-level window is in screen coordinates, but that of a child is
    // relative to its parent, so its corner is mapped. Right and bottom are corner plus size: left
    // 100 and width 50 give right 150, where QRect::right() would say 149.
    const QPoint top_left = m_widget->isWindow() ? frame.topLeft() : m_widget->mapToGlobal(QPoint(0, 0));
    *rect = CRect(top_left.x(), top_left.y(), top_left.x() + frame.width(), top_left.y() + frame.height());
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool)
{
    if (!m_widget)
        return;
    m_widget->setGeometry(x, y, width, height);
    // A window the program sizes keeps that size through the fits to its
    // content that follow.
    if (m_widget->isWindow())
        keep_size_given(m_widget, QSize(width, height));
}

int CWnd::MessageBox(const CString& text, const CString& caption, unsigned style)
{
    return ui_services().message_box(text, style, 0, caption);
}

TimerService& CWnd::timers()
{
    // Looked at on each call: if the service changed between SetTimer() and KillTimer(), the
    // second would ask one that does not hold the timer.
    if (m_timers_override)
        return *m_timers_override;
    if (!m_own_timers)
        m_own_timers = std::make_unique<QtTimerService>();
    return *m_own_timers;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse_ms)
{
    timers().start(static_cast<int>(id), static_cast<int>(elapse_ms), [this, id] {
        if (!posted_commands_held()) {
            OnTimer(id);
            return;
        }
        // Held: one tick of this timer runs after the wait, whatever number
        // came during it; a window gone by then runs none.
        if (!m_ticks_held->insert(id).second)
            return;
        // The call holds only a weak pointer, whose lock fails once the window is gone. The id is
        // erased before OnTimer() runs, so a tick held during that run can be posted anew; erase()
        // gives 0 when KillTimer() has already removed it.
        post_call([soi = std::weak_ptr<CWnd*>(m_self), tenus = m_ticks_held, id] {
            const auto fenetre = soi.lock();
            if (!fenetre || tenus->erase(id) == 0)
                return;
            (*fenetre)->OnTimer(id);
        });
    });
    return id;
}

bool CWnd::KillTimer(UINT_PTR id)
{
    TimerService& t = timers();
    const bool was = t.running(static_cast<int>(id));
    t.stop(static_cast<int>(id));
    m_ticks_held->erase(id);
    return was;
}
