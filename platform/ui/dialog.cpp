#include "platform/ui/dialog.h"

#include "platform/ui/controls.h"

#include <QDialog>
#include <QPushButton>

// The Qt window of a CDialog: closing and Escape go to OnCancel.
class DialogWidget final : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    void reject() override
    {
        if (m_owner)
            m_owner->close_requested();
        else
            QDialog::reject();
    }
    void detach() { m_owner = nullptr; }

private:
    CDialog* m_owner;
};

namespace {

class QtModalHost final : public ModalHost {
public:
    INT_PTR run_modal(CDialog& d) override
    {
        d.dialog()->exec();
        return d.ended() ? d.result() : INT_PTR{IDCANCEL};
    }
};

QtModalHost g_qt_host;
ModalHost* g_host = nullptr;
CWnd* g_main_wnd = nullptr;

} // namespace

ModalHost& modal_host() { return g_host ? *g_host : g_qt_host; }
void set_modal_host(ModalHost* host) { g_host = host; }

CWnd* AfxGetMainWnd() { return g_main_wnd; }
void set_main_wnd(CWnd* wnd) { g_main_wnd = wnd; }

CDialog::CDialog(UINT template_id, CWnd* parent) : m_template_id(template_id), m_parent(parent) {}

CDialog::~CDialog() { DestroyWindow(); }

QDialog* CDialog::dialog() const { return qobject_cast<QDialog*>(widget()); }

QWidget* CDialog::owner_widget(CWnd* parent) const
{
    if (parent && parent->widget())
        return parent->widget()->window();
    CWnd* main = AfxGetMainWnd();
    return main && main != this ? main->widget() : nullptr;
}

void CDialog::create_window(QWidget* parent)
{
    auto* w = new DialogWidget(this, parent);
    set_widget(w);
    build_dialog_widgets(w, m_template ? *m_template : load_dialog_template(static_cast<int>(m_template_id)),
                         [this](int id, int code) { OnCmdMsg(static_cast<UINT>(id), code, nullptr); });
    w->setObjectName(QString::number(m_template_id));
}

INT_PTR CDialog::DoModal()
{
    DestroyWindow();
    create_window(owner_widget(m_parent));
    dialog()->setModal(true);
    m_ended = false;
    m_result = IDCANCEL;
    if (!OnInitDialog())
        (void)0;  // the handler placed the focus itself
    const INT_PTR result = m_ended ? m_result : modal_host().run_modal(*this);
    DestroyWindow();
    return result;
}

bool CDialog::Create(CWnd* parent)
{
    DestroyWindow();
    if (parent)
        m_parent = parent;
    create_window(owner_widget(m_parent));
    m_ended = false;
    OnInitDialog();
    if (!m_ended)
        dialog()->show();
    return true;
}

void CDialog::DestroyWindow()
{
    forget_controls();
    if (auto* w = static_cast<DialogWidget*>(dialog())) {
        w->detach();
        set_widget(nullptr);
        delete w;
    }
}

void CDialog::EndDialog(INT_PTR result)
{
    m_result = result;
    m_ended = true;
    if (QDialog* d = dialog())
        d->QDialog::done(static_cast<int>(result));
}

void CDialog::close_requested() { OnCmdMsg(IDCANCEL, BN_CLICKED, nullptr); }

bool CDialog::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    if (own_command(id, code, ui))
        return true;
    if (ui || code != BN_CLICKED)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::SetDefID(int id)
{
    if (!widget())
        return;
    for (QPushButton* b : widget()->findChildren<QPushButton*>()) {
        const bool on = b->objectName() == QString::number(id);
        b->setDefault(on);
        b->setAutoDefault(on);
    }
}

int CDialog::GetDefID() const
{
    if (!widget())
        return 0;
    for (QPushButton* b : widget()->findChildren<QPushButton*>())
        if (b->isDefault())
            return b->objectName().toInt();
    return 0;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control)
        return;
    control->SetFocus();
    if (auto* e = dynamic_cast<CEdit*>(control))
        e->SetSel(0, -1);
}
