#pragma once
// CDialog: a dialog built from its resource description. DoModal builds the
// window, runs OnInitDialog and hands the dialog to the modal host (Qt's
// modal loop, or a test's driver), then destroys the window and returns the
// result given to EndDialog (IDOK, IDCANCEL, ...). Buttons and other controls
// report to the dialog's handlers (on_command, on_notify); OK (1) and Cancel
// (2) run OnOK and OnCancel unless a handler was registered for them; closing
// the window or pressing Escape runs OnCancel.

#include "platform/ui/dialog_template.h"
#include "platform/ui/wnd.h"

#include <cstdint>

class QDialog;
class QRect;
class QSize;
class QWidget;
class CDialog;

using INT_PTR = std::intptr_t;

// Runs a modal dialog whose window exists and is initialised, until it ends;
// returns its result.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual INT_PTR run_modal(CDialog& dialog) = 0;
};

// The host in force: Qt's modal loop unless a test installed another.
ModalHost& modal_host();
void set_modal_host(ModalHost* host);

// The screen area windows may take (without panels and task bars).
QRect available_area(const QWidget* window = nullptr);
// The size a dialog's window may take on its screen: the available area
// less the window manager's frame around it.
QSize dialog_room(const QWidget* dialog);
// Every dialog is shown through this: sized to its content but never beyond
// that area (taller or wider, its controls scroll in what the area leaves,
// its bottom buttons stay below them in sight), and after every change of
// its size or content its frame is brought back inside the area.
void fit_to_screen(QDialog* dialog);
// Moves a top-level window so that its frame lies inside the available area
// (a window larger than the area keeps its top left corner in it).
void keep_on_screen(QWidget* window);

// The program's main window (owner of dialogs without a parent); may be null.
CWnd* AfxGetMainWnd();
void set_main_wnd(CWnd* wnd);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    ~CDialog() override;

    UINT template_id() const { return m_template_id; }
    virtual INT_PTR DoModal();
    // Modeless: builds, initialises and shows the dialog.
    bool Create(CWnd* parent = nullptr);
    void DestroyWindow();
    void EndDialog(INT_PTR result);
    bool ended() const { return m_ended; }
    INT_PTR result() const { return m_result; }

    // Return true to let the first control take the focus, false when the
    // handler set the focus itself.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    void SetDefID(int id);
    void GotoDlgCtrl(CWnd* control);

    QDialog* dialog() const;
    bool OnCmdMsg(UINT id, int code, CCmdUI* ui) override;

protected:
    // Builds the window and its controls; an override may add to them.
    virtual void create_window(QWidget* parent);

private:
    friend class DialogWidget;
    void close_requested();
    QWidget* owner_widget(CWnd* parent) const;

    UINT m_template_id;
    CWnd* m_parent;
    INT_PTR m_result = IDCANCEL;
    bool m_ended = false;
};
