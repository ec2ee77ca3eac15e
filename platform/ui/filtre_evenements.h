#pragma once
// The events of a widget the program does not own the class of (a static
// control of a dialog template) handed to a function: it answers true for
// the events it took.

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

class FiltreEvenements final : public QObject {
public:
    FiltreEvenements(QObject* cible, std::function<bool(QEvent*)> traite)
        : QObject(cible), m_traite(std::move(traite))
    {
        cible->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return m_traite(e); }

private:
    std::function<bool(QEvent*)> m_traite;
};
