#include "platform/ui/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

void wait_handling_events(int ms)
{
    if (QCoreApplication::instance() == nullptr) {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    constexpr auto sauf_utilisateur = QEventLoop::ExcludeUserInputEvents;
    // What was posted before the wait is served even when no time is asked.
    QCoreApplication::processEvents(sauf_utilisateur);
    if (ms <= 0)
        return;
    QEventLoop boucle;
    QTimer fin;
    fin.setSingleShot(true);
    QObject::connect(&fin, &QTimer::timeout, &boucle, &QEventLoop::quit);
    fin.start(ms);
    boucle.exec(sauf_utilisateur);
}

bool wait_handling_events_until(const std::function<bool()>& done, int ms)
{
    using horloge = std::chrono::steady_clock;
    const auto fin = horloge::now() + std::chrono::milliseconds(ms);
    constexpr auto sauf_utilisateur = QEventLoop::ExcludeUserInputEvents;
    for (;;) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(sauf_utilisateur);
        if (done())
            return true;
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(fin - horloge::now()).count();
        if (reste <= 0)
            return false;
        if (QCoreApplication::instance() == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(reste, 10)));
            continue;
        }
        // Sleeps until an event comes; the timer's is one, when nothing else is.
        QTimer reveil;
        reveil.setSingleShot(true);
        reveil.start(static_cast<int>(reste));
        QCoreApplication::processEvents(sauf_utilisateur | QEventLoop::WaitForMoreEvents);
    }
}
