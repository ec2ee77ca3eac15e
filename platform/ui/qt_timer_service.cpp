/*
 * Keeps one repeating Qt timer per id, created on first start and reused after a stop.
 */
#include "platform/ui/qt_timer_service.h"

QtTimerService::QtTimerService() = default;
QtTimerService::~QtTimerService() = default;

void QtTimerService::start(int id, int interval_ms, std::function<void()> on_timer)
{
    // A restart reuses the timer, so the previous handler must be disconnected or both would run
    // on each timeout.
    auto& timer = m_timers[id];
    if (!timer)
        timer = std::make_unique<QTimer>();
    timer->stop();
    timer->disconnect();
    QObject::connect(timer.get(), &QTimer::timeout, [handler = std::move(on_timer)] { handler(); });
    // Negative intervals become 0, which fires on each pass of the event loop.
    timer->start(std::max(0, interval_ms));
}

void QtTimerService::stop(int id)
{
    if (const auto it = m_timers.find(id); it != m_timers.end())
        it->second->stop();
}

bool QtTimerService::running(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}
