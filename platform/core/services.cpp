/*
 * Holds the process-wide user-interface services and clock, and defers notices on each thread
 * while an audit unit is held there. A SinkUnit raises the thread's count through its
 * AuditUnitHold; after_audit_unit queues notices while that count is above zero, and the last hold
 * to go runs them in order.
 */
#include "platform/core/services.h"
#include "platform/core/audit_unit_hold.h"

#include <stdexcept>

namespace {

UiServices* g_ui = nullptr;

// The system clock, used until something else is installed.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
    std::int64_t ticks_ms() const override
    {
        using namespace std::chrono;
        // steady_clock does not move when the system time is set; its starting point is
        // unspecified, so only differences between two readings mean something.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock g_system_clock;
Clock* g_clock = &g_system_clock;

} // namespace

UiServices& ui_services()
{
    if (!g_ui)
        throw std::logic_error("no user-interface services installed");
    return *g_ui;
}

namespace {

thread_local int t_units_held = 0;
thread_local std::vector<std::function<void()>> t_notices;

class SinkUnit final : public AuditUnit {
public:
    explicit SinkUnit(AuditSink& sink) : m_sink(sink) {}
    bool write(const std::vector<AuditLine>& lines) override
    {
        bool written = true;
        for (const AuditLine& line : lines)
            written = m_sink.ajoute_audit_trail(line.user, line.message) && written;
        return written;
    }

private:
    AuditSink& m_sink;
    AuditUnitHold m_hold;
};

} // namespace

AuditUnitHold::AuditUnitHold() { ++t_units_held; }

AuditUnitHold::~AuditUnitHold()
{
    if (--t_units_held > 0)
        return;
    // Each notice may itself hold a unit and defer others: taken one by one.
    while (!t_notices.empty() && t_units_held == 0) {
        // Taken out of the queue before it runs, since a notice may add to the vector or, through
        // a unit of its own, drain it.
        const std::function<void()> notice = std::move(t_notices.front());
        t_notices.erase(t_notices.begin());
        notice();
    }
}

bool audit_unit_held() { return t_units_held > 0; }

void after_audit_unit(std::function<void()> notice)
{
    if (!notice)
        return;
    if (!audit_unit_held()) {
        notice();
        return;
    }
    t_notices.push_back(std::move(notice));
}

std::unique_ptr<AuditUnit> AuditSink::open_unit()
{
    if (!trace_possible())
        return nullptr;
    return std::make_unique<SinkUnit>(*this);
}

bool write_line_first(AuditSink& sink, const AuditLine& line)
{
    // The unit lives until the return, so unless an outer hold remains, deferred notices run after
    // the write but before the caller has the result.
    const std::unique_ptr<AuditUnit> unit = sink.open_unit();
    return unit && unit->write({line});
}

void set_ui_services(UiServices* services) { g_ui = services; }

Clock& clock_service() { return *g_clock; }

void set_clock_service(Clock* clock) { g_clock = clock ? clock : &g_system_clock; }
