#pragma once
// Nothing inside the trail's unit but the write. A unit of the audit trail
// (AuditSink::open_unit) marks itself held on its thread for as long as it
// holds the trail; the window layer reads the mark and opens no box while
// it is set, and a failure met inside the unit is told once it is let go.

#include "platform/core/services.h"

#include <functional>

// The trail's unit held by this thread, for as long as one lives: nothing
// may run inside it but the write. The window layer opens no box, question,
// chooser or dialog while it is held (it refuses them); a failure met inside
// is told through after_audit_unit, once the last unit is released.
class AuditUnitHold {
public:
    AuditUnitHold();
    ~AuditUnitHold();
    AuditUnitHold(const AuditUnitHold&) = delete;
    AuditUnitHold& operator=(const AuditUnitHold&) = delete;
};

// Whether this thread holds the trail's unit now.
bool audit_unit_held();

// Runs `notice` (a failure box) now, or, while this thread holds the trail's
// unit, once it is released, in the order they came.
void after_audit_unit(std::function<void()> notice);

// One line written as a unit of its own, before what it tells is done: false
// (the user told, every time) when it could not be written.
bool write_line_first(AuditSink& sink, const AuditLine& line);
