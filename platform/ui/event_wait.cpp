#include "platform/ui/event_wait.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt_convert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <thread>

void wait_handling_events(int ms)
{
    if (QCoreApplication::instance() == nullptr) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    constexpr auto sauf_utilisateur = QEventLoop::ExcludeUserInputEvents;
    // What was posted before the wait is served even when no time is asked.
    QCoreApplication::processEvents(sauf_utilisateur);
    if (ms <= 0)
        return;
    QEventLoop boucle;
    QTimer fin;
    fin.setSingleShot(true);
    QObject::connect(&fin, &QTimer::timeout, &boucle, &QEventLoop::quit);
    fin.start(ms);
    boucle.exec(sauf_utilisateur);
}

bool wait_handling_events_until(const std::function<bool()>& done, int ms)
{
    using horloge = std::chrono::steady_clock;
    const auto fin = horloge::now() + std::chrono::milliseconds(ms);
    constexpr auto sauf_utilisateur = QEventLoop::ExcludeUserInputEvents;
    for (;;) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(sauf_utilisateur);
        if (done())
            return true;
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - horloge::now()).count();
        if (reste <= 0)
            return false;
        if (QCoreApplication::instance() == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(reste, 10)));
            continue;
        }
        // Sleeps until an event comes; the timer's is one, when nothing else is.
        QTimer reveil;
        reveil.setSingleShot(true);
        reveil.start(static_cast<int>(reste));
        QCoreApplication::processEvents(sauf_utilisateur | QEventLoop::WaitForMoreEvents);
    }
}

void wait_handling_events_until_done(const std::function<bool()>& done)
{
    // Another thread's end posts no event: short rounds.
    while (!wait_handling_events_until(done, 20)) {
    }
}

namespace {

// While it lives, the user's input reaches only the menus (the bar and the
// menus it opens) and a modal box that something serving during the wait
// opened: clicks, keys, wheel, touch and drops aimed at any other widget are
// dropped, and a window's close button is held for after the wait. The
// menus' keys and the accelerators come to commands, which are suspended.
class InputOnlyToMenus final : public QObject {
public:
    // `open_box`, when given, takes the user's input too (its Cancel).
    explicit InputOnlyToMenus(const QWidget* busy_box, const QWidget* open_box = nullptr)
        : m_busy_box(busy_box), m_open_box(open_box)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputOnlyToMenus() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputOnlyToMenus(const InputOnlyToMenus&) = delete;
    InputOnlyToMenus& operator=(const InputOnlyToMenus&) = delete;

private:
    static bool user_input(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }
    static bool in_menu(const QWidget* widget)
    {
        for (; widget != nullptr; widget = widget->parentWidget())
            if (qobject_cast<const QMenu*>(widget) != nullptr || qobject_cast<const QMenuBar*>(widget) != nullptr)
                return true;
        return false;
    }
    // Inside a modal box other than the busy box: it must be answered for
    // the wait to go on.
    bool in_modal_box(const QWidget* widget) const
    {
        const QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal != m_busy_box && (widget == modal || modal->isAncestorOf(widget));
    }
    // The widget a window system's event is for: the target itself, or the
    // top-level widget of the native window it reached first.
    static QWidget* widget_of(QObject* target)
    {
        if (auto* widget = qobject_cast<QWidget*>(target))
            return widget;
        if (auto* fenetre = qobject_cast<QWindow*>(target))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowHandle() == fenetre)
                    return w;
        return nullptr;
    }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        QWidget* widget = widget_of(target);
        if (widget == nullptr || in_modal_box(widget) ||
            (m_open_box != nullptr && (widget == m_open_box || m_open_box->isAncestorOf(widget))))
            return false;
        if (event->type() == QEvent::Close && event->spontaneous()) {
            // Held like a command: the window is asked to close again once
            // the wait is over, after what was posted before.
            event->ignore();
            hold_close(widget);
            return true;
        }
        return qobject_cast<QWidget*>(target) != nullptr && user_input(event->type()) && !in_menu(widget);
    }
    static void hold_close(QWidget* window)
    {
        static const char* const held = "zent_close_held";
        if (window->property(held).toBool())
            return;
        window->setProperty(held, true);
        post_call([fenetre = QPointer<QWidget>(window)] {
            if (!fenetre)
                return;
            fenetre->setProperty(held, QVariant());
            fenetre->close();
        });
    }
    const QWidget* m_busy_box;
    const QWidget* m_open_box;
};

} // namespace

