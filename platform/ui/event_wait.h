#pragma once
// Waits on the GUI thread that keep the application alive: the events
// posted meanwhile (camera frames, link commands, timers, repaints) are
// served, the user's own input is held back until the wait ends (but for
// the menus during wait_showing_busy, whose commands are suspended), so
// that a wait inside a command cannot start that command again.

#include "platform/core/cstring.h"

#include <chrono>
#include <functional>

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
