/*
 * Keeps the visible dialog controls in step with the selected tab. Clicks and SetCurSel both end
 * in switch_page, which compares the bar's selection with m_current, then either refuses a
 * disabled tab or hides the old page and shows the new one. An event filter carries the bar's own
 * enabling over to the page controls. Tabs must be inserted before their controls are attached,
 * because AttachControlToTab rejects a page that does not exist yet.
 */
#include "controls/stab_ctrl.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTabBar>

// The tab control's own enabling, seen as it happens.
class CSTabCtrl::Filter final : public QObject {
public:
    Filter(CSTabCtrl* tabs, QObject* parent) : QObject(parent), m_tabs(tabs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_tabs->on_enable(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    CSTabCtrl* m_tabs;
};

CSTabCtrl::CSTabCtrl() = default;

CSTabCtrl::~CSTabCtrl()
{
    // The bar can outlive this object, and both the connection's lambda and the filter point to
    // it. The filter is a child of the bar, so m_filter is already null if the bar went first.
    QObject::disconnect(m_selection);
    delete m_filter.data();
}

bool CSTabCtrl::SubclassDlgItem(int id, CWnd* parent)
{
    auto* bar = parent ? qobject_cast<QTabBar*>(parent->control(id)) : nullptr;
    if (!bar || !CWnd::SubclassDlgItem(id, parent))
        return false;
    m_parent = parent;
    m_current = -1;
    // The page switch comes first, then the dialog's handler.
    QObject::disconnect(bar, &QTabBar::currentChanged, nullptr, nullptr);
    m_selection = QObject::connect(bar, &QTabBar::currentChanged, bar, [this, id] {
        OnSelChange();
        if (m_parent)
            m_parent->OnCmdMsg(static_cast<UINT>(id), TCN_SELCHANGE, nullptr);
    });
    auto* filtre = new Filter(this, bar);
    bar->installEventFilter(filtre);
    m_filter = filtre;
    return true;
}

int CSTabCtrl::InsertItem(int index, const CString& text)
{
    QWidget* w = widget();
    // QTabBar selects the first tab added and would emit currentChanged; with that blocked,
    // m_current stays -1 until a page is selected.
    const QSignalBlocker silence(w);
    return CTabCtrl::InsertItem(index, text);
}

bool CSTabCtrl::AttachControlToTab(CWnd* control, int page)
{
    if (!control || page < 0 || page >= GetItemCount())
        return false;
    m_pages[page].controls.push_back(control);
    control->ShowWindow(SW_HIDE);
    return true;
}

void CSTabCtrl::switch_page()
{
    const int nouvelle = CTabCtrl::GetCurSel();
    if (nouvelle == m_current)
        return;
    if (!IsTabEnabled(nouvelle)) {
        // Puts the bar back on the page still shown; m_current has not moved.
        CTabCtrl::SetCurSel(m_current);
        return;
    }
    if (m_current >= 0)
        ShowPage(m_current, SW_HIDE);
    ShowPage(nouvelle, SW_SHOW);
    m_current = nouvelle;
}

void CSTabCtrl::OnSelChange() { switch_page(); }

int CSTabCtrl::SetCurSel(int page)
{
    // switch_page reads the bar's selection, so the bar must move first.
    const int avant = CTabCtrl::SetCurSel(page);
    switch_page();
    return avant;
}

void CSTabCtrl::EnableTab(int page, bool enable)
{
    // A page gets its record with its first attached control; before that, this call has no effect
    // and the tab counts as enabled.
    const auto it = m_pages.find(page);
    if (it == m_pages.end())
        return;
    it->second.enabled = enable;
    const int n = GetItemCount();
    if (enable || page != m_current || n <= 1)
        return;
    // The neighbour before it (the second tab for the first), else the first
    // enabled tab: never another disabled one.
    std::vector<int> candidats{page == 0 ? 1 : page - 1};
    for (int k = 0; k < n; ++k)
        candidats.push_back(k);
    // Disabling the current tab 0 of three while tab 1 is disabled tries 1, 0, 1, 2 and selects 2.
    // When no other tab is enabled, the selection stays.
    for (int k : candidats)
        if (k != page && IsTabEnabled(k)) {
            SetCurSel(k);
            return;
        }
}

bool CSTabCtrl::IsTabEnabled(int page) const
{
    const auto it = m_pages.find(page);
    return it == m_pages.end() || it->second.enabled;
}

void CSTabCtrl::ShowPage(int page, int show_command)
{
    const auto it = m_pages.find(page);
    if (it != m_pages.end())
        for (CWnd* c : it->second.controls)
            c->ShowWindow(show_command);
}

void CSTabCtrl::EnablePage(int page, bool enable)
{
    const auto it = m_pages.find(page);
    if (it != m_pages.end())
        for (CWnd* c : it->second.controls)
            c->EnableWindow(enable);
}

void CSTabCtrl::on_enable(bool enabled)
{
    if (!enabled) {
        for (auto& [page, record] : m_pages)
            for (CWnd* c : record.controls)
                if (c->widget() && c->widget()->isEnabled()) {
                    m_disabled_by_us.emplace_back(c->widget());
                    c->EnableWindow(false);
                }
        return;
    }
    // A control deleted in the meantime has left a null pointer here.
    for (const QPointer<QWidget>& w : m_disabled_by_us)
        if (w)
            w->setEnabled(true);
    m_disabled_by_us.clear();
}
