#pragma once
// The events of a widget the program does not own the class of (a static
// control of a dialog template) handed to a function: it answers true for
// the events it took.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

class EventFilter final : public QObject {
public:
    EventFilter(QObject* target, std::function<bool(QEvent*)> handler)
        : QObject(target), m_handler(std::move(handler))
    {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return m_handler(e); }

private:
    std::function<bool(QEvent*)> m_handler;
};
