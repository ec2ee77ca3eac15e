#pragma once
// CSTabCtrl: a tab control that owns its pages. The dialog files each of its
// controls under a tab; the control shows the controls of the selected tab
// and hides the others, can disable a tab (it cannot be selected then), and
// disables every page control while it is disabled itself.

#include "platform/ui/controls.h"

#include <QPointer>

#include <map>
#include <vector>

class CSTabCtrl : public CTabCtrl {
public:
    struct CSTabPage {
        std::vector<CWnd*> controls;
        bool enabled = true;
    };

    CSTabCtrl();
    ~CSTabCtrl() override;
    // Takes the dialog's tab control; selection changes then reach the
    // dialog's TCN_SELCHANGE handler after the page switch.
    bool SubclassDlgItem(int id, CWnd* parent);

    // Adds a tab as the program does: no selection notice.
    int InsertItem(int index, const CString& text);
    virtual bool AttachControlToTab(CWnd* control, int page);
    // Selects a page as the program does (no notification); answers the
    // previous selection.
    virtual int SetCurSel(int page);
    void EnableTab(int page, bool enable);
    bool IsTabEnabled(int page) const;
    void ShowPage(int page, int show_command);
    void EnablePage(int page, bool enable);
    int current_page() const { return m_current; }

    // What a click on a tab does.
    void OnSelChange();

private:
    class Filter;
    void switch_page();
    void on_enable(bool enabled);

    std::map<int, CSTabPage> m_pages;
    int m_current = -1;
    CWnd* m_parent = nullptr;
    // The page controls that were enabled when the tab control was disabled:
    // only those come back when it is enabled again.
    std::vector<QPointer<QWidget>> m_disabled_by_us;
    QPointer<QObject> m_filter;
    QMetaObject::Connection m_selection;
};
