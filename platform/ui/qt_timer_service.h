#pragma once
// Numbered timers on Qt timers, running on the thread that owns the service
// (the GUI thread for windows).

#include "platform/core/services.h"

#include <QTimer>

#include <map>
#include <memory>

class QtTimerService final : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;
    void start(int id, int interval_ms, std::function<void()> on_timer) override;
    void stop(int id) override;
    bool running(int id) const override;

private:
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};
