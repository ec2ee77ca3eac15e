#pragma once
// Numbered commands and control notifications: handlers registered by number
// (and notification code), the enable/check state of a command, and posting a
// command to the main window from any thread.
//
// Routing: a target answers what it registered itself and may pass the command
// on (OnCmdMsg overrides): view -> document -> child frame -> main frame ->
// application.

#include "platform/core/cstring.h"
#include "platform/core/types.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Notification codes. A command from a menu, an accelerator, a posted command
// or a clicked button has code 0.
enum : int {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_EDITCHANGE = 5,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,
    NM_CLICK = -2,
    NM_DBLCLK = -3,
    LVN_ITEMCHANGED = -101,
    TCN_SELCHANGE = -551,
    // A slider moved (by the user or by the program).
    SLN_POSCHANGED = -1502,
};

// The state a command's update handlers give it: enabled, check mark, text.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    UINT m_nID;

    void Enable(bool on = true) { m_enabled = on; m_enable_changed = true; }
    void SetCheck(int check = 1) { m_check = check; m_check_changed = true; }
    void SetText(const CString& text) { m_text = text; m_text_changed = true; }

    bool enabled() const { return m_enabled; }
    bool enable_changed() const { return m_enable_changed; }
    int check() const { return m_check; }
    bool check_changed() const { return m_check_changed; }
    const CString& text() const { return m_text; }
    bool text_changed() const { return m_text_changed; }
    // True once some target's update handler ran.
    bool handled = false;
    // Asks only whether some target along the route has a handler for the
    // command (none is run); a target that has one answers true.
    bool probe = false;

private:
    bool m_enabled = true;
    bool m_enable_changed = false;
    int m_check = 0;
    bool m_check_changed = false;
    CString m_text;
    bool m_text_changed = false;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    void on_command(UINT id, std::function<void()> handler) { on_notify(id, BN_CLICKED, std::move(handler)); }
    void on_notify(UINT id, int code, std::function<void()> handler);
    void on_update_command_ui(UINT id, std::function<void(CCmdUI&)> handler);

    // With `ui` null: runs the handler of (id, code) and answers whether one
    // ran. With `ui`: runs the update handler of id into it. Overrides pass
    // what they do not handle to the next target.
    virtual bool OnCmdMsg(UINT id, int code, CCmdUI* ui);

protected:
    // Only this target's own handlers.
    bool own_command(UINT id, int code, CCmdUI* ui);

private:
    std::map<std::pair<UINT, int>, std::function<void()>> m_handlers;
    std::map<UINT, std::function<void(CCmdUI&)>> m_updates;
};

// Runs command `id` through `root`, as a menu, accelerator or posted command
// does: first its update handlers, and not at all when they disabled it.
// Answers whether a handler ran.
bool execute_command(CCmdTarget& root, UINT id);
// The command state as the update handlers along the route give it. A
// command whose enabled state no update handler sets is greyed when no
// target along the route handles it, as the framework's menus and toolbars
// do.
CCmdUI command_state(CCmdTarget& root, UINT id);
// Whether some target along the route of `root` handles command `id`.
bool has_command_handler(CCmdTarget& root, UINT id);

// A command handler, a posted command or a posted call that throws: the
// exception stops at that handler (never through the event loop's frames,
// which would end the program) and `handler` hears of it with its text; the
// program goes on. None set: written to standard error. A handler that
// throws in turn is told on standard error.
void set_command_failure_handler(std::function<void(const std::string& what)> handler);
// Tells that handler of an exception caught elsewhere in the event loop (the
// application's event net).
void report_command_failure(const std::string& what);

// Posting commands to the main window. The receiver runs on the GUI thread;
// commands from any thread arrive in the order each thread posted them.
void set_command_receiver(std::function<void(UINT)> receiver);
void post_command(UINT id);
// Runs `call` on the GUI thread, in order with the commands posted by the
// same thread (a link's state changes travel with its commands).
void post_call(std::function<void()> call);
// Commands and calls posted and not run yet, held ones included (what a
// peer's flood costs the window's queue).
std::size_t posted_commands_pending();
// While one lives (on the GUI thread), the commands and calls posted to the
// main window are kept, in order; they run after the last one ends, before
// anything posted later. A wait inside a piece of work that must not be
// interleaved (a LIMS write) keeps the window served without running them.
class PostedCommandsHeld {
public:
    PostedCommandsHeld();
    ~PostedCommandsHeld();
    PostedCommandsHeld(const PostedCommandsHeld&) = delete;
    PostedCommandsHeld& operator=(const PostedCommandsHeld&) = delete;
};
// Whether the posted commands are held now (GUI thread).
bool posted_commands_held();
// While one lives (on the GUI thread), no command runs: command_state gives
// every command disabled, whatever its update handlers say (menus and the
// toolbar grey it), and execute_command refuses it, whether a menu, a key
// or a toolbar reached it. The commands posted meanwhile are held, as
// PostedCommandsHeld does. A wait inside a piece of work that must not be
// interleaved lets the user open the menus without starting anything.
class CommandsSuspended {
public:
    CommandsSuspended();
    ~CommandsSuspended();
    CommandsSuspended(const CommandsSuspended&) = delete;
    CommandsSuspended& operator=(const CommandsSuspended&) = delete;

private:
    PostedCommandsHeld m_posted;
};
bool commands_suspended();
