#include "platform/core/services.h"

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
};

} // namespace

std::unique_ptr<AuditUnit> AuditSink::open_unit()
{
    if (!trace_possible())
        return nullptr;
    return std::make_unique<SinkUnit>(*this);
}

void set_ui_services(UiServices* services) { g_ui = services; }

Clock& clock_service() { return *g_clock; }

void set_clock_service(Clock* clock) { g_clock = clock ? clock : &g_system_clock; }
