/*
 * Finds command handlers by id and code, works out whether a command is enabled, and runs it with
 * its exceptions stopped at the handler. Posted commands and calls travel as Qt events to one
 * mailbox object on the application's thread, which runs them in order or queues them while a hold
 * is counted. A posted id goes to the installed receiver and a posted call runs directly, both
 * under the same guard, which passes failures to report_command_failure. The mailbox is created on
 * first use and needs a QCoreApplication; without a mailbox, posts are dropped.
 */
#include "platform/ui/cmd_target.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <deque>
#include <exception>
#include <iostream>
#include <mutex>

namespace {

// GUI thread only.
std::function<void(const std::string&)> g_failure_handler;

} // namespace

void report_command_failure(const std::string& what)
{
    // A failure while the last one is told (its box's own loop) is written
    // only: the handler does not run inside itself.
    static bool telling = false;
    if (!g_failure_handler || telling) {
        std::cerr << "command failed: " << what << std::endl;
        return;
    }
    // The destructor clears the flag on each way out of the function, so later failures reach the
    // handler again.
    struct Telling {
        Telling() { telling = true; }
        ~Telling() { telling = false; }
    } now;
    // run_guarded calls this function from its catch blocks, where a new exception would escape to
    // the event loop, so the handler's own exceptions end here.
    try {
        g_failure_handler(what);
    } catch (const std::exception& e) {
        std::cerr << "command failed: " << what << "; telling it failed: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "command failed: " << what << "; telling it failed" << std::endl;
    }
}

namespace {

// Runs one handler; what it throws stops here.
void run_guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        report_command_failure(e.what());
    } catch (...) {
        report_command_failure("unknown exception");
    }
}

} // namespace

void set_command_failure_handler(std::function<void(const std::string&)> handler)
{
    g_failure_handler = std::move(handler);
}

void CCmdTarget::on_notify(UINT id, int code, std::function<void()> handler)
{
    m_handlers[{id, code}] = std::move(handler);
}

void CCmdTarget::on_update_command_ui(UINT id, std::function<void(CCmdUI&)> handler)
{
    m_updates[id] = std::move(handler);
}

// Works in three modes: a probe only asks whether a handler exists, any other `ui` runs the update
// handler, and a null `ui` runs the command. True means that an entry was found, even if the
// command's handler threw.
bool CCmdTarget::own_command(UINT id, int code, CCmdUI* ui)
{
    if (ui && ui->probe)
        return m_handlers.count({id, code}) > 0;
    if (ui) {
        const auto it = m_updates.find(id);
        if (it == m_updates.end())
            return false;
        it->second(*ui);
        ui->handled = true;
        return true;
    }
    if (const auto it = m_handlers.find({id, code}); it != m_handlers.end()) {
        // Copy: the handler may replace itself.
        const auto handler = it->second;
        run_guarded(handler);
        return true;
    }
    return false;
}

bool CCmdTarget::OnCmdMsg(UINT id, int code, CCmdUI* ui) { return own_command(id, code, ui); }

bool has_command_handler(CCmdTarget& root, UINT id)
{
    CCmdUI probe(id);
    probe.probe = true;
    return root.OnCmdMsg(id, BN_CLICKED, &probe);
}

namespace {
// GUI thread only.
int g_commands_suspended = 0;
} // namespace

// A count and not a flag, so that nested suspensions last until the outermost one ends.
CommandsSuspended::CommandsSuspended() { ++g_commands_suspended; }

CommandsSuspended::~CommandsSuspended() { --g_commands_suspended; }

bool commands_suspended() { return g_commands_suspended > 0; }

// The update handler speaks first; if it leaves the enabled state alone, the command is enabled
// only when some target has a handler for it. An id whose update handler only sets a check mark
// and that has no command handler thus comes out disabled. A suspension overrides both.
CCmdUI command_state(CCmdTarget& root, UINT id)
{
    CCmdUI ui(id);
    root.OnCmdMsg(id, BN_CLICKED, &ui);
    // An update handler that only sets a check mark does not speak for the
    // enabled state.
    if (commands_suspended() || (!ui.enable_changed() && !has_command_handler(root, id)))
        ui.Enable(false);
    return ui;
}

// Runs the update handler at each call, so the decision rests on the present state and not on what
// a menu last showed.
bool execute_command(CCmdTarget& root, UINT id)
{
    if (!command_state(root, id).enabled())
        return false;
    return root.OnCmdMsg(id, BN_CLICKED, nullptr);
}