bool wait_showing_busy(const std::function<CString()>& text, const std::function<bool()>& done,
                       std::chrono::steady_clock::time_point deadline)
{
    using horloge = std::chrono::steady_clock;
    const auto reste = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - horloge::now()).count();
    };
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return wait_handling_events_until(done, static_cast<int>(std::max<long long>(0, reste())));
    // A widget that holds the mouse (a canvas whose drag ends in this wait)
    // would take the clicks meant for the menu bar.
    if (QWidget* tient = QWidget::mouseGrabber())
        tient->releaseMouse();
    QString texte = to_qt(text());
    QProgressDialog boite(texte, QString(), 0, 0, QApplication::activeWindow());
    boite.setObjectName(QStringLiteral("busy_box"));
    boite.setWindowTitle(QApplication::applicationDisplayName());
    boite.setCancelButton(nullptr);
    boite.setMinimumDuration(0);
    boite.setAutoClose(false);
    boite.setAutoReset(false);
    boite.show();
    bool fait = false;
    {
        const CommandsSuspended suspendues;
        const InputOnlyToMenus vers_les_menus(&boite);
        for (;;) {
            QCoreApplication::processEvents();
            if (done()) {
                fait = true;
                break;
            }
            const long long ms = reste();
            if (ms <= 0)
                break;
            // The text may say how long the wait can still last.
            if (QString maintenant = to_qt(text()); maintenant != texte) {
                texte = std::move(maintenant);
                boite.setLabelText(texte);
            }
            // Sleeps until an event comes, and looks again every 20 ms at
            // most: the work that ends posts nothing.
            QTimer reveil;
            reveil.setSingleShot(true);
            reveil.start(static_cast<int>(std::min<long long>(ms, 20)));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // A menu the user opened during the wait offers its commands again.
    update_open_menus();
    return fait;
}

struct ProgressWait::State {
    QString text;
    std::unique_ptr<QProgressDialog> box;
    std::unique_ptr<CommandsSuspended> suspended;
    std::unique_ptr<InputOnlyToMenus> filter;
    bool cancelled = false;
};

ProgressWait::ProgressWait(const CString& text) : m_state(std::make_unique<State>()) { m_state->text = to_qt(text); }

namespace {

// The wait's hold on the user's input, from its first round on: a wait
// that never runs a round holds nothing.
bool hold_input(std::unique_ptr<CommandsSuspended>& suspended, std::unique_ptr<InputOnlyToMenus>& filter)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    if (!filter) {
        if (QWidget* tient = QWidget::mouseGrabber())
            tient->releaseMouse();
        suspended = std::make_unique<CommandsSuspended>();
        filter = std::make_unique<InputOnlyToMenus>(nullptr);
    }
    return true;
}

} // namespace

ProgressWait::~ProgressWait()
{
    const bool gui = m_state->filter != nullptr;
    m_state->filter.reset();
    m_state->box.reset();
    m_state->suspended.reset();
    if (gui)
        update_open_menus();
}

void ProgressWait::serve()
{
    if (!hold_input(m_state->suspended, m_state->filter)) {
        (void)wait_handling_events_until([] { return false; }, 20);
        return;
    }
    QCoreApplication::processEvents();
    // Sleeps until an event comes, and looks again in 20 ms at most: the
    // work that ends posts nothing.
    QTimer reveil;
    reveil.setSingleShot(true);
    reveil.start(20);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool ProgressWait::show(double fraction)
{
    if (!hold_input(m_state->suspended, m_state->filter) || m_state->cancelled)
        return m_state->cancelled;
    constexpr int steps = 1000;
    if (!m_state->box) {
        m_state->box = std::make_unique<QProgressDialog>(m_state->text, QProgressDialog::tr("Cancel"), 0, steps,
                                                         QApplication::activeWindow());
        QProgressDialog& box = *m_state->box;
        box.setObjectName(QStringLiteral("progress_box"));
        box.setWindowTitle(QApplication::applicationDisplayName());
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        QObject::connect(&box, &QProgressDialog::canceled, [state = m_state.get()] { state->cancelled = true; });
        // The box takes the user's input beside the menus.
        m_state->filter = std::make_unique<InputOnlyToMenus>(nullptr, &box);
        box.show();
    }
    m_state->box->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * steps));
    return m_state->cancelled;
}
