#pragma once
// Nothing inside the trail's unit but the write: while this thread holds the
// audit trail's unit (AuditUnitHold), no message box, file chooser, popup
// menu, print dialog or modal dialog opens, since the user's answer would
// keep every other process off the trail. Every one of them goes through
// modal_may_open first.

#include "platform/core/audit_unit_hold.h"

#include <functional>
#include <string>

// True when a modal window may open now. Else the refusal of `what` is
// reported (to the handler a test installs, by default as an error in the
// debug trace and on standard error) and false: the window is not opened.
bool modal_may_open(const std::string& what);

// Who hears of a modal window refused; empty: the default report.
void set_modal_refusal_handler(std::function<void(const std::string&)> handler);

// The answer of a box closed without a button: Cancel where it has one,
// else No, else its first button.
int cancelling_answer(unsigned style);
