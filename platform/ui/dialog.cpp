#include "platform/ui/dialog.h"

#include "platform/ui/controls.h"
#include "platform/ui/modal_guard.h"
#include "platform/ui/program_size.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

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

// The window's property holding the size the program gave it.
constexpr const char* k_size_given = "zent_size_given";
constexpr const char* k_size_through_content = "zent_size_through_content";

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

// The frame the window manager puts around `window`: the real one once it
// framed the window, else the usual room of a title bar and borders.
QRect frame_of(const QWidget* window)
{
    // The platform window knows the frame as soon as the window manager
    // sets it; the widget's own copy may lag.
    const QRect frame = window->windowHandle() ? window->windowHandle()->frameGeometry() : window->frameGeometry();
    if (frame != window->geometry())
        return frame;
    const QRect g = window->geometry();
    return g.adjusted(-k_frame_width / 2, -(k_frame_height - k_frame_width / 2), k_frame_width / 2, k_frame_width / 2);
}

// Sizes a dialog to its content within the screen and keeps its frame on
// the screen, whenever it shows, its content changes (a wizard's next page,
// more rows) or it is resized: a dialog that fits when it opens may grow
// past the screen later, or shrink and keep the place of its larger size.
class FitOnScreen final : public QObject {
public:
    // `minimum`: the least size it gave the dialog, invalid when the
    // program gave it its own.
    FitOnScreen(QDialog* dialog, bool scrolled, QSize minimum)
        : QObject(dialog), m_dialog(dialog), m_scrolled(scrolled), m_minimum(minimum)
    {
        dialog->installEventFilter(this);
    }
    // Its controls went into a scroll area: it keeps the size it has.
    void scrolled() { m_scrolled = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Shown on the screen: the fit it held back runs now.
        if (e->type() == QEvent::Expose && watched == m_dialog->windowHandle()) {
            if (m_unexposed && m_dialog->windowHandle()->isExposed()) {
                m_unexposed = false;
                schedule();
            }
            return false;
        }
        if (watched != m_dialog)
            return false;
        switch (e->type()) {
        case QEvent::LayoutRequest:
            m_content_changed = true;
            schedule();
            break;
        case QEvent::Resize:
            schedule();
            break;
        case QEvent::WindowStateChange:
            // Back from maximised: where and as large as it was before (the
            // window manager may keep neither, and reports its frame late).
            if ((static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMaximized) &&
                !(m_dialog->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) &&
                m_normal.isValid())
                QTimer::singleShot(0, this, [this] {
                    if (!(m_dialog->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                        m_dialog->setGeometry(m_normal);
                });
            schedule();
            break;
        case QEvent::Show:
            if (QWindow* handle = m_dialog->windowHandle(); handle && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
            // The size the program gave it when that is not its content's:
            // never less later (none, 0 x 0, when it showed at its content's).
            if (!m_base.isValid())
                m_base = m_dialog->size() != m_dialog->sizeHint().expandedTo(m_dialog->minimumSizeHint())
                             ? m_dialog->size()
                             : QSize(0, 0);
            schedule();
            break;
        case QEvent::Move:
            // The window manager framed and placed the window.
            if (!m_framed && frame_of(m_dialog) != m_dialog->geometry() && m_dialog->windowHandle() &&
                m_dialog->windowHandle()->frameMargins() != QMargins()) {
                m_framed = true;
                schedule();
            }
            break;
        case QEvent::Hide:
            m_framed = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }
    void fit()
    {
        QDialog* d = m_dialog;
        const Qt::WindowStates state = d->windowState();
        if (!d->isVisible() || (state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        // Until the window manager has framed, placed and mapped it, the
        // window's position is one of the framing's passing ones (openbox
        // first reparents it into a new frame at the screen's corner): a
        // resize or a move now would send the window there for good.
        if (QWindow* handle = d->windowHandle(); handle && !handle->isExposed()) {
            m_unexposed = true;
            return;
        }
        const bool content_changed = m_content_changed;
        m_content_changed = false;
        const QSize room = dialog_room(d);
        QSize needed = d->sizeHint().expandedTo(d->minimumSizeHint());
        if (!m_scrolled && (needed.width() > room.width() || needed.height() > room.height()) &&
            scroll_when_too_large(d)) {
            m_scrolled = true;
            needed = d->size();
        }
        // Its content's size (never below the size it opened with) when
        // that changed (a page shown, the other hidden) or when it is larger
        // than the screen (grown while the content changed, the window
        // manager's late echoes of that); else the size the user gave it.
        const bool too_large = d->width() > room.width() || d->height() > room.height();
        const bool to_content = (too_large || content_changed) && !m_scrolled && !keeps_size_through_content(d);
        // A size the program gave it on purpose stays its least.
        const QSize wanted =
            (to_content ? needed.expandedTo(m_base).expandedTo(size_given(d)) : d->size()).boundedTo(room);
        // Its least size follows its content, unless the program gave it one.
        if (d->layout() && d->layout()->sizeConstraint() == QLayout::SetNoConstraint &&
            d->minimumSize() == m_minimum) {
            m_minimum = d->minimumSizeHint().boundedTo(room);
            d->setMinimumSize(m_minimum);
        }
        if (wanted != d->size())
            d->resize(wanted);
        keep_on_screen(d);
        // A content change reaches the window's layout in steps (a group
        // hides its rows, then its page shrinks): once more after them.
        if (content_changed && m_passes > 0) {
            --m_passes;
            m_content_changed = true;
            schedule();
        } else if (!content_changed) {
            m_passes = 2;
        }
        if (d->windowHandle() && d->windowHandle()->frameMargins() != QMargins())
            m_normal = QRect(d->windowHandle()->position(), d->size());
    }

    QDialog* m_dialog;
    bool m_scrolled;
    QSize m_minimum;
    // Invalid until it first shows.
    QSize m_base;
    int m_passes = 2;
    // Where it was last, framed, neither maximised nor minimised.
    QRect m_normal;
    bool m_pending = false;
    bool m_content_changed = false;
    bool m_framed = false;
    // A fit waits for the window to show on the screen.
    bool m_unexposed = false;
    // The platform window it watches for that.
    QPointer<QWindow> m_handle;
};

} // namespace

void keep_on_screen(QWidget* window)
{
    if (!window || !window->isWindow() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QRect area = dialog_area(window);
    const QRect frame = frame_of(window);
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x == frame.left() && y == frame.top())
        return;
    // The client moves by what the frame must: the frame's margins are
    // the window manager's, whatever it reported last.
    const QPoint by(x - frame.left(), y - frame.top());
    if (QWindow* handle = window->windowHandle(); handle && window->isVisible())
        handle->setPosition(handle->position() + by);
    else
        window->move(window->pos() + by);
}

void fit_to_screen(QDialog* dialog)
{
    if (!dialog)
        return;
    const bool scrolled = scroll_when_too_large(dialog);
    for (QObject* child : dialog->children())
        if (auto* fit = dynamic_cast<FitOnScreen*>(child)) {
            if (scrolled)
                fit->scrolled();
            return;
        }
    QSize minimum;
    // The window's size is this filter's: the layout no longer grows it on
    // its own while a page changes (shown before the other is hidden),
    // which the window manager would echo back late.
    if (QLayout* layout = dialog->layout(); layout && layout->sizeConstraint() == QLayout::SetDefaultConstraint) {
        // A least size the program set stays its own.
        // (the layout's own least size is not one).
        const bool own = !dialog->minimumSize().isEmpty() && dialog->minimumSize() != dialog->minimumSizeHint() &&
                         dialog->minimumSize() != layout->minimumSize();
        if (!own)
            minimum = dialog->minimumSizeHint().boundedTo(dialog_room(dialog));
        if (minimum.isValid())
            dialog->setMinimumSize(minimum);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    new FitOnScreen(dialog, scrolled, minimum);
}

void keep_size_given(QWidget* window, QSize size)
{
    if (window && window->isWindow())
        window->setProperty(k_size_given, size);
}

QSize size_given(const QWidget* window)
{
    return window ? window->property(k_size_given).toSize() : QSize();
}

void keep_size_through_content(QWidget* window)
{
    if (window && window->isWindow())
        window->setProperty(k_size_through_content, true);
}

bool keeps_size_through_content(const QWidget* window)
{
    return window && window->property(k_size_through_content).toBool();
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
    if (!modal_may_open("dialog " + std::to_string(m_template_id)))
        return IDCANCEL;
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
