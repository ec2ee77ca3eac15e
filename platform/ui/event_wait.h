#pragma once
// Waits on the GUI thread that keep the application alive: the events
// posted meanwhile (camera frames, link commands, timers, repaints) are
// served, the user's own input is held back until the wait ends (but for
// the menus during wait_showing_busy, whose commands are suspended), so
// that a wait inside a command cannot start that command again.

#include "platform/core/cstring.h"

#include <chrono>
#include <functional>
#include <memory>

// Lets `ms` milliseconds go by (none: only the events already pending).
// Without an application object it sleeps.
void wait_handling_events(int ms);

// The same until `done` holds or `ms` milliseconds went by, whichever comes
// first; `done` is looked at after each batch of events. True when it held.
bool wait_handling_events_until(const std::function<bool()>& done, int ms);

// The same with no bound but `done` (which the caller makes hold when the
// program is to end): for work running on another thread, looked at every
// few milliseconds.
void wait_handling_events_until_done(const std::function<bool()>& done);

// The same until `done` holds or `deadline` passes, with a box on the screen
// that says `text` (asked again as the wait goes on) over a busy bar (objectName "busy_box") while it waits:
// the window is painted and its timers run, and the user sees what the
// program waits for. Unlike the waits above, the user may open the menus
// meanwhile, but no command runs (CommandsSuspended: greyed, refused by
// key, posted ones held for after) and no other widget gets the user's
// input; a window's close button is refused. True when `done` held.
bool wait_showing_busy(const std::function<CString()>& text, const std::function<bool()>& done,
                       std::chrono::steady_clock::time_point deadline);

// A wait for work on another thread that the user may cancel. serve() lets
// the window's events through for a moment: as in wait_showing_busy, the
// menus open but no command runs, and no other widget gets the user's
// input. show() puts up (then updates) a box (objectName "progress_box")
// saying `text` over a bar of how far the work went (0 to 1), with a Cancel
// button, and returns true once the user cancelled.
class ProgressWait {
public:
    explicit ProgressWait(const CString& text);
    ~ProgressWait();
    ProgressWait(const ProgressWait&) = delete;
    ProgressWait& operator=(const ProgressWait&) = delete;
    void serve();
    bool show(double fraction);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
