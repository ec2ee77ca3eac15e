#pragma once
// CWnd: a window or control of the program over a QWidget. Controls are found
// by their number, which is the widget's objectName; GetDlgItem hands out a
// wrapper of the control's kind (CEdit, CButton, ...) owned by this window.

#include "platform/core/dc.h"
#include "platform/core/services.h"
#include "platform/ui/cmd_target.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <set>
#include <memory>

using UINT_PTR = std::uintptr_t;

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    // Wraps an existing widget (not owned).
    explicit CWnd(QWidget* widget) : m_widget(widget) {}
    ~CWnd() override;

    QWidget* widget() const { return m_widget; }
    bool IsWindow() const { return m_widget != nullptr; }
    void Attach(QWidget* widget) { m_widget = widget; }
    // Takes control `id` of `parent` as this object's window (the member
    // controls of a dialog); false when there is no such control.
    bool SubclassDlgItem(int id, CWnd* parent);

    // The number of this control (0 when it has none).
    int GetDlgCtrlID() const;
    // The control numbered `id` below this window; null when there is none.
    CWnd* GetDlgItem(int id) const;
    QWidget* control(int id) const;
    template <class T> T* item(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }

    // Text of the window: caption of a top-level window or a group, text of
    // a label, button, edit or combo box.
    virtual void SetWindowText(const CString& text);
    virtual CString GetWindowText() const;
    void SetDlgItemText(int id, const CString& text);
    CString GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value);
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;

    // Disabling leaves enabled the modal windows this one owns that are on
    // the screen (a box or dialog being answered). True when it was disabled.
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    bool ShowWindow(int command);
    void SetFocus();
    bool has_focus() const;
    // The window that has the keyboard focus within this one's top level.
    CWnd* GetFocus() const;

    void SetFont(const CFont& font);
    // Text and background colours of the window (the colour-control message
    // of the original platform).
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);

    void Invalidate(bool erase = true);
    void UpdateWindow();
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const CRect& r, bool repaint = true) { MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }

    int MessageBox(const CString& text, const CString& caption = {}, unsigned style = MB_OK);

    // Numbered timers of this window: OnTimer(id) runs on the GUI thread at
    // each interval until KillTimer. They go through this window's timer
    // service (Qt timers unless a test set another). A tick that comes while
    // the posted commands are held (a wait inside a piece of work that must
    // not be interleaved) runs once after them, in order with them: a timer
    // never runs inside such a wait.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms);
    bool KillTimer(UINT_PTR id);
    void set_timer_service(TimerService* service) { m_timers_override = service; }
    virtual void OnTimer(UINT_PTR id) { (void)id; }

    // The wrapper of `widget` as GetDlgItem would make it (kind by widget class).
    static std::unique_ptr<CWnd> make_wrapper(QWidget* widget);

protected:
    void set_widget(QWidget* widget) { m_widget = widget; }
    // Forgets the wrappers of controls (their widgets are gone).
    void forget_controls() const { m_controls.clear(); }
    TimerService& timers();

private:
    QPointer<QWidget> m_widget;
    mutable std::map<int, std::unique_ptr<CWnd>> m_controls;
    std::unique_ptr<TimerService> m_own_timers;
    TimerService* m_timers_override = nullptr;
    // The ticks held for after a wait, one per timer; shared with the calls
    // that run them, which find it emptied once this window is gone.
    std::shared_ptr<std::set<UINT_PTR>> m_ticks_held = std::make_shared<std::set<UINT_PTR>>();
    std::shared_ptr<CWnd*> m_self = std::make_shared<CWnd*>(this);
};
