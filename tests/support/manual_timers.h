#pragma once
// Numbered timers that fire only when a test moves time on: advance() runs
// every timer that falls due, in time order (equal times by number), each as
// often as its interval fits.

#include "platform/core/services.h"

#include <cstdint>
#include <map>

class ManualTimers final : public TimerService {
public:
    void start(int id, int interval_ms, std::function<void()> on_timer) override;
    void stop(int id) override { m_timers.erase(id); }
    bool running(int id) const override { return m_timers.count(id) != 0; }
    // The interval a running timer was started with; 0 when it is not running.
    std::int64_t interval(int id) const
    {
        const auto t = m_timers.find(id);
        return t == m_timers.end() ? 0 : t->second.interval;
    }
    void advance(std::int64_t ms);
    std::int64_t now() const { return m_now; }

private:
    struct Timer {
        std::int64_t interval;
        std::int64_t due;
        std::function<void()> on_timer;
    };
    std::map<int, Timer> m_timers;
    std::int64_t m_now = 0;
};
