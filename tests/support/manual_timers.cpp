#include "tests/support/manual_timers.h"

#include <algorithm>

void ManualTimers::start(int id, int interval_ms, std::function<void()> on_timer)
{
    // A zero interval still moves on, one millisecond at a time.
    const std::int64_t interval = std::max(1, interval_ms);
    m_timers[id] = Timer{interval, m_now + interval, std::move(on_timer)};
}

void ManualTimers::advance(std::int64_t ms)
{
    const std::int64_t end = m_now + std::max<std::int64_t>(0, ms);
    for (;;) {
        // The earliest due timer; a handler may start or stop timers.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_timers.end())
            break;
        m_now = next->second.due;
        next->second.due += next->second.interval;
        const auto handler = next->second.on_timer;
        handler();
    }
    m_now = end;
}
