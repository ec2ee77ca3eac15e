#include "platform/ui/dialog.h"

#include "platform/ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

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

// Room a window manager's title bar and borders take around a dialog.
constexpr int k_frame_width = 16;
constexpr int k_frame_height = 48;

// The row of push buttons at the bottom of a dialog's layout: its last item
// when that is a row of buttons (and spacing) only.
QLayout* bottom_buttons(QLayout* outer)
{
    if (outer->count() == 0)
        return nullptr;
    QLayout* row = outer->itemAt(outer->count() - 1)->layout();
    if (!row)
        return nullptr;
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        if (item->spacerItem())
            continue;
        if (!qobject_cast<QAbstractButton*>(item->widget()))
            return nullptr;
        buttons = true;
    }
    return buttons ? row : nullptr;
}

} // namespace

QRect available_area(const QWidget* window)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

namespace {

// The screen area of a dialog: that of its parent's window when it has one.
QRect dialog_area(const QWidget* dialog)
{
    return available_area(dialog && dialog->parentWidget() ? dialog->parentWidget()->window() : dialog);
}

} // namespace

QSize dialog_room(const QWidget* dialog)
{
    const QRect area = dialog_area(dialog);
    return {area.width() - k_frame_width, area.height() - k_frame_height};
}

namespace {

// The controls of `dialog` into a scroll area when the dialog would be
// larger than the screen leaves; false when it fits.
bool scroll_when_too_large(QDialog* dialog)
{
    QLayout* outer = dialog ? dialog->layout() : nullptr;
    if (!outer)
        return false;
    const QRect area = dialog_area(dialog);
    const QSize room = dialog_room(dialog);
    outer->activate();
    const QSize wanted = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return false;
    // The controls scroll in what the screen leaves; the buttons stay below
    // them, always in sight.
    QLayout* buttons = bottom_buttons(outer);
    if (buttons)
        outer->removeItem(buttons);
    const QMargins margins = outer->contentsMargins();
    auto* content = new QWidget;
    content->setLayout(outer);
    auto* scroll = new QScrollArea(dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, buttons ? margins.bottom() : 0);
    layout->addWidget(scroll, 1);
    if (buttons) {
        buttons->setContentsMargins(margins.left(), 0, margins.right(), 0);
        layout->addLayout(buttons);
    }
    const QSize inner = content->sizeHint().expandedTo(content->minimumSizeHint());
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const int below = buttons ? buttons->sizeHint().height() + margins.bottom() + layout->spacing() : 0;
    const int height = std::min(room.height(), inner.height() + below);
    const int width = std::min(room.width(), inner.width() + (inner.height() + below > room.height() ? bar : 0));
    dialog->setMinimumSize(0, 0);
    dialog->resize(width, height);
    if (dialog->parentWidget())
        dialog->move(area.left() + (area.width() - width) / 2, area.top() + std::max(0, (area.height() - height - k_frame_height) / 2));
    return true;
}

// A dialog that fits when it opens may grow past the screen later, when
// it shows other controls (the next page of a wizard): once the controls
// shown together are all in, it scrolls, or comes back within the screen.
class FitWhenGrown final : public QObject {
public:
    explicit FitWhenGrown(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_dialog || m_pending || (e->type() != QEvent::Resize && e->type() != QEvent::LayoutRequest))
            return false;
        const QSize room = dialog_room(m_dialog);
        const QSize now = m_dialog->size().expandedTo(m_dialog->minimumSize());
        if (now.width() <= room.width() && now.height() <= room.height())
            return false;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            if (scroll_when_too_large(m_dialog)) {
                m_dialog->removeEventFilter(this);
                deleteLater();
                return;
            }
            // Its controls fit: the window grew while they changed (shown
            // before the others were hidden) and comes back within the screen.
            const QSize room = dialog_room(m_dialog);
            const QSize needed = m_dialog->sizeHint().expandedTo(m_dialog->minimumSizeHint());
            m_dialog->resize(m_dialog->size().boundedTo(room).expandedTo(needed));
        });
        return false;
    }

private:
    QDialog* m_dialog;
    bool m_pending = false;
};

} // namespace

void fit_to_screen(QDialog* dialog)
{
    if (!dialog || scroll_when_too_large(dialog) || !dialog->layout() || dialog->property("fit_watched").toBool())
        return;
    dialog->setProperty("fit_watched", true);
    dialog->installEventFilter(new FitWhenGrown(dialog));
}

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
    build_dialog_widgets(w, load_dialog_template(static_cast<int>(m_template_id)),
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
    fit_to_screen(dialog());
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
    if (!m_ended) {
        fit_to_screen(dialog());
        QDialog* d = dialog();
        d->show();
        d->raise();
        d->activateWindow();
        // A message box closed just before gives the activation back to its
        // parent window once this one is shown: the dialog takes it again
        // when that is done, so the user's typing reaches it.
        QTimer::singleShot(0, d, [d] {
            if (d->isVisible() && !QApplication::activeModalWidget()) {
                d->raise();
                d->activateWindow();
            }
        });
    }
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

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (!control)
        return;
    control->SetFocus();
    if (auto* e = dynamic_cast<CEdit*>(control))
        e->SetSel(0, -1);
}
