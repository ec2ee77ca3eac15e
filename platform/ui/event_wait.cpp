#include "platform/ui/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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