namespace {

class CommandEvent final : public QEvent {
public:
    static QEvent::Type kind()
    {
        // Registered once: registerEventType gives a new number at each call, and event() would
        // then not recognise its own events.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit CommandEvent(UINT id) : QEvent(kind()), command(id) {}
    explicit CommandEvent(std::function<void()> f) : QEvent(kind()), call(std::move(f)) {}
    // 0 stands for no command; an event with neither an id nor a call is a mere wake-up.
    UINT command = 0;
    std::function<void()> call;
};

// Commands and calls posted and not run yet (held ones included).
std::atomic<std::size_t> g_en_attente{0};

class CommandMailbox final : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != CommandEvent::kind())
            return QObject::event(e);
        auto* commande = static_cast<CommandEvent*>(e);
        // Held: kept in order for later. An empty call only wakes the
        // mailbox once the hold ends.
        if (held > 0) {
            if (commande->call || commande->command != 0)
                waiting.push_back({commande->command, std::move(commande->call)});
            return true;
        }
        // What waited runs first, in the order it came.
        while (!waiting.empty() && held == 0) {
            // Taken off the queue before it runs, since a handler with its own event loop can
            // re-enter event() and work on the same queue.
            Waiting w = std::move(waiting.front());
            waiting.pop_front();
            run(w.command, w.call);
        }
        // One of the entries just run may have started a hold; this event then goes behind those
        // still waiting.
        if (held > 0) {
            waiting.push_back({commande->command, std::move(commande->call)});
            return true;
        }
        run(commande->command, commande->call);
        return true;
    }
    void run(UINT command, const std::function<void()>& call)
    {
        // The same test as at posting, so wake-ups are counted on neither side. Counted down
        // before the run, so a handler that asks for the pending number does not find itself in
        // it.
        if (call || command != 0)
            --g_en_attente;
        if (call) {
            run_guarded(call);
            return;
        }
        if (command == 0)
            return;
        std::function<void(UINT)> receiver;
        {
            // Copied under the lock and called outside it, so the receiver may itself call
            // set_command_receiver without a deadlock.
            std::lock_guard lock(mutex);
            receiver = this->receiver;
        }
        if (receiver)
            run_guarded([&] { receiver(command); });
    }
    std::mutex mutex;
    std::function<void(UINT)> receiver;
    // GUI thread only.
    struct Waiting {
        UINT command = 0;
        std::function<void()> call;
    };
    int held = 0;
    std::deque<Waiting> waiting;
};

std::mutex g_mailbox_mutex;
CommandMailbox* g_mailbox = nullptr;

CommandMailbox* mailbox()
{
    std::lock_guard lock(g_mailbox_mutex);
    if (!g_mailbox && QCoreApplication::instance()) {
        g_mailbox = new CommandMailbox;
        // The first caller may be on another thread; the move makes the events run on the
        // application's thread.
        g_mailbox->moveToThread(QCoreApplication::instance()->thread());
    }
    return g_mailbox;
}

} // namespace

void set_command_receiver(std::function<void(UINT)> receiver)
{
    // Needs the application object to exist already: without a mailbox the receiver is not kept.
    CommandMailbox* box = mailbox();
    if (!box)
        return;
    std::lock_guard lock(box->mutex);
    box->receiver = std::move(receiver);
}

void post_command(UINT id)
{
    if (CommandMailbox* box = mailbox()) {
        if (id != 0)
            ++g_en_attente;
        QCoreApplication::postEvent(box, new CommandEvent(id));
    }
}

void post_call(std::function<void()> call)
{
    if (CommandMailbox* box = mailbox()) {
        if (call)
            ++g_en_attente;
        QCoreApplication::postEvent(box, new CommandEvent(std::move(call)));
    }
}

std::size_t posted_commands_pending() { return g_en_attente.load(); }

PostedCommandsHeld::PostedCommandsHeld()
{
    if (CommandMailbox* box = mailbox())
        ++box->held;
}

bool posted_commands_held()
{
    CommandMailbox* box = mailbox();
    return box != nullptr && box->held > 0;
}

PostedCommandsHeld::~PostedCommandsHeld()
{
    CommandMailbox* box = mailbox();
    // Only the last hold to end sends the wake-up: with two holds, the first to end leaves the
    // count at 1 and returns.
    if (!box || --box->held > 0 || box->waiting.empty())
        return;
    // Woken by an empty call: what waited then runs before anything posted
    // after it.
    QCoreApplication::postEvent(box, new CommandEvent(std::function<void()>()));
}
